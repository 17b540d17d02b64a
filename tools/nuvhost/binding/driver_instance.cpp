#include "binding/driver_instance.hpp"

#include <cstddef>
#include <utility>

#include "binding/card_library.hpp"
#include "emulation/palkit.hpp"
#include "rizuz/functions.hpp"
#include "rizuz/records.hpp"

namespace nuvhost {

DriverInstance::DriverInstance(NuvMainEntry entry, std::int32_t instance,
                               std::function<void(const HostMessage&)> onMessage)
    : instance_(instance), onMessage_(std::move(onMessage)), host_(entry) {
    AllocateContext(rizuz::kContextSize);
    PalkitSetSink(&DriverInstance::Receive, this);
}

DriverInstance::~DriverInstance() { PalkitSetSink(nullptr, nullptr); }

void DriverInstance::AllocateContext(std::int32_t announcedSize) {
    if (contextInUse_) return;
    contextSize_ = announcedSize > 0 ? announcedSize : 0;
    host_.Allocate(static_cast<std::size_t>(contextSize_));
}

unsigned DriverInstance::Card() const {
    if (static_cast<std::size_t>(contextSize_) < sizeof(rizuz::DriverContext)) return 0;
    return host_.context()->card;
}

bool DriverInstance::Swap() const {
    if (static_cast<std::size_t>(contextSize_) < sizeof(rizuz::DriverContext)) return false;
    return host_.context()->swap == 1;
}

bool DriverInstance::Convert() const {
    if (static_cast<std::size_t>(contextSize_) < sizeof(rizuz::DriverContext)) return false;
    return host_.context()->convert == 1;
}

bool DriverInstance::BoardOpened() const {
    if (static_cast<std::size_t>(contextSize_) < sizeof(rizuz::DriverContext)) return false;
    return host_.context()->boardOpened != 0;
}

std::int32_t DriverInstance::Call(std::uint32_t function, void* params) {
    messages_.clear();
    cardReason_.clear();
    if (function != rizuz::kDriverInfo) contextInUse_ = true;  // function 14 never looks at the context
    const std::uint32_t reasonsBefore = CardReasonSequence();
    const std::int32_t result = host_.Call(function, params, instance_);
    if (result != 0 && CardReasonSequence() != reasonsBefore) cardReason_ = CardReasonText();
    return result;
}

void DriverInstance::Receive(int msgClass, const char* text, void* self) {
    auto* host = static_cast<DriverInstance*>(self);
    host->messages_.push_back({msgClass, text});
    if (host->onMessage_ && !host->held_) host->onMessage_(host->messages_.back());
}

}  // namespace nuvhost
