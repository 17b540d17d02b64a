// One definition check by the driver (function 3 or 4), as the host makes it
// when a gate is typed in: the result, the address as the driver left it, the
// locator and the driver's messages. explain and check share it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "binding/driver_instance.hpp"
#include "rizuz/records.hpp"

namespace nuvhost {

// Locator words the parser leaves alone keep this value, so nuvhost can say so.
inline constexpr std::int32_t kUntouched = static_cast<std::int32_t>(0xA5A5A5A5u);

struct Definition {
    std::string asTyped;
    bool block = false;
    std::int32_t gateTypeOrCount = 0;
    std::int32_t result = 0;
    std::string address;  // as the driver left it: upper-cased
    rizuz::GateLocator locator{};
    std::vector<HostMessage> messages;

    bool Accepted() const { return result == 0; }
};

Definition Define(DriverInstance& host, const std::string& address, bool block, std::int32_t gateTypeOrCount);

}  // namespace nuvhost
