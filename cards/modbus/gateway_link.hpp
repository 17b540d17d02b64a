// One Modbus TCP connection to the gateway, over libmodbus: the requests the
// card makes, each failure turned into a code of codes.hpp and a reason in
// words. Used by one thread at a time (the poll thread has a link of its own,
// the host's calls another).
#pragma once

#include <cstdint>
#include <string>

#include "cards/modbus/codes.hpp"
#include "cards/modbus/config.hpp"

struct _modbus;

namespace modbuscard {

// The protocol's limits per request.
inline constexpr std::uint16_t kMaxReadRegisters = 125;
inline constexpr std::uint16_t kMaxWriteRegisters = 123;

struct Failure {
    Code code = kOk;
    std::string reason;  // empty when code is kOk

    explicit operator bool() const { return code != kOk; }
};

class GatewayLink {
public:
    explicit GatewayLink(const CardConfig& config);
    ~GatewayLink();
    GatewayLink(const GatewayLink&) = delete;
    GatewayLink& operator=(const GatewayLink&) = delete;

    Failure Connect();
    bool Connected() const { return connected_; }
    void Close();

    // At most kMaxReadRegisters; connects first when not connected.
    Failure Read(RegisterKind kind, std::uint16_t first, std::uint16_t count, std::uint16_t* into);
    // At most kMaxWriteRegisters (function 16); connects first when not connected.
    Failure Write(std::uint16_t first, std::uint16_t count, const std::uint16_t* values);

    // "127.0.0.1:5020 unit 1"
    const std::string& Name() const { return name_; }

private:
    Failure Failed(const std::string& doing, int error);

    const CardConfig& config_;
    std::string name_;
    _modbus* context_ = nullptr;
    bool connected_ = false;
};

// "input registers 0-124"
std::string RegisterRange(RegisterKind kind, std::uint32_t first, std::uint32_t count);

}  // namespace modbuscard
