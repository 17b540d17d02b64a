// What the Modbus card library costs, beside libmodbus's own floor in the same
// run, against one Modbus TCP server on 127.0.0.1 (libmodbus's, in a thread of
// this program, so that the server is as fast as a server can be and the card's
// own share shows):
//
//   write  a single write (function 7) through the driver and the card library,
//          beside the same register write made with libmodbus directly
//   read   a single read (function 5) through the driver and the card library
//          (a copy from the polled image), beside the same read with the soft card
//   poll   one poll of the whole mapped input by the card library, beside the
//          same requests made with libmodbus directly
//
// Each case and its floor run interleaved, nine repetitions of a calibrated
// number of iterations, and the least of each is reported with their ratio.
// Every request is checked to answer 0 and send no message.
#include <modbus.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cards/modbus/gateway_link.hpp"
#include "cards/modbus/library_folder.hpp"
#include "cards/modbus/modbus_card.hpp"
#include "cards/soft/soft_card.hpp"
#include "emulation/host_context.hpp"
#include "emulation/host_gate.hpp"
#include "rizuz/card_library.hpp"
#include "rizuz/functions.hpp"
#include "rizuz/nuv_main.hpp"

namespace {

unsigned g_messages = 0;

}  // namespace

extern "C" int err(int, const char*, ...) {
    ++g_messages;
    return 0;
}

// The driver's card calls go to the soft card or the Modbus card library, both
// linked in under other names (the soft card's SoftCardDev..., the card
// library's ModbusCardDev...).
extern "C" {
#define BENCH_DECLARE(call, ordinal, parameters) \
    decltype(Dev##call) SoftCardDev##call;       \
    decltype(Dev##call) ModbusCardDev##call;
RIZUZ_CARD_CALLS(BENCH_DECLARE, RIZUZ_CARD_CALL_ARGUMENT)
#undef BENCH_DECLARE
}

namespace {

struct CardCalls {
#define BENCH_POINTER(call, ordinal, parameters) decltype(&Dev##call) call;
    RIZUZ_CARD_CALLS(BENCH_POINTER, RIZUZ_CARD_CALL_ARGUMENT)
#undef BENCH_POINTER
};
#define BENCH_SOFT(call, ordinal, parameters) SoftCardDev##call,
#define BENCH_MODBUS(call, ordinal, parameters) ModbusCardDev##call,
constexpr CardCalls kSoftCard{RIZUZ_CARD_CALLS(BENCH_SOFT, RIZUZ_CARD_CALL_ARGUMENT)};
constexpr CardCalls kModbusCard{RIZUZ_CARD_CALLS(BENCH_MODBUS, RIZUZ_CARD_CALL_ARGUMENT)};
#undef BENCH_SOFT
#undef BENCH_MODBUS
const CardCalls* g_card = &kModbusCard;

}  // namespace

extern "C" {
#define BENCH_FORWARD(call, ordinal, pairs)                              \
    CardCode RIZUZ_STDCALL Dev##call RIZUZ_CARD_CALL_PARAMETERS(pairs) { \
        return g_card->call RIZUZ_CARD_CALL_ARGUMENTS(pairs);            \
    }
RIZUZ_CARD_CALLS(BENCH_FORWARD, RIZUZ_CARD_CALL_PAIR)
#undef BENCH_FORWARD
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint16_t kInputBytes = 500;  // 250 registers: a poll of two requests (125 + 125)
constexpr std::uint16_t kOutputBytes = 64;
constexpr int kRepetitions = 9;
constexpr double kSecondsPerRun = 0.05;

// libmodbus's server, answering every client from one register map until stopped.
class Server {
public:
    Server() : context_(modbus_new_tcp("127.0.0.1", 0)), map_(modbus_mapping_new(0, 0, 1024, 1024)) {
        listener_ = modbus_tcp_listen(context_, 8);
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        for (int i = 0; i < 1024; ++i) map_->tab_input_registers[i] = static_cast<std::uint16_t>(i);
        thread_ = std::thread([this] { Serve(); });
    }
    ~Server() {
        stop_ = true;
        thread_.join();
        for (int fd : clients_) close(fd);
        close(listener_);
        modbus_mapping_free(map_);
        modbus_free(context_);
    }
    int Port() const { return port_; }

private:
    void Serve() {
        std::vector<std::uint8_t> query(MODBUS_TCP_MAX_ADU_LENGTH);
        while (!stop_) {
            fd_set read;
            FD_ZERO(&read);
            FD_SET(listener_, &read);
            int top = listener_;
            for (int fd : clients_) {
                FD_SET(fd, &read);
                top = std::max(top, fd);
            }
            timeval wait{0, 20000};
            if (select(top + 1, &read, nullptr, nullptr, &wait) <= 0) continue;
            if (FD_ISSET(listener_, &read)) {
                const int fd = accept(listener_, nullptr, nullptr);
                if (fd >= 0) clients_.push_back(fd);
            }
            for (auto it = clients_.begin(); it != clients_.end();) {
                if (!FD_ISSET(*it, &read)) {
                    ++it;
                    continue;
                }
                modbus_set_socket(context_, *it);
                const int size = modbus_receive(context_, query.data());
                if (size > 0) modbus_reply(context_, query.data(), size, map_);
                if (size == -1) {
                    close(*it);
                    it = clients_.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    modbus_t* context_;
    modbus_mapping_t* map_;
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> clients_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "modbus_card_bench: %s\n", what.c_str());
    std::exit(1);
}

double Time(const std::function<void()>& f, std::uint64_t iterations) {
    const auto start = Clock::now();
    for (std::uint64_t i = 0; i < iterations; ++i) f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The least nanoseconds per call of each, over interleaved repetitions. The
// driver must send no message meanwhile: a case cannot get fast by failing.
std::pair<double, double> LeastPair(const std::function<void()>& measured, const std::function<void()>& floor) {
    const unsigned messages = g_messages;
    std::uint64_t iterations = 1;
    while (Time(measured, iterations) < kSecondsPerRun && iterations < (1ull << 30)) iterations *= 2;
    double best = 1e300, bestFloor = 1e300;
    for (int r = 0; r < kRepetitions; ++r) {
        best = std::min(best, Time(measured, iterations));
        bestFloor = std::min(bestFloor, Time(floor, iterations));
    }
    if (g_messages != messages) Fail("the driver sent messages while it was timed");
    const double scale = 1e9 / static_cast<double>(iterations);
    return {best * scale, bestFloor * scale};
}

void Row(const char* what, const char* floorName, double ns, double floorNs, double target) {
    const double ratio = ns / floorNs;
    std::printf("%-44s %12.0f  %-34s %12.0f  %5.2f  %s %.1f\n", what, ns, floorName, floorNs, ratio,
                ratio <= target ? "within" : "OVER", target);
}

// The driver's host: one context, started through function 2.
class Host : public emulation::HostContext {
public:
    explicit Host(const CardCalls& card) : emulation::HostContext(&NuvMain) {
        g_card = &card;
        rizuz::DriverInfo info{};
        Call(rizuz::kDriverInfo, &info);
        rizuz::InitParams params{};
        Call(rizuz::kInitNuv, &params);  // no init file: card 0, Intel order, IEEE floats
        if (Call(rizuz::kCheckComm, nullptr) != 0) Fail("the driver did not start the card");
    }
    std::function<void()> Request(std::uint32_t function, const char* address, std::uint8_t* value) {
        gates_.push_back(emulation::MakeGate(address, false, 0));
        emulation::HostGate& gate = gates_.back();
        if (emulation::Define(*this, gate, 0) != rizuz::kDone) Fail(std::string("the driver refused ") + address);
        const rizuz::GateIo io = emulation::IoFor(gate, value);
        return [this, function, io] {
            rizuz::GateIo copy = io;
            if (Call(function, &copy) != rizuz::kDone) Fail("a request failed");
        };
    }

private:
    std::vector<emulation::HostGate> gates_;
};

}  // namespace

int main() {
    Server server;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("modbus-card-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    modbuscard::UseFolder(folder.string());
    std::ofstream(folder / "modbus-card.ini")
        << "[card 0]\ngateway = 127.0.0.1\nport = " << server.Port()
        << "\ninput = input-registers 0\ninput bytes = " << kInputBytes
        << "\noutput = holding-registers 0\noutput bytes = " << kOutputBytes << "\npoll ms = 20\n";

    // libmodbus alone, on a connection of its own to the same server.
    modbus_t* direct = modbus_new_tcp("127.0.0.1", server.Port());
    if (direct == nullptr || modbus_connect(direct) != 0) Fail("libmodbus cannot connect to its server");
    std::vector<std::uint16_t> registers(kInputBytes / 2);

    std::printf("%-44s %12s  %-34s %12s  %5s  %s\n", "case", "ns", "floor", "ns", "ratio", "target");

    // One poll, before the poll thread runs (it would share the poller's buffers).
    if (ModbusCardDevOpenDriver(0) != 0 || ModbusCardDevInitBoard(0, nullptr) != 0) Fail("the card did not start");
    modbuscard::InputPoller& poller = *modbuscard::CardOf(0).Poller();
    modbuscard::CardConfig config;
    config.gateway = "127.0.0.1";
    config.port = static_cast<std::uint16_t>(server.Port());
    config.timeoutMs = 1000;
    modbuscard::GatewayLink link(config);
    const auto [pollNs, pollFloorNs] = LeastPair(
        [&] {
            if (poller.PollOnce(link)) Fail("a poll failed");
        },
        [&] {
            if (modbus_read_input_registers(direct, 0, 125, registers.data()) != 125 ||
                modbus_read_input_registers(direct, 125, 125, registers.data() + 125) != 125) {
                Fail("a direct read failed");
            }
        });
    Row("poll of the 500-byte input (2 requests)", "the same 2 reads with libmodbus", pollNs, pollFloorNs, 1.2);
    ModbusCardDevCloseDriver(0);

    std::uint8_t value[4] = {};
    {
        Host modbusHost(kModbusCard);
        const auto write = modbusHost.Request(rizuz::kSingleWrite, "S6000", value);
        const std::uint16_t one = 0x1234;
        const auto [writeNs, writeFloorNs] = LeastPair(write, [&] {
            if (modbus_write_registers(direct, 0, 1, &one) != 1) Fail("a direct write failed");
        });
        Row("single write S6000 (function 7)", "the same register write, libmodbus", writeNs, writeFloorNs, 1.2);

        const auto modbusRead = modbusHost.Request(rizuz::kSingleRead, "R6000", value);
        softcard::Reset();
        softcard::SetCallLog(false);
        g_card = &kSoftCard;
        Host softHost(kSoftCard);
        const auto softRead = softHost.Request(rizuz::kSingleRead, "R6000", value);
        const auto [readNs, readFloorNs] = LeastPair(
            [&] {
                g_card = &kModbusCard;
                modbusRead();
            },
            [&] {
                g_card = &kSoftCard;
                softRead();
            });
        Row("single read R6000 (function 5)", "the same read from the soft card", readNs, readFloorNs, 2.0);
        g_card = &kModbusCard;
        modbusHost.Call(rizuz::kEndNuv, value);
    }
    modbus_close(direct);
    modbus_free(direct);
    std::filesystem::remove_all(folder);
    return 0;
}
