#include "output/json_writer.hpp"

#include <cstdio>

namespace nuvhost {

std::string JsonWriter::Escape(std::string_view text) {
    std::string escaped = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': escaped += "\\\""; break;
            case '\\': escaped += "\\\\"; break;
            case '\n': escaped += "\\n"; break;
            case '\r': escaped += "\\r"; break;
            case '\t': escaped += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F || byte >= 0x80) {
                    // Bytes that are not ASCII (the driver's texts are bytes, not UTF-8) as their Latin-1 code points.
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(byte));
                    escaped += code;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped + "\"";
}

void JsonWriter::Key(std::string_view key) {
    if (!first_.back()) out_ << ",";
    first_.back() = false;
    if (!key.empty()) out_ << Escape(key) << ":";
}

JsonWriter& JsonWriter::BeginObject(std::string_view key) {
    Key(key);
    out_ << "{";
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    first_.pop_back();
    out_ << "}";
    return *this;
}

JsonWriter& JsonWriter::BeginArray(std::string_view key) {
    Key(key);
    out_ << "[";
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    first_.pop_back();
    out_ << "]";
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view key, std::string_view value) {
    Key(key);
    out_ << Escape(value);
    return *this;
}

JsonWriter& JsonWriter::Number(std::string_view key, std::int64_t value) {
    Key(key);
    out_ << value;
    return *this;
}

JsonWriter& JsonWriter::Bool(std::string_view key, bool value) {
    Key(key);
    out_ << (value ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::Null(std::string_view key) {
    Key(key);
    out_ << "null";
    return *this;
}

void JsonWriter::Finish() { out_ << "\n"; }

}  // namespace nuvhost
