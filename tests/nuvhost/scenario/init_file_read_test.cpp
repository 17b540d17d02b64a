// What function 1 made of the init file, read from its messages, and the
// words that name the file it read or the folder where it found none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/init_file_read.hpp"

namespace nuvhost {
namespace {

// The driver says what it made of the init file only in its messages; the
// hint and bench's settings line name the file it read, the keys it did not
// find there, or the folder where it found no file.
TEST(InitFileRead, NamesTheFileReadOrWhereNoneWasFound) {
    struct Case {
        std::vector<HostMessage> messages;
        InitFolder folder;
        const char* advice;  // for SWAP = 1
        const char* source;
    };
    const Case cases[] = {
        {{{32, "RIZUZ> Opening init file RIZUZ07.INT"},
          {32, "RIZUZ> Initialisation file RIZUZ07.INT not found - using default:"},
          {32, "RIZUZ> CARD    (Card Number)                              set to 0"}},
         {"plant", "--dir"},
         "no init file RIZUZ07.INT was found in plant (--dir), so the driver runs with the defaults: put one there "
         "with SWAP = 1, or give --dir the folder that holds it",
         "the defaults: no init file RIZUZ07.INT in plant (--dir)"},
        {{{32, "RIZUZ> Opening init file RIZUZ01.INT"},
          {32, "RIZUZ> Initialisation file RIZUZ01.INT not found - using default:"}},
         {"", "the scenario's folder"},
         "no init file RIZUZ01.INT was found in the current folder",
         "the defaults: no init file RIZUZ01.INT in the current folder"},
        // A byte-order mark hid the SWAP line; CONVERT was out of range.
        {{{32, "RIZUZ> Opening init file RIZUZ01.INT"},
          {32, "RIZUZ> Init file RIZUZ01.INT opened"},
          {32, "RIZUZ> Skipping unrecognized line \xEF\xBB\xBFSWAP = 1 (Line number:1) in Init file RIZUZ01.INT"},
          {32, "RIZUZ> Detected configuration for card 0"},
          {32, "RIZUZ> Incorrect value 2 for parameter CONVERT (Range:0/1)..."},
          {32, "RIZUZ> Could not find parameter SWAP in Init file RIZUZ01.INT...."}},
         {"C:\\plant\\", ""},
         "check SWAP in C:\\plant\\RIZUZ01.INT: it has no valid SWAP line, so the driver took the default 0",
         "from C:\\plant\\RIZUZ01.INT (no valid SWAP or CONVERT line in it: the defaults)"},
        // The last line of a key decides: a good SWAP after a wrong one counts.
        {{{32, "RIZUZ> Opening init file RIZUZ01.INT"},
          {32, "RIZUZ> Init file RIZUZ01.INT opened"},
          {32, "RIZUZ> Incorrect value 7 for parameter SWAP (Range:0/1)..."},
          {32, "RIZUZ> Detected configuration for swapping data (Motorola format)"},
          {32, "RIZUZ> Detected configuration for card 1"},
          {32, "RIZUZ> Detected configuration for converting floating points values"}},
         {"D:\\plant", ""},
         "check SWAP in D:\\plant\\RIZUZ01.INT",
         "from D:\\plant\\RIZUZ01.INT"},
        {{},
         {"examples", ""},
         "no init came before this read, so the driver read no init file",
         "no init file was read"},
    };
    for (const Case& c : cases) {
        const InitFileRead read = InitFileReadFrom(c.messages, c.folder);
        const std::string advice = SettingAdvice(read, true, false, "SWAP = 1");
        EXPECT_EQ(advice.substr(0, std::string(c.advice).size()), c.advice) << advice;
        EXPECT_EQ(SettingsSource(read), c.source);
    }
}

}  // namespace
}  // namespace nuvhost
