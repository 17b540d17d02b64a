#include "cards/modbus/input_poller.hpp"

#if defined(__linux__)
#include <pthread.h>
#endif

#include <algorithm>
#include <cstring>

#include "cards/modbus/byte_order.hpp"
#include "cards/modbus/coarse_clock.hpp"
#include "cards/modbus/reason_log.hpp"

namespace modbuscard {

namespace {

// After a poll that found no connection, the next attempt waits at least this
// long, so a gateway that is away is not asked to connect every few ms.
constexpr std::chrono::milliseconds kReconnectPause{100};

}  // namespace

InputPoller::InputPoller(const CardConfig& config, unsigned card)
    : config_(config),
      card_(card),
      link_(config),
      registers_(config.input.Registers()),
      scratch_(config.input.bytes),
      image_(config.input.bytes) {}

InputPoller::~InputPoller() { Stop(); }

void InputPoller::Seed(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    std::copy_n(bytes.begin(), std::min(bytes.size(), image_.size()), image_.begin());
    stamp_ = CoarseMs();
    polled_ = true;
}

void InputPoller::Start(std::uint32_t waitMs) {
    if (Running()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = false;
        firstDone_ = false;
    }
    thread_ = std::thread(&InputPoller::Run, this);
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return firstDone_; });
}

void InputPoller::Stop() {
    if (!Running()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    link_.Close();
}

bool InputPoller::FreshLocked() const { return polled_ && CoarseMs() - stamp_ <= config_.staleMs; }

bool InputPoller::Fresh() const {
    std::lock_guard lock(mutex_);
    return FreshLocked();
}

Failure InputPoller::Copy(std::uint16_t offset, std::uint16_t size, void* into) const {
    std::lock_guard lock(mutex_);
    if (!FreshLocked()) {
        return {kStaleInput, "no complete input poll for more than stale ms " + std::to_string(config_.staleMs) +
                                 " (the last poll: " + (lastFailure_.empty() ? "none yet" : lastFailure_) + ")"};
    }
    if (size > 0) std::memcpy(into, image_.data() + offset, size);
    return {};
}

Failure InputPoller::PollOnce(GatewayLink& link) {
    const AreaMap& area = config_.input;
    for (std::uint32_t done = 0; done < area.Registers();) {
        const auto count =
            static_cast<std::uint16_t>(std::min<std::uint32_t>(kMaxReadRegisters, area.Registers() - done));
        if (Failure failure =
                link.Read(area.kind, static_cast<std::uint16_t>(area.start + done), count, registers_.data() + done)) {
            failure.reason = "input poll: " + failure.reason;
            return failure;
        }
        done += count;
    }
    RegistersToBytes(registers_.data(), registers_.size(), config_.byteOrder, scratch_.data());
    std::lock_guard lock(mutex_);
    std::copy(scratch_.begin(), scratch_.end(), image_.begin());
    stamp_ = CoarseMs();
    polled_ = true;
    return {};
}

void InputPoller::Run() {
#if defined(__linux__)
    // Named, so that ps, a debugger and the tests can tell it: "modbus-poll 0".
    pthread_setname_np(pthread_self(), ("modbus-poll " + std::to_string(card_)).c_str());
#endif
    const auto period = std::chrono::milliseconds(config_.pollMs);
    Clock::time_point next = Clock::now();
    for (;;) {
        const Failure failure = PollOnce(link_);
        std::string note;
        {
            std::lock_guard lock(mutex_);
            if (failure && failure.reason != lastFailure_) {
                note = failure.reason;
            } else if (!failure && !lastFailure_.empty()) {
                note = "input polls from " + link_.Name() + " work again";
            }
            lastFailure_ = failure.reason;
            firstDone_ = true;
        }
        wake_.notify_all();
        if (!note.empty()) Note(card_, note);

        const Clock::time_point now = Clock::now();
        next = std::max(next + period, now);
        if (failure && !link_.Connected()) next = std::max(next, now + kReconnectPause);
        std::unique_lock lock(mutex_);
        if (wake_.wait_until(lock, next, [this] { return stop_; })) return;
    }
}

}  // namespace modbuscard
