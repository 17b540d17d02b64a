// The card's input area, as a dual-port memory would hold it: a thread polls
// the mapped registers every poll ms over a connection of its own, into an
// image that a receive exchange copies from. A receive costs no network round
// trip, always gets the bytes of one complete poll, and fails once the newest
// complete poll is older than stale ms, so stale values never pass as good.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cards/modbus/config.hpp"
#include "cards/modbus/gateway_link.hpp"

namespace modbuscard {

class InputPoller {
public:
    InputPoller(const CardConfig& config, unsigned card);
    ~InputPoller();
    InputPoller(const InputPoller&) = delete;
    InputPoller& operator=(const InputPoller&) = delete;

    // A complete poll made elsewhere (the start-up read), as the newest image.
    void Seed(const std::vector<std::uint8_t>& bytes);

    // Starts the poll thread and returns once its first poll has completed or
    // failed, or after waitMs.
    void Start(std::uint32_t waitMs);
    void Stop();
    bool Running() const { return thread_.joinable(); }

    // A complete poll no older than stale ms is there.
    bool Fresh() const;
    // Copies `size` bytes from `offset` of the newest complete poll; kStaleInput
    // (with the last poll's failure in the reason) when there is none that fresh.
    Failure Copy(std::uint16_t offset, std::uint16_t size, void* into) const;

    // One poll of the whole mapped input through `link`, in requests of up to
    // 125 registers, published only when every request succeeded. The thread's
    // loop calls it; the benchmark times it.
    Failure PollOnce(GatewayLink& link);

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    bool FreshLocked() const;

    const CardConfig& config_;
    const unsigned card_;
    GatewayLink link_;                      // the thread's own connection
    std::vector<std::uint16_t> registers_;  // one poll as read (PollOnce only)
    std::vector<std::uint8_t> scratch_;     // one poll as area bytes (PollOnce only)

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::uint8_t> image_;  // the newest complete poll
    std::int64_t stamp_ = 0;           // when it completed (CoarseMs)
    bool polled_ = false;              // image_ holds a poll
    std::string lastFailure_;          // the failure of the newest poll; empty when it succeeded
    bool stop_ = false;
    bool firstDone_ = false;
    std::thread thread_;
};

}  // namespace modbuscard
