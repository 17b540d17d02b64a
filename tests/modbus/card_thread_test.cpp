// The Modbus card library in-process, its poll thread against the host's
// calls: run under ThreadSanitizer (the tsan preset) and AddressSanitizer (the
// asan preset) as well as plainly. The gateway is pymodbus's server
// (gateway.py), a child process that ends when its standard input closes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cards/modbus/codes.hpp"
#include "cards/modbus/library_folder.hpp"
#include "cards/modbus/reason_log.hpp"
#include "rizuz/card_library.hpp"

extern char** environ;

namespace modbuscard {
namespace {

constexpr std::uint16_t kCard = 0;
constexpr std::uint16_t kInputBytes = 300;  // 150 registers: two requests a poll
constexpr std::uint16_t kOutputBytes = 300;

// pymodbus's server in a child process, spoken to line by line.
class Gateway {
public:
    Gateway() {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string python = MODBUS_TEST_PYTHON, script = MODBUS_TEST_GATEWAY, kind = "pymodbus";
        char* argv[] = {python.data(), script.data(), kind.data(), nullptr};
        if (posix_spawn(&pid_, python.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        fcntl(in[1], F_SETFD, FD_CLOEXEC);
        fcntl(out[0], F_SETFD, FD_CLOEXEC);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
        std::sscanf(Line().c_str(), "port %hu", &port_);
    }
    ~Gateway() {
        if (to_ != nullptr) std::fclose(to_);  // the gateway ends with its input
        if (from_ != nullptr) std::fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    std::uint16_t Port() const { return port_; }
    std::string Say(const std::string& command) {
        std::fprintf(to_, "%s\n", command.c_str());
        std::fflush(to_);
        return Line();
    }

private:
    std::string Line() {
        char line[4096] = "";
        if (from_ == nullptr || std::fgets(line, sizeof line, from_) == nullptr) return "";
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }

    pid_t pid_ = -1;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
    std::uint16_t port_ = 0;
};

// The card library's poll threads running in this process (they carry their name).
unsigned PollThreads() {
    unsigned count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.rfind("modbus-poll", 0) == 0) ++count;
    }
    return count;
}

class ModbusCardThreads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(gateway_.Port(), 0) << "the gateway did not start";
        folder_ =
            std::filesystem::temp_directory_path() / ("modbus-card-test-" + std::to_string(getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        UseFolder(folder_.string());
        std::ofstream(folder_ / "modbus-card.ini") << "[card 0]\ngateway = 127.0.0.1\nport = " << gateway_.Port()
                                                   << "\ninput = input-registers 0\ninput bytes = " << kInputBytes
                                                   << "\noutput = holding-registers 0\noutput bytes = " << kOutputBytes
                                                   << "\npoll ms = 1\ntimeout ms = 1000\nstale ms = 300\n";
    }
    void TearDown() override {
        DevCloseDriver(kCard);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void Start() {
        ASSERT_EQ(DevOpenDriver(kCard), 0);
        ASSERT_EQ(DevInitBoard(kCard, nullptr), 0);
        ASSERT_EQ(DevSetHostState(kCard, rizuz::kHostReady, 5000), 0);
    }
    CardCode Read(std::array<std::uint8_t, kInputBytes>& into) {
        return DevExchangeIO(kCard, 0, 0, nullptr, 0, kInputBytes, into.data(), 1000);
    }
    CardCode Write(std::uint16_t offset, std::vector<std::uint8_t> bytes) {
        return DevExchangeIO(kCard, offset, static_cast<std::uint16_t>(bytes.size()), bytes.data(), 0, 0, nullptr,
                             1000);
    }
    std::uint8_t CommBit() {
        std::array<std::uint8_t, 6> io{};
        EXPECT_EQ(DevGetInfo(kCard, rizuz::kIoInfo, 6, io.data()), 0);
        return io[0];
    }
    // Repeats `attempt` until it returns true, for at most 20 s (a bound for a
    // failure, not a measured time).
    template <typename Attempt>
    static bool Eventually(Attempt&& attempt) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            if (attempt()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    Gateway gateway_;
    std::filesystem::path folder_;
};

TEST_F(ModbusCardThreads, HostCallsMeetThePollThreadInTheImageOnly) {
    ASSERT_EQ(gateway_.Say("input 0 4660 22136"), "ok");
    Start();
    std::array<std::uint8_t, kInputBytes> image{};
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(Read(image), 0) << "round " << i;
        ASSERT_EQ(image[0], 0x12);
        ASSERT_EQ(image[3], 0x78);
        const auto offset = static_cast<std::uint16_t>((i * 7) % (kOutputBytes - 3));
        ASSERT_EQ(Write(offset, {static_cast<std::uint8_t>(i), 0xA5, 0x5A}), 0) << "round " << i;
        std::array<std::uint8_t, 3> back{};
        ASSERT_EQ(DevReadSendData(kCard, offset, 3, back.data()), 0);
        ASSERT_EQ(back[0], static_cast<std::uint8_t>(i));
        ASSERT_EQ(CommBit(), 1);
    }
    EXPECT_EQ(DevSetHostState(kCard, rizuz::kHostNotReady, 5000), 0);
    EXPECT_EQ(DevExitBoard(kCard), 0);
}

TEST_F(ModbusCardThreads, OpenAndCloseRoundsLeaveNoThreadBehind) {
    for (int round = 0; round < 15; ++round) {
        Start();
        std::array<std::uint8_t, kInputBytes> image{};
        ASSERT_EQ(Read(image), 0);
        EXPECT_EQ(PollThreads(), 1u) << "round " << round;
        ASSERT_EQ(DevCloseDriver(kCard), 0);
        EXPECT_EQ(PollThreads(), 0u) << "round " << round;
    }
}

TEST_F(ModbusCardThreads, TheGatewayGoesAwayAndComesBackWithoutARestart) {
    Start();
    std::array<std::uint8_t, kInputBytes> image{};
    ASSERT_EQ(Read(image), 0);
    ASSERT_EQ(Write(0, {0x00, 0x07}), 0);
    ASSERT_EQ(gateway_.Say("stop"), "ok");

    EXPECT_TRUE(Eventually([&] { return Read(image) == kStaleInput; })) << "reads go stale";
    EXPECT_EQ(CommBit(), 0);
    EXPECT_EQ(Write(0, {0x00, 0x08}), kNoConnection) << "a write the gateway did not get";
    std::array<std::uint8_t, 2> back{};
    ASSERT_EQ(DevReadSendData(kCard, 0, 2, back.data()), 0);
    EXPECT_EQ(back[1], 0x07) << "the output image keeps what the gateway has";
    char reason[512] = "";
    NewestReason(reason, sizeof reason);
    EXPECT_NE(std::string(reason).find("cannot connect to 127.0.0.1:"), std::string::npos) << reason;
    std::ifstream log(folder_ / kLogFileName);
    const std::string logged{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(logged.find("input poll: "), std::string::npos) << logged;

    ASSERT_EQ(gateway_.Say("start"), "ok");
    EXPECT_TRUE(Eventually([&] { return Read(image) == 0; })) << "reads come back by themselves";
    EXPECT_EQ(CommBit(), 1);
    EXPECT_EQ(Write(0, {0x00, 0x09}), 0);
    EXPECT_EQ(gateway_.Say("holding 0 1"), "9") << "the gateway has the last write, never the failed one";
}

}  // namespace
}  // namespace modbuscard
