// What the engineer reads of the driver: its banner as text.
#include <gtest/gtest.h>

#include "output/request_format.hpp"

namespace nuvhost {
namespace {

TEST(Banner, CodePage437BoxCharactersBecomeUnicode) {
    const char banner[] = "\r\n\xDA\xC4\xC4\xBF  \r\n\xB3 AB \xB3\r\n\xC0\xC4\xC4\xD9\r\n";
    EXPECT_EQ(BannerLines(banner),
              (std::vector<std::string>{"\u250C\u2500\u2500\u2510  ", "\u2502 AB \u2502", "\u2514\u2500\u2500\u2518"}));
}

}  // namespace
}  // namespace nuvhost
