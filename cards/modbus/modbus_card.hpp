// One card number of the Modbus card library: what the eleven calls do to it.
//
//   DevOpenDriver    reads its [card N] section of modbus-card.ini
//   DevInitBoard     connects, reads the output area back into the output
//                    image and the input area once (a mapping the gateway
//                    refuses fails here, at start-up, with its reason)
//   host ready (1)   starts the poll thread, returns after its first poll
//   host not ready   stops it
//   DevExitBoard     stops the thread and closes the connection
//   DevCloseDriver   all of it, and forgets the configuration
//
// The host's calls on one card are serialised by the card's own lock; the poll
// thread meets them only in the input image (input_poller.hpp).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "cards/modbus/codes.hpp"
#include "cards/modbus/config.hpp"
#include "cards/modbus/gateway_link.hpp"
#include "cards/modbus/input_poller.hpp"

namespace modbuscard {

class ModbusCard {
public:
    explicit ModbusCard(unsigned number) : number_(number) {}
    ~ModbusCard();
    ModbusCard(const ModbusCard&) = delete;
    ModbusCard& operator=(const ModbusCard&) = delete;

    Code Open();
    Code Close();
    Code Init();
    Code Exit();
    Code SetHostState(std::uint16_t mode, std::uint32_t timeoutMs);
    Code Exchange(std::uint16_t sendOffset, std::uint16_t sendSize, const void* sendData, std::uint16_t receiveOffset,
                  std::uint16_t receiveSize, void* receiveData);
    Code ReadSendData(std::uint16_t offset, std::uint16_t size, void* buffer);
    Code BoardInfo(std::uint16_t size, void* reply);
    Code Info(std::uint16_t kind, std::uint16_t size, void* reply);
    Code Message();

    // Whether DevOpenDriver has succeeded (for the board information of the others).
    bool IsOpen();

    // The poller, for the benchmark's poll of the whole input (null before DevInitBoard).
    InputPoller* Poller() { return poller_.get(); }

private:
    Code Fail(const Failure& failure);
    Code Fail(Code code, const std::string& reason);
    void StopAll();
    Code Write(std::uint16_t offset, std::uint16_t size, const std::uint8_t* data);
    Failure ReadArea(GatewayLink& link, const AreaMap& area, std::vector<std::uint8_t>& bytes);

    const unsigned number_;
    std::mutex mutex_;
    bool open_ = false;
    bool initialised_ = false;
    bool hostReady_ = false;
    CardConfig config_;
    std::unique_ptr<GatewayLink> link_;  // the host's calls' connection: writes and the start-up reads
    std::unique_ptr<InputPoller> poller_;
    std::vector<std::uint8_t> output_;      // the output area as the gateway has it
    std::vector<std::uint16_t> registers_;  // a write's registers
};

// The four cards, never destroyed: a host may end without closing them.
ModbusCard& CardOf(unsigned number);

}  // namespace modbuscard
