#include "commands/watch.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <utility>

#include "binding/card_control.hpp"
#include "binding/card_library.hpp"
#include "binding/driver_instance.hpp"
#include "binding/driver_loader.hpp"
#include "commands/command.hpp"
#include "commands/setup.hpp"
#include "diagnosis/rejected_read.hpp"
#include "emulation/host_gate.hpp"
#include "gates/gate_list.hpp"
#include "output/request_format.hpp"
#include "output/watch_frame.hpp"
#include "rizuz/functions.hpp"
#include "rizuz/records.hpp"
#include "scenario/parser.hpp"
#include "scenario/scenario.hpp"
#include "scenario/value_format.hpp"
#include "shared/names.hpp"
#include "shared/text.hpp"

// The Windows build's runtime has no std::thread or std::mutex: its own
// threads and critical sections stand in.
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#define NUVHOST_ISATTY(fd) _isatty(fd)
#else
#include <sys/ioctl.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#define NUVHOST_ISATTY(fd) isatty(fd)
#endif

namespace nuvhost {

const char kWatchHelp[] =
    R"(usage: nuvhost watch NAME... | --gates FILE  [--every MS] [--instance N]
                     [--dir DIR] [--driver PATH] [--card PATH]

Initialises the driver, defines the gates and blocks and reads them again and
again, every MS milliseconds (default 500), until Ctrl-C; then shuts the driver
down with function 11.

  NAME            a gate address, read as a single gate (R3000, S1005, D00510),
                  or ADDRESS:TYPE for a host gate type (R8000:float), or
                  ADDRESS*COUNT for a block (R1000*8)
  --gates FILE    the gates of a gate list, as nuvhost check reads it: a
                  scenario's gate and block lines (NAME ADDRESS TYPE / NAME
                  ADDRESS COUNT), or a CSV file with the columns
                  name,address,type,count
  --every MS      the interval, 10 to 3600000 ms

In a terminal the lines are updated in place, each with the time its value
last changed, and the driver's newest messages below them; the card's start-up
report goes above. The frame fits the window: long values are cut (...), and
gates that do not fit are counted (Enter shows the next page). Otherwise (a
pipe, a log file) one line is printed per poll: the time and every value.

With the soft card, lines typed or piped in control it as a scenario's card
lines do ('card input 0 2A'); a live card library's inputs are the plant's,
and typed lines are refused.

exit status: 0 ended with Ctrl-C, 1 the driver refused a gate (it is named and
left out; the others are watched until Ctrl-C), 2 usage error.
)";

namespace {

constexpr std::int32_t kDefaultEveryMs = 500;
constexpr std::int32_t kMinEveryMs = 10;
constexpr std::int32_t kMaxEveryMs = 3600000;
// A single gate without a type: the first of these the driver accepts.
constexpr std::int32_t kTypePreference[] = {6, 7, 3, 1, 4, 0, 5, 2};

std::atomic<bool> g_stop{false};

extern "C" void OnInterrupt(int) { g_stop = true; }

std::string Clock(std::chrono::system_clock::time_point at) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000;
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ms));
    return text;
}

struct Watched {
    WatchItem item;
    emulation::HostGate gate;  // address text and locator, as the host keeps them
    ValueShape shape;
    std::vector<std::uint8_t> buffer;
    std::string shown;      // the last value shown
    std::string changedAt;  // when it last changed
    std::string note;       // a failed or rejected read
};

// Lines typed or piped in while the soft card is watched control it as a
// scenario's card lines do; a reader thread hands them over between polls.
// The thread is left blocked in its read when the watch ends; the program ends with it.
class CardLineReader {
public:
#if defined(_WIN32)
    CardLineReader() { InitializeCriticalSection(&lock_); }
    void Start() {
        HANDLE thread = CreateThread(nullptr, 0, &CardLineReader::Run, this, 0, nullptr);
        if (thread != nullptr) CloseHandle(thread);
    }
    static DWORD WINAPI Run(LPVOID self) {
        static_cast<CardLineReader*>(self)->ReadLines();
        return 0;
    }
    void Lock() { EnterCriticalSection(&lock_); }
    void Unlock() { LeaveCriticalSection(&lock_); }
#else
    void Start() {
        std::thread([this] { ReadLines(); }).detach();
    }
    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }
#endif
    std::deque<std::string> Take() {
        Lock();
        std::deque<std::string> taken = std::exchange(lines_, {});
        Unlock();
        return taken;
    }

private:
    void ReadLines() {
        std::string line;
        while (std::getline(std::cin, line)) {
            Lock();
            lines_.push_back(line);
            Unlock();
        }
    }

#if defined(_WIN32)
    CRITICAL_SECTION lock_;
#else
    std::mutex lock_;
#endif
    std::deque<std::string> lines_;
};

void Pause(std::chrono::milliseconds ms) {
#if defined(_WIN32)
    Sleep(static_cast<DWORD>(ms.count()));
#else
    std::this_thread::sleep_for(ms);
#endif
}

// The window nuvhost writes to, asked again at every redraw (it may be resized).
WindowSize TerminalWindow() {
    WindowSize window;
#if defined(_WIN32)
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
        window.rows = static_cast<std::size_t>(info.srWindow.Bottom - info.srWindow.Top + 1);
        window.columns = static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
    }
#else
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        window.rows = size.ws_row;
        window.columns = size.ws_col;
    }
#endif
    return window;
}

class Watch {
public:
    Watch(DriverInstance& host, std::vector<Watched> gates, bool terminal, bool typingEchoes,
          std::vector<HostMessage>& messages)
        : host_(host),
          gates_(std::move(gates)),
          terminal_(terminal),
          typingEchoes_(typingEchoes),
          messages_(messages) {}

    // Defines every gate; a gate the driver refuses is named with the
    // driver's messages and left out. False when it refuses every one.
    bool Define() {
        std::vector<Watched> defined;
        for (Watched& g : gates_) {
            const std::vector<std::int32_t> types =
                g.item.block || g.item.gateType
                    ? std::vector<std::int32_t>{g.item.block ? g.item.count : *g.item.gateType}
                    : std::vector<std::int32_t>(std::begin(kTypePreference), std::end(kTypePreference));
            std::int32_t result = 1;
            for (const std::int32_t t : types) {
                // The driver may look a little past the end of a short address.
                g.gate = emulation::MakeGate(g.item.address, g.item.block, t, 16);
                rizuz::GateDefinition definition = emulation::DefinitionFor(g.gate, g.item.block ? 0 : t);
                result = host_.Call(emulation::DefineFunction(g.gate), &definition);
                if (result != 0) continue;
                g.gate.locator = definition.locator;
                g.shape = g.item.block ? ShapeOfBlock(g.item.address, t, Direction::Read) : ShapeOfGate(t);
                if (!g.item.block) g.item.gateType = t;
                break;
            }
            if (result != 0) {
                std::cout << "nuvhost: the driver refuses " << g.item.name << " " << g.item.address << " ("
                          << (g.item.block ? "BlockParse" : "SingleParse") << "); it is not watched:\n";
                for (const HostMessage& m : host_.Messages()) std::cout << "    " << MessageText(m) << "\n";
                ++refused_;
                continue;
            }
            g.buffer.assign(std::max<std::size_t>(BufferSize(g.shape), 4), 0);
            defined.push_back(std::move(g));
        }
        gates_ = std::move(defined);
        messages_.clear();
        return !gates_.empty();
    }

    // How many gates the driver refused.
    unsigned Refused() const { return refused_; }

    // A line typed or piped in, and what came of it: a card line applied to
    // the soft card, or why it was not. In a terminal an empty line pages
    // through the gates that do not fit.
    void Typed(const std::string& text, const std::string& reply, bool refused) {
        if (terminal_ && typingEchoes_) ++echoedLines_;
        if (terminal_ && text.find_first_not_of(" \t\r") == std::string::npos) {
            firstGate_ += gatesShown_;
            return;
        }
        if (reply.empty()) return;
        if (terminal_) {
            Remember("nuvhost: " + reply);
        } else {
            (refused ? std::cerr : std::cout) << "nuvhost: " << reply << "\n";
        }
    }

    void Poll() {
        const auto now = std::chrono::system_clock::now();
        for (Watched& g : gates_) {
            rizuz::GateIo io = emulation::IoFor(g.gate, g.buffer.data());
            io.count = g.item.count;
            const std::uint32_t function = g.item.block ? rizuz::kBlockRead : rizuz::kSingleRead;
            const std::int32_t result = host_.Call(function, &io);
            g.note.clear();
            if (result != 0) {
                g.note = std::string(FunctionName(function)) + " " + std::to_string(result) + " " + ResultName(result);
                if (!host_.CardReason().empty()) g.note += "; card library: " + host_.CardReason();
            } else if (DiagReadRejected(result, host_.Messages())) {
                g.note = "not read: no usable answer in three attempts";
            }
            const std::string value = Show(g.shape, Decode(g.shape, g.buffer));
            if (value != g.shown || g.changedAt.empty()) {
                g.shown = value;
                g.changedAt = Clock(now);
            }
        }
        ++polls_;
        if (terminal_) {
            // The first poll starts the card: its report goes above the
            // frame, as plain lines, where it does not crowd out the gates.
            if (polls_ == 1) PlainMessages();
            Redraw(now);
        } else {
            PlainLine(now);
        }
    }

    void Stop(std::int32_t result) {
        if (terminal_) Redraw(std::chrono::system_clock::now());
        std::cout << "nuvhost: stopped after " << polls_ << " poll" << (polls_ == 1 ? "" : "s")
                  << "; EndNuv (11): " << result << " " << ResultName(result) << "\n";
        PlainMessages();
        std::cout.flush();
    }

private:
    void PlainMessages() {
        for (const HostMessage& m : messages_) std::cout << "    " << MessageText(m) << "\n";
        messages_.clear();
    }

    void PlainLine(std::chrono::system_clock::time_point now) {
        std::cout << Clock(now);
        for (const Watched& g : gates_) {
            std::cout << "  " << g.item.name << "=" << g.shown;
            if (!g.note.empty()) std::cout << " (" << g.note << ")";
        }
        std::cout << "\n";
        PlainMessages();
        std::cout.flush();
    }

    void Remember(std::string message) {
        recent_.push_back(std::move(message));
        while (recent_.size() > kWatchMessageLines) recent_.pop_front();
    }

    void Redraw(std::chrono::system_clock::time_point now) {
        for (const HostMessage& m : messages_) Remember(MessageText(m));
        messages_.clear();
        std::vector<WatchRow> rows;
        rows.reserve(gates_.size());
        for (const Watched& g : gates_) rows.push_back({g.item.name, g.shown, g.changedAt, g.note});
        const std::vector<std::string> recent(recent_.begin(), recent_.end());
        const WatchFrame frame =
            ComposeWatchFrame("nuvhost watch: poll " + std::to_string(polls_) + " at " + Clock(now) + "  (Ctrl-C ends)",
                              rows, firstGate_, recent, TerminalWindow());
        firstGate_ = frame.firstGate;
        gatesShown_ = frame.gatesShown;

        std::ostringstream screen;
        // Back to the first line drawn (a line typed since then has moved
        // the cursor down by one), and clear from there down.
        const std::size_t up = drawnLines_ + echoedLines_;
        if (up > 0) screen << "\x1b[" << up << "F";
        screen << "\x1b[J";
        for (const std::string& line : frame.lines) screen << line << "\n";
        drawnLines_ = frame.lines.size();
        echoedLines_ = 0;
        std::cout << screen.str();
        std::cout.flush();
    }

    DriverInstance& host_;
    std::vector<Watched> gates_;
    bool terminal_;
    bool typingEchoes_;  // lines typed at the terminal appear on it
    std::vector<HostMessage>& messages_;
    std::deque<std::string> recent_;
    std::size_t drawnLines_ = 0;
    std::size_t echoedLines_ = 0;
    std::size_t firstGate_ = 0;
    std::size_t gatesShown_ = 0;
    unsigned refused_ = 0;
    unsigned long polls_ = 0;
};

// A Windows console moves the cursor on escape sequences only when asked to;
// one that cannot gets the plain lines.
bool TerminalUpdatesInPlace() {
#if defined(_WIN32)
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) return false;
    return SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
    return true;
#endif
}

// A typed line applied to the soft card; the reply says what it did, or why
// it was not applied (`refused`). Empty lines get no reply.
std::string ApplyTypedLine(const std::string& text, unsigned card, bool& refused) {
    refused = false;
    if (text.find_first_not_of(" \t\r") == std::string::npos) return {};
    refused = true;
    // The reason first: in a terminal a long reply is cut at the window's edge.
    if (!CardIsSimulated()) {
        return "not applied, the card library is live (its inputs are the plant's; typed card lines need the soft "
               "card): '" +
               text + "'";
    }
    Scenario scenario;
    std::vector<SyntaxError> errors;
    if (!ParseScenario(text, "input", scenario, errors) || scenario.steps.size() != 1 ||
        !IsCardAction(scenario.steps[0].action)) {
        return "not applied, " + (errors.empty() ? std::string("not a card line") : errors[0].message) +
               " (watch takes card lines, such as card input OFFSET BYTES...): '" + text + "'";
    }
    std::string report;
    refused = !ApplyCardAction(scenario.steps[0].action, card, report);
    return report;
}

}  // namespace

std::optional<WatchItem> ParseWatchName(const std::string& text, std::string& error) {
    WatchItem item;
    item.name = text;
    const std::size_t colon = text.find(':'), star = text.find('*');
    item.address = text.substr(0, std::min(colon, star));
    if (item.address.empty()) {
        error = "'" + text + "' names no gate address";
        return std::nullopt;
    }
    if (colon != std::string::npos && star != std::string::npos) {
        error = "'" + text + "': ADDRESS:TYPE is a single gate, ADDRESS*COUNT a block, not both";
        return std::nullopt;
    }
    if (colon != std::string::npos) {
        item.gateType = GateTypeByName(text.substr(colon + 1));
        if (!item.gateType) {
            error = "'" + text.substr(colon + 1) + "' is not a host gate type";
            return std::nullopt;
        }
    }
    if (star != std::string::npos) {
        const auto count = ParseInteger(text.substr(star + 1));
        if (!count || *count < 1 || *count > 512) {
            error = "'" + text + "': a block's count is 1 to 512";
            return std::nullopt;
        }
        item.block = true;
        item.count = static_cast<std::int32_t>(*count);
    }
    return item;
}

bool ReadWatchGates(const std::string& file, std::vector<WatchItem>& items, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The same reader as nuvhost check: a scenario's gate and block lines, or a CSV gate list.
    const GateList list = ReadGateList(text.str(), file);
    if (!list.errors.empty()) {
        error = list.Describe(list.errors.front());
        return false;
    }
    for (const GateRow& row : list.rows) {
        WatchItem item{row.name, row.address, row.block, std::nullopt, 1};
        if (row.block) {
            if (row.gateTypeOrCount < 1 || row.gateTypeOrCount > 512) {
                error = file + ":" + std::to_string(row.line) + ": a block's count is 1 to 512, not " +
                        std::to_string(row.gateTypeOrCount);
                return false;
            }
            item.count = row.gateTypeOrCount;
        } else {
            item.gateType = row.gateTypeOrCount;
        }
        items.push_back(std::move(item));
    }
    if (items.empty()) {
        error = file + ": no gate or block in it (gate NAME ADDRESS TYPE and block NAME ADDRESS COUNT lines, or a " +
                "CSV file with the header name,address,type,count)";
    }
    return !items.empty();
}

int WatchCommand(const CommandLine& line) {
    if (line.arguments.empty() == !line.gates) {
        return UsageError(line.gates ? "watch takes gate names or --gates FILE, not both"
                                     : "watch takes gate names or --gates FILE");
    }
    if (line.every && (*line.every < kMinEveryMs || *line.every > kMaxEveryMs)) {
        return UsageError("--every is " + std::to_string(kMinEveryMs) + " to " + std::to_string(kMaxEveryMs) +
                          " milliseconds");
    }
    std::vector<WatchItem> items;
    std::string error;
    if (line.gates) {
        if (!ReadWatchGates(*line.gates, items, error)) return SetupError(error);
    } else {
        for (const std::string& name : line.arguments) {
            auto item = ParseWatchName(name, error);
            if (!item) return SetupError(error);
            items.push_back(std::move(*item));
        }
    }
    const auto driver = BindCardAndLoadDriver(line, error);
    if (!driver) return SetupError(error);
    if (line.dir && !EnterFolder(*line.dir, error)) return SetupError(error);
    const bool terminal = NUVHOST_ISATTY(1) != 0 && TerminalUpdatesInPlace();
    const std::int32_t instance = line.instance.value_or(kDefaultInstance);
    std::cout << "nuvhost: driver " << driver->path << ", " << CardLibraryLabel() << ", every "
              << line.every.value_or(kDefaultEveryMs) << " ms\n";
    if (const std::string bom = InitFileByteOrderMark(instance, {line.dir.value_or(""), line.dir ? "--dir" : ""});
        !bom.empty()) {
        std::cout << bom << "\n";
    }
    if (CardIsSimulated()) PowerOnSoftCard();

    std::vector<HostMessage> messages;
    DriverInstance host(driver->entry, instance, [&](const HostMessage& m) { messages.push_back(m); });
    rizuz::DriverInfo info{};
    host.Call(rizuz::kDriverInfo, &info);
    host.AllocateContext(info.contextSize);
    rizuz::InitParams params{};
    if (const std::int32_t result = host.Call(rizuz::kInitNuv, &params); result != 0) {
        std::cout << "nuvhost: InitNuv (1): " << result << " " << ResultName(result) << "\n";
        for (const HostMessage& m : messages) std::cout << "    " << MessageText(m) << "\n";
        return 1;
    }
    std::vector<Watched> gates;
    for (WatchItem& item : items) gates.push_back(Watched{std::move(item), {}, {}, {}, {}, {}, {}});
    Watch watch(host, std::move(gates), terminal, NUVHOST_ISATTY(0) != 0, messages);
    if (!watch.Define()) return 1;

    // A live card's typed lines are read too, to be refused with a reason.
    CardLineReader reader;
    reader.Start();
    g_stop = false;
    std::signal(SIGINT, OnInterrupt);
    const auto every = std::chrono::milliseconds(line.every.value_or(kDefaultEveryMs));
    while (!g_stop) {
        for (const std::string& typed : reader.Take()) {
            bool refused = false;
            const std::string reply = ApplyTypedLine(typed, host.Card(), refused);
            watch.Typed(typed, reply, refused);
        }
        watch.Poll();
        const auto next = std::chrono::steady_clock::now() + every;
        while (!g_stop && std::chrono::steady_clock::now() < next) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
            Pause(std::clamp(left, std::chrono::milliseconds(1), std::chrono::milliseconds(20)));
        }
    }
    std::signal(SIGINT, SIG_DFL);
    alignas(8) unsigned char unused[256] = {};
    watch.Stop(host.Call(rizuz::kEndNuv, unused));
    return watch.Refused() == 0 ? kAsExpected : kNotAsExpected;
}

}  // namespace nuvhost
