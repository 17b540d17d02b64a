#include "driver_host.hpp"

#include "card_library_binding.hpp"
#include "palkit.hpp"

namespace nuvhost {

DriverHost::DriverHost(NuvMainEntry entry, std::int32_t instance, std::function<void(const HostMessage&)> onMessage)
    : instance_(instance), onMessage_(std::move(onMessage)), host_(entry) {
    AllocateContext(rizuz::kContextSize);
    PalkitSetSink(&DriverHost::Receive, this);
}

DriverHost::~DriverHost() { PalkitSetSink(nullptr, nullptr); }

void DriverHost::AllocateContext(std::int32_t announcedSize) {
    if (contextInUse_) return;
    contextSize_ = announcedSize > 0 ? announcedSize : 0;
    host_.Allocate(static_cast<std::size_t>(contextSize_));
}

unsigned DriverHost::Card() const {
    if (static_cast<std::size_t>(contextSize_) < sizeof(rizuz::DriverContext)) return 0;
    return host_.context()->card;
}

bool DriverHost::Swap() const {
    if (static_cast<std::size_t>(contextSize_) < sizeof(rizuz::DriverContext)) return false;
    return host_.context()->swap == 1;
}

bool DriverHost::Convert() const {
    if (static_cast<std::size_t>(contextSize_) < sizeof(rizuz::DriverContext)) return false;
    return host_.context()->convert == 1;
}

std::int32_t DriverHost::Call(std::uint32_t function, void* params) {
    messages_.clear();
    cardReason_.clear();
    if (function != rizuz::kDriverInfo) contextInUse_ = true;  // function 14 never looks at the context
    const std::uint32_t reasonsBefore = CardReasonSequence();
    const std::int32_t result = host_.Call(function, params, instance_);
    if (result != 0 && CardReasonSequence() != reasonsBefore) cardReason_ = CardReasonText();
    return result;
}

void DriverHost::Receive(int msgClass, const char* text, void* self) {
    auto* host = static_cast<DriverHost*>(self);
    host->messages_.push_back({msgClass, text});
    if (host->onMessage_) host->onMessage_(host->messages_.back());
}

}  // namespace nuvhost
