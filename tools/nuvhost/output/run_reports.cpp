#include "output/run_reports.hpp"

#include <cstddef>

#include "binding/driver_instance.hpp"
#include "output/json_writer.hpp"
#include "shared/names.hpp"

namespace nuvhost {

namespace {

int NotMet(const RunSummary& summary) {
    int n = 0;
    for (const CheckRecord& c : summary.checks) n += !c.failure.empty();
    return n;
}

}  // namespace

std::string XmlEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // XML 1.0 has no control characters but tab and line ends; the driver's texts are bytes, not UTF-8.
                if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte >= 0x7F) {
                    out += "&#" + std::to_string(byte < 0x20 || byte == 0x7F ? 0xFFFDu : byte) + ";";
                } else {
                    out += c;
                }
        }
    }
    return out;
}

void WriteRunJson(const RunHeader& header, const RunSummary& summary, std::ostream& out) {
    JsonWriter json(out);
    json.BeginObject()
        .String("file", header.file)
        .String("driver", header.driver)
        .Number("instance", header.instance)
        .String("initFolder", header.initFolder);
    json.BeginArray("notes");
    for (const std::string& note : header.notes) json.String("", note);
    json.EndArray().BeginArray("steps");
    for (std::size_t index = 0; index < summary.steps.size(); ++index) {
        const StepRecord& step = summary.steps[index];
        json.BeginObject().Number("line", step.line).String("source", step.source).Bool("request", step.request);
        if (step.sent) {
            json.Number("function", step.function)
                .String("functionName", FunctionName(step.function))
                .Number("result", step.result)
                .String("resultName", ResultName(step.result));
        }
        json.String("detail", step.detail).BeginArray("messages");
        for (const HostMessage& m : step.messages)
            json.BeginObject().Number("class", m.msgClass).String("text", m.text).EndObject();
        json.EndArray();
        json.BeginArray("expectations");
        for (const CheckRecord& c : summary.checks) {
            if (c.step != index) continue;
            json.BeginObject().Number("line", c.line).String("expect", c.expectation).Bool("met", c.failure.empty());
            if (!c.failure.empty()) json.String("failure", c.failure);
            json.EndObject();
        }
        json.EndArray().EndObject();
    }
    json.EndArray()
        .BeginObject("summary")
        .Number("requests", summary.requests)
        .Number("expectations", summary.expectations)
        .Number("notMet", NotMet(summary))
        .Bool("allMet", NotMet(summary) == 0)
        .EndObject();
    json.EndObject().Finish();
}

void WriteJUnit(const RunHeader& header, const RunSummary& summary, std::ostream& out) {
    const std::string suite = XmlEscape(header.file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<testsuites name=\"nuvhost\" tests=\"" << summary.checks.size() << "\" failures=\"" << NotMet(summary)
        << "\">\n";
    out << "  <testsuite name=\"" << suite << "\" tests=\"" << summary.checks.size() << "\" failures=\""
        << NotMet(summary) << "\" errors=\"0\" skipped=\"0\">\n";
    out << "    <properties><property name=\"driver\" value=\"" << XmlEscape(header.driver) << "\"/>"
        << "<property name=\"instance\" value=\"" << header.instance << "\"/></properties>\n";
    for (const CheckRecord& c : summary.checks) {
        out << "    <testcase classname=\"" << suite << "\" name=\""
            << XmlEscape(header.file + ":" + std::to_string(c.line) + ": " + c.expectation) << "\"";
        if (c.failure.empty()) {
            out << "/>\n";
        } else {
            out << ">\n      <failure message=\"" << XmlEscape(c.failure) << "\" type=\"expectation\">"
                << XmlEscape(c.failure) << "</failure>\n    </testcase>\n";
        }
    }
    out << "  </testsuite>\n</testsuites>\n";
}

}  // namespace nuvhost
