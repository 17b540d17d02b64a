// The reports of nuvhost run for CI.
#include <gtest/gtest.h>

#include <sstream>

#include "output/run_reports.hpp"

namespace nuvhost {
namespace {

TEST(RunReports, JUnitHasOneTestCasePerExpectationWithItsFailure) {
    RunSummary summary;
    summary.steps.push_back({3, "read level", true, 5, 0, true, "value 1", {}});
    summary.checks.push_back({3, "expect 1", "", 0});
    summary.checks.push_back({4, "expect log 32 \"<x> & y\"", "t.scn:4: no such message was logged", 0});
    std::ostringstream out;
    WriteJUnit({"t.scn", "librizuz.so", 1, "/tmp", {}}, summary, out);
    const std::string xml = out.str();
    EXPECT_NE(xml.find("<testsuite name=\"t.scn\" tests=\"2\" failures=\"1\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<testcase classname=\"t.scn\" name=\"t.scn:3: expect 1\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("name=\"t.scn:4: expect log 32 &quot;&lt;x&gt; &amp; y&quot;\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<failure message=\"t.scn:4: no such message was logged\""), std::string::npos) << xml;
}

}  // namespace
}  // namespace nuvhost
