// The host's side of the boundary: one driver instance with its context block,
// requests made through NuvMain, and the messages the driver sends while a
// request runs (taken from the PALKIT stand-in).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "binding/driver_loader.hpp"
#include "emulation/host_context.hpp"

namespace nuvhost {

struct HostMessage {
    int msgClass;
    std::string text;
};

class DriverInstance {
public:
    // `onMessage` sees every message as it arrives (nuvhost prints it at once,
    // so it lands between the card calls of a trace).
    DriverInstance(NuvMainEntry entry, std::int32_t instance, std::function<void(const HostMessage&)> onMessage);
    ~DriverInstance();
    DriverInstance(const DriverInstance&) = delete;
    DriverInstance& operator=(const DriverInstance&) = delete;

    // One request; the messages it caused are in Messages() until the next.
    std::int32_t Call(std::uint32_t function, void* params);
    const std::vector<HostMessage>& Messages() const { return messages_; }
    // The card library's reason in words for a request that did not answer 0,
    // when the library gave a new one during it (a live card library that
    // exports its reasons); empty otherwise.
    const std::string& CardReason() const { return cardReason_; }
    // While held, messages are kept in Messages() but not passed to
    // `onMessage`: requests whose failure is expected (a search) stay quiet.
    void HoldMessages(bool held) { held_ = held; }

    // The host allocates the context in the size the driver announced in
    // function 14, before the context's first use; until then it holds the
    // size the driver is documented to announce. A context in use stays as it is.
    void AllocateContext(std::int32_t announcedSize);
    std::int32_t ContextSize() const { return contextSize_; }
    // The card number the driver took from its init file (0 before init).
    unsigned Card() const;
    // The byte order and float format the driver took from its init file (off before init).
    bool Swap() const;
    bool Convert() const;
    // Whether the card's one-time start-up (open, init, board report) has
    // succeeded since the last init: the first read, write or check makes it.
    bool BoardOpened() const;
    std::int32_t Instance() const { return instance_; }

private:
    static void Receive(int msgClass, const char* text, void* self);

    std::int32_t instance_;
    std::function<void(const HostMessage&)> onMessage_;
    emulation::HostContext host_;  // the block 16-byte aligned, as the host's allocator gives it
    std::int32_t contextSize_ = 0;
    bool contextInUse_ = false;
    bool held_ = false;
    std::vector<HostMessage> messages_;
    std::string cardReason_;
};

}  // namespace nuvhost
