// nuvhost run's scenario parser with any bytes, and the run behind it: the
// request, card and expectation lines, values in every format, quotes and
// escapes; a scenario that parses is run against the soft card and its
// reports written, one with syntax errors gives the error reports CI gets.
//
// Input: the scenario's bytes, all of them.
//
// Beyond "no crash, no sanitizer report": the parse succeeds exactly when it
// names no error, and names at most the errors it shows; every error, step
// and expectation names a line that exists, in the order of the lines (an
// expectation on its request's line or below); every check of the run names
// an existing line; the JSON reports (the run's, or the syntax errors') are
// valid JSON and the JUnit reports well-formed XML.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "binding/card_control.hpp"
#include "binding/driver_instance.hpp"
#include "documents.hpp"
#include "nuvhost_driver.hpp"
#include "output/error_reports.hpp"
#include "output/run_reports.hpp"
#include "require.hpp"
#include "scenario/parser.hpp"
#include "scenario/runner.hpp"

namespace {

constexpr const char* kFile = "fuzz.scn";

}  // namespace

using namespace nuvhost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnterScratchFolderOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    Scenario scenario;
    std::vector<SyntaxError> errors;
    const bool parsed = ParseScenario(text, kFile, scenario, errors);
    FUZZ_REQUIRE(parsed == errors.empty());
    FUZZ_REQUIRE(errors.size() <= kSyntaxErrorsShown);

    int previous = 0;
    for (const SyntaxError& e : errors) {
        FUZZ_REQUIRE(e.line > previous && e.line <= lines);
        previous = e.line;
    }
    previous = 0;
    for (const Step& step : scenario.steps) {
        FUZZ_REQUIRE(step.line > previous && step.line <= lines);
        previous = step.line;
        for (const Expectation& e : step.expectations) FUZZ_REQUIRE(e.line >= step.line && e.line <= lines);
    }

    if (!parsed) {
        std::vector<ReportedError> reported;
        for (const SyntaxError& e : errors) reported.push_back({kFile, e.line, e.message});
        std::ostringstream json, junit;
        WriteErrorJson("run", "syntax", reported, json);
        WriteErrorJUnit("run", "syntax", reported, junit);
        FUZZ_REQUIRE(fuzz::IsJson(json.str()));
        FUZZ_REQUIRE(fuzz::IsWellFormedXml(junit.str()));
        return 0;
    }

    PowerOnSoftCard();
    DriverInstance host(fuzz::NuvhostDriver(), 1, nullptr);
    std::ostringstream out;
    const RunSummary summary = RunScenario(scenario, host, out);
    for (const CheckRecord& c : summary.checks) FUZZ_REQUIRE(c.line >= 1 && c.line <= lines);
    for (const StepRecord& s : summary.steps) FUZZ_REQUIRE(s.line >= 1 && s.line <= lines);
    const RunHeader header{kFile, "driver", 1, "folder", {}};
    std::ostringstream json, junit;
    WriteRunJson(header, summary, json);
    WriteJUnit(header, summary, junit);
    FUZZ_REQUIRE(fuzz::IsJson(json.str()));
    FUZZ_REQUIRE(fuzz::IsWellFormedXml(junit.str()));
    return 0;
}
