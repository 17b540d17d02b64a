// The eleven calls of the card driver library, answered over Modbus TCP, and
// the newest reason in words (rizuz/card_reason.hpp).
#include "cards/modbus/codes.hpp"
#include "cards/modbus/modbus_card.hpp"
#include "cards/modbus/reason_log.hpp"
#include "rizuz/card_library.hpp"
#include "rizuz/card_reason.hpp"

using modbuscard::CardOf;
using modbuscard::kCardCount;
using modbuscard::kNoSuchCard;

namespace {

// Every call names its card first; a card above 3 is no card.
template <typename Body>
CardCode OnCard(std::uint16_t card, Body&& body) {
    if (card >= kCardCount) return kNoSuchCard;
    return body(CardOf(card));
}

}  // namespace

extern "C" {

CardCode RIZUZ_STDCALL DevOpenDriver(std::uint16_t card) {
    return OnCard(card, [](auto& c) { return c.Open(); });
}

CardCode RIZUZ_STDCALL DevCloseDriver(std::uint16_t card) {
    return OnCard(card, [](auto& c) { return c.Close(); });
}

CardCode RIZUZ_STDCALL DevGetBoardInfo(std::uint16_t card, std::uint16_t size, void* reply) {
    return OnCard(card, [&](auto& c) { return c.BoardInfo(size, reply); });
}

CardCode RIZUZ_STDCALL DevInitBoard(std::uint16_t card, void*) {
    return OnCard(card, [](auto& c) { return c.Init(); });
}

CardCode RIZUZ_STDCALL DevExitBoard(std::uint16_t card) {
    return OnCard(card, [](auto& c) { return c.Exit(); });
}

CardCode RIZUZ_STDCALL DevPutMessage(std::uint16_t card, void*, std::uint32_t) {
    return OnCard(card, [](auto& c) { return c.Message(); });
}

CardCode RIZUZ_STDCALL DevGetMessage(std::uint16_t card, std::uint16_t, void*, std::uint32_t) {
    return OnCard(card, [](auto& c) { return c.Message(); });
}

CardCode RIZUZ_STDCALL DevGetInfo(std::uint16_t card, std::uint16_t kind, std::uint16_t size, void* reply) {
    return OnCard(card, [&](auto& c) { return c.Info(kind, size, reply); });
}

CardCode RIZUZ_STDCALL DevExchangeIO(std::uint16_t card, std::uint16_t sendOffset, std::uint16_t sendSize,
                                     void* sendData, std::uint16_t receiveOffset, std::uint16_t receiveSize,
                                     void* receiveData, std::uint32_t) {
    return OnCard(card, [&](auto& c) {
        return c.Exchange(sendOffset, sendSize, sendData, receiveOffset, receiveSize, receiveData);
    });
}

CardCode RIZUZ_STDCALL DevReadSendData(std::uint16_t card, std::uint16_t offset, std::uint16_t size, void* buffer) {
    return OnCard(card, [&](auto& c) { return c.ReadSendData(offset, size, buffer); });
}

CardCode RIZUZ_STDCALL DevSetHostState(std::uint16_t card, std::uint16_t mode, std::uint32_t timeout) {
    return OnCard(card, [&](auto& c) { return c.SetHostState(mode, timeout); });
}

std::uint32_t RIZUZ_STDCALL CardLibraryReason(char* text, std::uint32_t size) {
    return modbuscard::NewestReason(text, size);
}

}  // extern "C"
