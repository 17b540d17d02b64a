// The slave addresses a DP master may ask for a diagnosis.
#include <gtest/gtest.h>

#include "diagnosis/slave_read.hpp"

namespace nuvhost {
namespace {

TEST(DiagnosisBytes, SlaveAddressesEndAt125) {
    EXPECT_EQ(CheckSlaveAddress(0), "");
    EXPECT_EQ(CheckSlaveAddress(125), "");
    EXPECT_NE(CheckSlaveAddress(126).find("commissioning"), std::string::npos);
    EXPECT_NE(CheckSlaveAddress(127).find("broadcast"), std::string::npos);
    EXPECT_NE(CheckSlaveAddress(200), "");
    EXPECT_NE(CheckSlaveAddress(-1), "");
}

}  // namespace
}  // namespace nuvhost
