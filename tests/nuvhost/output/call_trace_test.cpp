// One --trace line per card call.
#include <gtest/gtest.h>

#include "output/call_trace.hpp"

namespace nuvhost {
namespace {

TEST(CallTrace, OneLineWithArgumentsAndBytes) {
    softcard::CallRecord record{softcard::Call::ExchangeIO, 0, {0, 0, 0, 20, 2, 1, 1000}, 0, {}, {0x12, 0x34}};
    EXPECT_EQ(FormatCardCall(record),
              "DevExchangeIO(card=0, sendOffset=0, sendSize=0, sendData=null, receiveOffset=20, receiveSize=2, "
              "receiveData=buffer, timeout=1000) = 0  received 12 34");
}

}  // namespace
}  // namespace nuvhost
