#include "diagnosis/slave_read.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "binding/card_library.hpp"
#include "cards/soft/soft_card.hpp"
#include "diagnosis/dp_diagnosis.hpp"
#include "diagnosis/rejected_read.hpp"
#include "output/request_format.hpp"
#include "rizuz/functions.hpp"
#include "rizuz/records.hpp"
#include "shared/names.hpp"
#include "shared/text.hpp"

namespace nuvhost {

namespace {

// A D block may end at diagnostic byte 98 at the latest.
constexpr std::uint32_t kMaxDiagBlock = 99;
constexpr std::size_t kDataCountByte = 13;

// The driver's messages kept from the run's output while it lives.
class HeldMessages {
public:
    HeldMessages(DriverInstance& host, bool held) : host_(host) { host_.HoldMessages(held); }
    ~HeldMessages() { host_.HoldMessages(false); }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

private:
    DriverInstance& host_;
};

class Session {
public:
    Session(DriverInstance& host, bool verbose, std::ostream& out, std::string indent, bool messagesShown = false)
        : host_(host), verbose_(verbose), out_(out), indent_(std::move(indent)), messagesShown_(messagesShown) {}

    // One request; its messages are shown when it did not go as it should
    // (unless `quiet`: a probe of the data count expects some reads to fail).
    // Verbose (--trace): the request first, then its card calls and messages as they happen, then its result.
    bool Request(std::uint32_t function, void* params, const char* what, bool quiet = false) {
        if (verbose_) out_ << indent_ << what << ": " << FunctionName(function) << " (" << function << ")\n";
        const std::int32_t result = host_.Call(function, params);
        const bool rejected = DiagReadRejected(result, host_.Messages());
        const bool ok = result == 0 && !rejected;
        const std::string rejectedNote = rejected ? "; " + std::string(kRejectedDiagRead) : "";
        if (verbose_) {
            out_ << indent_ << "  => " << FunctionName(function) << " (" << function << "): " << result << " "
                 << ResultName(result) << rejectedNote << "\n";
        } else if (!ok && !quiet) {
            out_ << indent_ << what << ": " << FunctionName(function) << " (" << function << ") " << result << " "
                 << ResultName(result) << rejectedNote << "\n";
            if (!messagesShown_) {
                for (const HostMessage& m : host_.Messages()) out_ << indent_ << "    " << MessageText(m) << "\n";
            }
        }
        return ok;
    }

    // Reads `count` diagnostic bytes of the slave from byte 0 on.
    bool ReadBlock(unsigned slave, std::uint32_t count, std::vector<std::uint8_t>& bytes, bool quiet = false) {
        char address[16];
        std::snprintf(address, sizeof address, "D%03u00", slave);
        rizuz::GateDefinition definition{};
        definition.address = address;
        definition.blockCount = static_cast<std::int32_t>(count);
        if (!Request(rizuz::kBlockParse, &definition, "define the D block", quiet)) return false;
        std::vector<std::uint8_t> value(1024, 0);
        rizuz::GateIo io{};
        io.address = address;
        io.locator = definition.locator;
        io.count = static_cast<std::int32_t>(count);
        io.value = value.data();
        if (!Request(rizuz::kBlockRead, &io, "read the D block", quiet)) return false;
        bytes.assign(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(count));
        return true;
    }

    // The most bytes a D block gets from the slave: the driver refuses a read
    // beyond the slave's data count, so a live card is asked by halving. The
    // refusals are expected: their messages are held back (--trace shows
    // them), and the read that follows shows its own.
    std::uint32_t ProbeReadable(unsigned slave) {
        const HeldMessages held(host_, !verbose_);
        std::uint32_t low = kStandardDiagnosisSize, high = kMaxDiagBlock;
        std::vector<std::uint8_t> ignored;
        while (low < high) {
            const std::uint32_t middle = (low + high + 1) / 2;
            if (ReadBlock(slave, middle, ignored, true)) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        return low;
    }

private:
    DriverInstance& host_;
    bool verbose_;
    std::ostream& out_;
    std::string indent_;
    bool messagesShown_;
};

// How many diagnostic bytes the slave's last answer carried (its data count),
// from the soft card's call log.
std::uint32_t AnsweredDataCount() {
    const auto& log = softcard::CallLog();
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (it->call == softcard::Call::GetMessage && it->result == 0 && it->received.size() > kDataCountByte) {
            return it->received[kDataCountByte];
        }
    }
    return 0;
}

}  // namespace

std::string CheckSlaveAddress(std::int64_t slave) {
    if (slave == 126)
        return "126 is the address a DP slave has before commissioning, not one a master exchanges data with";
    if (slave == 127) return "127 is the DP broadcast address, not a slave";
    if (slave < 0 || slave > static_cast<std::int64_t>(kHighestSlave)) return "DP slave addresses are 0 to 125";
    return {};
}

bool ReadAndDecode(DriverInstance& host, unsigned slave, bool verbose, std::ostream& out, const std::string& indent,
                   bool messagesShown, const SlaveDescription& description) {
    Session session(host, verbose, out, indent, messagesShown);
    // The standard diagnosis first; then all the bytes the slave has, as far as a D block reaches.
    std::vector<std::uint8_t> bytes;
    if (!session.ReadBlock(slave, kStandardDiagnosisSize, bytes)) return false;
    std::uint32_t dataCount = 0, readable = 0;
    if (CardIsSimulated()) {
        dataCount = AnsweredDataCount();
        readable = std::min(dataCount, kMaxDiagBlock);
    } else {
        readable = session.ProbeReadable(slave);
    }
    if (readable > kStandardDiagnosisSize && !session.ReadBlock(slave, readable, bytes)) return false;

    out << indent << "slave " << slave << ": " << bytes.size() << " diagnostic bytes: " << HexBytes(bytes) << "\n";
    for (const std::string& line : DecodeDpDiagnosis(bytes, dataCount, description))
        out << indent << "  " << line << "\n";
    if (!CardIsSimulated() && readable == kMaxDiagBlock) {
        out << indent << "  note: a D block reaches byte 98 at most; the slave may have more\n";
    }
    return true;
}

int DiagnoseSlave(DriverInstance& host, unsigned slave, bool verbose, std::ostream& out,
                  const SlaveDescription& description) {
    Session session(host, verbose, out, "");
    rizuz::DriverInfo info{};
    if (!session.Request(rizuz::kDriverInfo, &info, "driver information")) return 1;
    host.AllocateContext(info.contextSize);
    rizuz::InitParams params{};
    if (!session.Request(rizuz::kInitNuv, &params, "initialise")) return 1;
    // Start the card first, so its report stays apart from the diagnostic read.
    rizuz::GateIo unused{};
    if (!session.Request(rizuz::kCheckComm, &unused, "start the card")) return 1;
    return ReadAndDecode(host, slave, verbose, out, "", false, description) ? 0 : 1;
}

}  // namespace nuvhost
