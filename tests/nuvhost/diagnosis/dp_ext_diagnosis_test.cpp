// The numbers the extended diagnosis lists, as ranges.
#include <gtest/gtest.h>

#include "diagnosis/dp_ext_diagnosis.hpp"

namespace nuvhost {
namespace {

TEST(DiagnosisBytes, NumberRangesAreCompact) {
    EXPECT_EQ(NumberRanges({0, 1, 2, 4, 6, 7}), "0-2, 4, 6-7");
    EXPECT_EQ(NumberRanges({5}), "5");
    EXPECT_EQ(NumberRanges({}), "");
}

}  // namespace
}  // namespace nuvhost
