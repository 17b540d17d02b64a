#include "cards/modbus/gateway_link.hpp"

#include <modbus.h>

#include <cerrno>
#include <cstring>

namespace modbuscard {

namespace {

void SetTimeouts(modbus_t* context, std::uint32_t ms) {
    const auto seconds = static_cast<std::uint32_t>(ms / 1000);
    const auto micros = static_cast<std::uint32_t>(ms % 1000 * 1000);
    modbus_set_response_timeout(context, seconds, micros);
    // A frame that stops half way is waited for no longer than a whole answer.
    modbus_set_byte_timeout(context, seconds, micros);
}

bool IsException(int error) { return error >= EMBXILFUN && error <= EMBXGTAR; }
bool IsBadAnswer(int error) { return error >= EMBBADCRC && error <= EMBBADSLAVE; }

}  // namespace

std::string RegisterRange(RegisterKind kind, std::uint32_t first, std::uint32_t count) {
    return std::string(kind == RegisterKind::Input ? "input registers " : "holding registers ") +
           std::to_string(first) + "-" + std::to_string(first + count - 1);
}

GatewayLink::GatewayLink(const CardConfig& config)
    : config_(config),
      name_(config.gateway + ":" + std::to_string(config.port) + " unit " + std::to_string(config.unit)) {}

GatewayLink::~GatewayLink() {
    Close();
    if (context_ != nullptr) modbus_free(context_);
}

Failure GatewayLink::Connect() {
    if (connected_) return {};
    if (context_ == nullptr) {
        const std::string port = std::to_string(config_.port);
        context_ = modbus_new_tcp_pi(config_.gateway.c_str(), port.c_str());
        if (context_ == nullptr) {
            return {kNoConnection, "cannot set up a connection to " + name_ + " (" + modbus_strerror(errno) + ")"};
        }
        SetTimeouts(context_, config_.timeoutMs);
        modbus_set_slave(context_, config_.unit);
    }
    errno = 0;
    if (modbus_connect(context_) == -1) {
        const int error = errno;
        modbus_close(context_);
        const std::string why = error == ETIMEDOUT ? "no answer within timeout ms " + std::to_string(config_.timeoutMs)
                                : error == 0       ? std::string("refused or unreachable")
                                                   : std::string(modbus_strerror(error));
        return {error == ETIMEDOUT ? kTimeout : kNoConnection,
                "cannot connect to " + name_ + " (" + why +
                    "): is the gateway on, and are gateway and port in the configuration right?"};
    }
    connected_ = true;
    return {};
}

void GatewayLink::Close() {
    if (connected_) modbus_close(context_);
    connected_ = false;
}

// A failure other than an exception answer ends the connection: a late answer
// or the rest of a broken frame must never be read as the next answer.
Failure GatewayLink::Failed(const std::string& doing, int error) {
    Failure failure;
    if (IsException(error)) {
        failure = {kException, doing + " from " + name_ + ": the gateway answered exception " +
                                   std::to_string(error - MODBUS_ENOBASE) + " (" + modbus_strerror(error) + ")"};
    } else if (error == ETIMEDOUT) {
        failure = {kTimeout,
                   doing + " from " + name_ + ": no answer within timeout ms " + std::to_string(config_.timeoutMs)};
    } else if (IsBadAnswer(error)) {
        failure = {kBadAnswer, doing + " from " + name_ + ": the answer is no valid answer to the request (" +
                                   modbus_strerror(error) + ")"};
    } else {
        failure = {kNoConnection, doing + " from " + name_ + ": the connection was lost (" +
                                      (error != 0 ? modbus_strerror(error) : "no reason given") + ")"};
    }
    if (failure.code != kException) Close();
    return failure;
}

Failure GatewayLink::Read(RegisterKind kind, std::uint16_t first, std::uint16_t count, std::uint16_t* into) {
    if (Failure failure = Connect()) return failure;
    errno = 0;
    const int got = kind == RegisterKind::Input ? modbus_read_input_registers(context_, first, count, into)
                                                : modbus_read_registers(context_, first, count, into);
    if (got == count) return {};
    const int error = got == -1 ? errno : EMBMDATA;
    return Failed("reading " + RegisterRange(kind, first, count), error);
}

Failure GatewayLink::Write(std::uint16_t first, std::uint16_t count, const std::uint16_t* values) {
    if (Failure failure = Connect()) return failure;
    errno = 0;
    const int wrote = modbus_write_registers(context_, first, count, values);
    if (wrote == count) return {};
    const int error = wrote == -1 ? errno : EMBMDATA;
    Failure failure = Failed("writing " + RegisterRange(RegisterKind::Holding, first, count), error);
    failure.reason.replace(failure.reason.find(" from "), 6, " to ");
    return failure;
}

}  // namespace modbuscard
