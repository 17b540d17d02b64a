// A host in miniature: one context block of the announced size, requests made
// through NuvMain, a freshly reset soft card and an empty message log per test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>  // the suites clear and compare host buffers

#include "cards/soft/soft_card.hpp"
#include "emulation/host_context.hpp"
#include "recording_sink.hpp"
#include "rizuz/functions.hpp"
#include "rizuz/host_log.hpp"
#include "rizuz/nuv_main.hpp"

namespace rizuz::testing {

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        softcard::Reset();
        ClearMessages();
        host_.Clear();
    }

    DriverContext& context() { return *host_.context(); }

    NuvResult Call(std::uint32_t function, void* params, std::int32_t instance = 1) {
        return host_.Call(function, params, instance);
    }

    emulation::HostContext& host() { return host_; }

private:
    // The host allocates the announced size, not sizeof(DriverContext).
    emulation::HostContext host_{&NuvMain};
};

}  // namespace rizuz::testing
