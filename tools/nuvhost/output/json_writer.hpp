// A small JSON writer for nuvhost's --format json: objects, arrays, strings,
// numbers and booleans, written as they come, with the commas in between.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nuvhost {

class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    JsonWriter& BeginObject(std::string_view key = {});
    JsonWriter& EndObject();
    JsonWriter& BeginArray(std::string_view key = {});
    JsonWriter& EndArray();
    JsonWriter& String(std::string_view key, std::string_view value);
    JsonWriter& Number(std::string_view key, std::int64_t value);
    JsonWriter& Bool(std::string_view key, bool value);
    JsonWriter& Null(std::string_view key);
    // Ends the document with a line end.
    void Finish();

    static std::string Escape(std::string_view text);

private:
    void Key(std::string_view key);

    std::ostream& out_;
    std::vector<bool> first_{true};  // per open container: nothing written in it yet
};

}  // namespace nuvhost
