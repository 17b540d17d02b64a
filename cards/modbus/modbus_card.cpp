#include "cards/modbus/modbus_card.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "cards/modbus/byte_order.hpp"
#include "cards/modbus/card_replies.hpp"
#include "cards/modbus/library_folder.hpp"
#include "cards/modbus/reason_log.hpp"
#include "rizuz/card_library.hpp"

namespace modbuscard {

namespace {

// A configuration file is a few lines; anything much bigger is no configuration.
constexpr std::size_t kLongestConfig = 1024 * 1024;

std::string Bytes(std::uint32_t offset, std::uint32_t size) {
    return size == 1 ? "byte " + std::to_string(offset)
                     : "bytes " + std::to_string(offset) + "-" + std::to_string(offset + size - 1);
}

std::string Mapped(const char* area, std::uint32_t bytes) {
    return bytes == 0 ? std::string("the configuration maps no ") + area + " area"
                      : std::string("the configuration maps ") + area + " " + Bytes(0, bytes) + " (" + area +
                            " bytes = " + std::to_string(bytes) + ")";
}

template <std::size_t N>
void CopyReply(const std::array<std::uint8_t, N>& reply, std::uint16_t size, void* into) {
    std::memcpy(into, reply.data(), std::min<std::size_t>(size, N));
}

}  // namespace

ModbusCard& CardOf(unsigned number) {
    static auto* cards =
        new std::array<ModbusCard, kCardCount>{ModbusCard(0), ModbusCard(1), ModbusCard(2), ModbusCard(3)};
    return (*cards)[number];
}

ModbusCard::~ModbusCard() { StopAll(); }

Code ModbusCard::Fail(Code code, const std::string& reason) {
    Note(number_, reason);
    return code;
}

Code ModbusCard::Fail(const Failure& failure) { return Fail(failure.code, failure.reason); }

void ModbusCard::StopAll() {
    poller_.reset();  // stops its thread first
    link_.reset();
    initialised_ = false;
    hostReady_ = false;
}

bool ModbusCard::IsOpen() {
    std::lock_guard lock(mutex_);
    return open_;
}

Code ModbusCard::Open() {
    std::lock_guard lock(mutex_);
    if (open_ && initialised_) return kOk;  // opening a running card again changes nothing
    open_ = false;
    const std::string path = LibraryFolder() + kConfigFileName;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Fail(kConfigMissing, path + ": cannot read the configuration: the Modbus card library reads " +
                                        kConfigFileName + " from its own folder");
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (text.size() > kLongestConfig) {
        return Fail(kConfigSyntax, path + ": " + std::to_string(text.size()) + " bytes is no configuration file");
    }
    ConfigResult result = ReadConfig(text, path, number_);
    if (result.code != kOk) return Fail(result.code, result.reason);
    config_ = std::move(result.config);
    open_ = true;
    return kOk;
}

Code ModbusCard::Close() {
    std::lock_guard lock(mutex_);
    if (!open_) return kNotOpen;
    StopAll();
    open_ = false;
    return kOk;
}

Failure ModbusCard::ReadArea(GatewayLink& link, const AreaMap& area, std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint16_t> registers(area.Registers());
    for (std::uint32_t done = 0; done < area.Registers();) {
        const auto count =
            static_cast<std::uint16_t>(std::min<std::uint32_t>(kMaxReadRegisters, area.Registers() - done));
        if (Failure failure =
                link.Read(area.kind, static_cast<std::uint16_t>(area.start + done), count, registers.data() + done)) {
            return failure;
        }
        done += count;
    }
    bytes.assign(area.bytes, 0);
    RegistersToBytes(registers.data(), registers.size(), config_.byteOrder, bytes.data());
    return {};
}

Code ModbusCard::Init() {
    std::lock_guard lock(mutex_);
    if (!open_) return Fail(kNotOpen, "DevInitBoard before a successful DevOpenDriver");
    StopAll();
    link_ = std::make_unique<GatewayLink>(config_);
    if (Failure failure = link_->Connect()) return Fail(failure);
    const auto atStartUp = [&](Failure failure, const char* area, const char* keys) {
        failure.reason = "start-up, " + std::string(area) + ": " + failure.reason;
        if (failure.code == kException)
            failure.reason += std::string(": check ") + keys + " against the gateway's registers";
        link_.reset();
        return Fail(failure);
    };
    output_.assign(config_.output.bytes, 0);
    if (config_.output.bytes > 0) {
        if (Failure failure = ReadArea(*link_, config_.output, output_)) {
            return atStartUp(failure, "reading back the output area", "output and output bytes");
        }
    }
    std::vector<std::uint8_t> input;
    if (Failure failure = ReadArea(*link_, config_.input, input)) {
        return atStartUp(failure, "reading the input area", "input and input bytes");
    }
    poller_ = std::make_unique<InputPoller>(config_, number_);
    poller_->Seed(input);
    registers_.assign(config_.output.Registers(), 0);
    initialised_ = true;
    Note(number_, "started with " + link_->Name() + ": input " + AreaText(config_.input) + ", " +
                      std::to_string(config_.input.bytes) + " bytes; output " +
                      (config_.output.bytes > 0
                           ? AreaText(config_.output) + ", " + std::to_string(config_.output.bytes) + " bytes"
                           : std::string("none")));
    return kOk;
}

Code ModbusCard::Exit() {
    std::lock_guard lock(mutex_);
    if (!open_) return kNotOpen;
    if (!initialised_) return kNotInitialised;
    StopAll();
    return kOk;
}

Code ModbusCard::SetHostState(std::uint16_t mode, std::uint32_t timeoutMs) {
    std::lock_guard lock(mutex_);
    if (!open_) return kNotOpen;
    if (!initialised_) return kNotInitialised;
    if (mode > rizuz::kHostReady) return kBadArgument;
    if (mode == rizuz::kHostReady) {
        poller_->Start(timeoutMs);
    } else {
        poller_->Stop();
    }
    hostReady_ = mode == rizuz::kHostReady;
    return kOk;
}

Code ModbusCard::Write(std::uint16_t offset, std::uint16_t size, const std::uint8_t* data) {
    // The registers that cover the stretch; a register the stretch only half
    // covers takes its other byte from the output image.
    const std::uint32_t first = offset / 2u;
    const std::uint32_t count = (offset + size - 1u) / 2u - first + 1u;
    std::array<std::uint8_t, 2> edge{};
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t at = 2 * (first + k);
        for (std::uint32_t b = 0; b < 2; ++b) {
            const std::uint32_t byte = at + b;
            edge[b] = byte >= offset && byte < offset + size ? data[byte - offset] : output_[byte];
        }
        BytesToRegisters(edge.data(), 1, config_.byteOrder, &registers_[k]);
    }
    for (std::uint32_t done = 0; done < count;) {
        const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(kMaxWriteRegisters, count - done));
        const auto start = static_cast<std::uint16_t>(config_.output.start + first + done);
        const bool wasConnected = link_->Connected();
        Failure failure = link_->Write(start, n, registers_.data() + done);
        // A connection that lay idle may have been dropped by the gateway: one
        // more try on a fresh one. Writing the same registers twice is harmless.
        if (failure.code == kNoConnection && wasConnected) failure = link_->Write(start, n, registers_.data() + done);
        if (failure) return Fail(failure);
        // Confirmed by the gateway: now the image may hold it.
        RegistersToBytes(registers_.data() + done, n, config_.byteOrder, output_.data() + 2 * (first + done));
        done += n;
    }
    return kOk;
}

Code ModbusCard::Exchange(std::uint16_t sendOffset, std::uint16_t sendSize, const void* sendData,
                          std::uint16_t receiveOffset, std::uint16_t receiveSize, void* receiveData) {
    std::lock_guard lock(mutex_);
    if (!open_) return kNotOpen;
    if (!initialised_) return kNotInitialised;
    if ((sendSize > 0 && sendData == nullptr) || (receiveSize > 0 && receiveData == nullptr)) return kBadArgument;
    // Both stretches are checked before a byte moves.
    if (sendSize > 0 && sendOffset + sendSize > config_.output.bytes) {
        return Fail(kOutOfArea,
                    "writing output " + Bytes(sendOffset, sendSize) + ": " + Mapped("output", config_.output.bytes));
    }
    if (receiveSize > 0 && receiveOffset + receiveSize > config_.input.bytes) {
        return Fail(kOutOfArea,
                    "reading input " + Bytes(receiveOffset, receiveSize) + ": " + Mapped("input", config_.input.bytes));
    }
    if (sendSize > 0) {
        if (const Code code = Write(sendOffset, sendSize, static_cast<const std::uint8_t*>(sendData))) return code;
    }
    if (receiveSize > 0) {
        if (Failure failure = poller_->Copy(receiveOffset, receiveSize, receiveData)) return Fail(failure);
    }
    return kOk;
}

Code ModbusCard::ReadSendData(std::uint16_t offset, std::uint16_t size, void* buffer) {
    std::lock_guard lock(mutex_);
    if (!open_) return kNotOpen;
    if (!initialised_) return kNotInitialised;
    if (size > 0 && buffer == nullptr) return kBadArgument;
    if (offset + size > config_.output.bytes) {
        return Fail(kOutOfArea,
                    "reading back output " + Bytes(offset, size) + ": " + Mapped("output", config_.output.bytes));
    }
    if (size > 0) std::memcpy(buffer, output_.data() + offset, size);
    return kOk;
}

Code ModbusCard::BoardInfo(std::uint16_t size, void* reply) {
    {
        std::lock_guard lock(mutex_);
        if (!open_) return kNotOpen;
    }
    if (reply == nullptr) return kBadArgument;
    std::array<bool, kCardCount> open{};
    for (unsigned n = 0; n < kCardCount; ++n) open[n] = n == number_ || CardOf(n).IsOpen();
    CopyReply(BoardInfoReply(open), size, reply);
    return kOk;
}

Code ModbusCard::Info(std::uint16_t kind, std::uint16_t size, void* reply) {
    std::lock_guard lock(mutex_);
    if (!open_) return kNotOpen;
    if (!initialised_) return kNotInitialised;
    if (reply == nullptr) return kBadArgument;
    switch (kind) {
        case rizuz::kVersionInfo: CopyReply(VersionReply(), size, reply); return kOk;
        case rizuz::kFirmwareInfo: CopyReply(FirmwareReply(config_), size, reply); return kOk;
        case rizuz::kDeviceInfo: CopyReply(DeviceReply(), size, reply); return kOk;
        case rizuz::kIoInfo: {
            // The communication bit: host ready, and the inputs are fresh.
            const std::array<std::uint8_t, 6> io{static_cast<std::uint8_t>(hostReady_ && poller_->Fresh() ? 1 : 0)};
            CopyReply(io, size, reply);
            return kOk;
        }
        default: return kBadArgument;
    }
}

Code ModbusCard::Message() {
    std::lock_guard lock(mutex_);
    if (!open_) return kNotOpen;
    return Fail(kNoDiagnosis,
                "DP slave diagnosis (D gates) is not available through a Modbus gateway: the driver reports the read "
                "as failed");
}

}  // namespace modbuscard
