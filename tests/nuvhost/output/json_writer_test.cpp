// nuvhost's JSON: escapes and commas.
#include <gtest/gtest.h>

#include <sstream>

#include "output/json_writer.hpp"

namespace nuvhost {
namespace {

TEST(RunReports, JsonEscapesTheDriversBytes) {
    EXPECT_EQ(JsonWriter::Escape("a\"b\\c\n\x01\xB3"), "\"a\\\"b\\\\c\\n\\u0001\\u00b3\"");
    std::ostringstream out;
    JsonWriter json(out);
    json.BeginObject()
        .String("a", "x")
        .BeginArray("b")
        .Number("", 1)
        .Bool("", true)
        .EndArray()
        .Null("c")
        .EndObject()
        .Finish();
    EXPECT_EQ(out.str(), "{\"a\":\"x\",\"b\":[1,true],\"c\":null}\n");
}

}  // namespace
}  // namespace nuvhost
