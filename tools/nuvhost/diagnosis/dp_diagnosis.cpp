#include "diagnosis/dp_diagnosis.hpp"

#include "diagnosis/dp_ext_diagnosis.hpp"
#include "shared/text.hpp"

namespace nuvhost {

namespace {

enum class Setter { Slave, Master, SlaveOrMaster, Reserved, AlwaysOne };

struct StatusBit {
    const char* meaning;
    Setter setter;
};

// The three station status bytes as the DP standard defines them. The master
// sets four bits itself and may set Ext_Diag_Overflow; the slave sends the rest.
constexpr StatusBit kStationStatus[3][8] = {
    {
        {"Station_Non_Existent: the slave does not answer", Setter::Master},
        {"Station_Not_Ready: the slave is not ready for data exchange", Setter::Slave},
        {"Cfg_Fault: the configuration the master sent does not match the slave", Setter::Slave},
        {"Ext_Diag: extended diagnostic data follow", Setter::Slave},
        {"Not_Supported: the slave does not support a requested function", Setter::Slave},
        {"Invalid_Slave_Response: the slave's answer was not valid", Setter::Master},
        {"Prm_Fault: wrong parameters (ident number or the like)", Setter::Slave},
        {"Master_Lock: another master (byte 3) has parameterised the slave", Setter::Master},
    },
    {
        {"Prm_Req: the slave must be parameterised again", Setter::Slave},
        {"Stat_Diag: static diagnosis: the slave's data are not valid; the master fetches diagnosis until it clears",
         Setter::Slave},
        {"always 1", Setter::AlwaysOne},
        {"WD_On: the response watchdog is on", Setter::Slave},
        {"Freeze_Mode: the slave has received the freeze command", Setter::Slave},
        {"Sync_Mode: the slave has received the sync command", Setter::Slave},
        {"reserved", Setter::Reserved},
        {"Deactivated: the master has taken the slave out of its cyclic processing", Setter::Master},
    },
    {
        {"reserved", Setter::Reserved},
        {"reserved", Setter::Reserved},
        {"reserved", Setter::Reserved},
        {"reserved", Setter::Reserved},
        {"reserved", Setter::Reserved},
        {"reserved", Setter::Reserved},
        {"reserved", Setter::Reserved},
        {"Ext_Diag_Overflow: there is more diagnosis than these bytes hold", Setter::SlaveOrMaster},
    },
};

constexpr const char* kSetBy[] = {"  (set by the slave)", "  (set by the master)",
                                  "  (set by the slave, or by the master when the slave sent more than it takes)",
                                  "  (reserved: should be 0)", ""};

bool Bit(std::span<const std::uint8_t> bytes, std::size_t byte, unsigned bit) {
    return byte < bytes.size() && ((unsigned{bytes[byte]} >> bit) & 1u) != 0;
}

// Station status: the set bits explained, the clear ones listed.
void StationStatus(std::span<const std::uint8_t> bytes, std::vector<std::string>& lines) {
    for (std::size_t status = 0; status < 3 && status < bytes.size(); ++status) {
        lines.push_back("byte " + std::to_string(status) + "  station status " + std::to_string(status + 1) + " = " +
                        Hex(bytes[status], 2));
        std::vector<unsigned> clear;
        for (unsigned bit = 0; bit < 8; ++bit) {
            const StatusBit& meaning = kStationStatus[status][bit];
            if (!Bit(bytes, status, bit)) {
                clear.push_back(bit);
                continue;
            }
            lines.push_back("      bit " + std::to_string(bit) + "  " + meaning.meaning +
                            kSetBy[static_cast<int>(meaning.setter)]);
        }
        if (clear.size() == 8) {
            lines.push_back("      no bit set");
        } else if (!clear.empty()) {
            lines.push_back("      clear: bit" + std::string(clear.size() == 1 ? " " : "s ") + NumberRanges(clear));
        }
    }
}

// What a DP master makes of the station status, the gravest first.
std::string Verdict(std::span<const std::uint8_t> bytes, const ExtendedDiagnosis& extended) {
    if (bytes.size() < kStandardDiagnosisSize) {
        return "none: a DP slave always sends the " + std::to_string(kStandardDiagnosisSize) +
               " standard bytes, and these are " + std::to_string(bytes.size());
    }
    if (Bit(bytes, 0, 0)) return "not reachable: the slave does not answer";
    if (Bit(bytes, 0, 5)) return "not reachable: the slave's answers are not valid";
    if (Bit(bytes, 1, 7)) return "not in data exchange: the master has deactivated the slave";
    if (Bit(bytes, 0, 7)) {
        const std::string other = bytes[3] == 255 ? "another master" : "master " + std::to_string(bytes[3]);
        return "locked by another master: " + other +
               " has parameterised the slave; it must let go of it before this master can exchange data with it";
    }
    std::vector<std::string> needs;
    if (Bit(bytes, 0, 6)) needs.push_back("its parameters are wrong");
    if (Bit(bytes, 0, 2)) needs.push_back("its configuration does not match");
    if (Bit(bytes, 1, 0)) needs.push_back("it asks to be parameterised");
    if (!needs.empty()) {
        if (Bit(bytes, 0, 1)) needs.push_back("it is not ready");
        std::string text = "needs parameters or configuration: ";
        for (std::size_t i = 0; i < needs.size(); ++i) text += (i == 0 ? "" : "; ") + needs[i];
        return text;
    }
    if (Bit(bytes, 0, 1)) return "not ready for data exchange yet (Station_Not_Ready): the master keeps asking";
    if (Bit(bytes, 1, 1)) {
        return "not ready: its data are not valid yet (Stat_Diag, static diagnosis): the master fetches diagnosis "
               "until it clears";
    }
    if (Bit(bytes, 0, 3) || extended.namesModuleOrChannel) return "ready for data exchange, with diagnosis";
    if (extended.hasDeviceData)
        return "ready for data exchange, without diagnosis; the device-related data are a status";
    return "ready for data exchange, without diagnosis";
}

// Which numbering the module and slot numbers of the extended diagnosis use.
std::string Numbering(const ExtendedDiagnosis& extended, const SlaveDescription& slave) {
    std::string text;
    if (extended.numbersModules) {
        text = std::string("modules count from 0 in the order of ") +
               (slave.modules.empty() ? "the configuration" : "--modules") + " (module 0 is a manual's module 1)";
    }
    if (extended.numbersSlots) text += std::string(text.empty() ? "" : "; ") + "slots as the slave sent them";
    return text.empty() ? text : "numbering: " + text;
}

// The ident number, and whose it is by the GSD file.
std::string IdentNumber(std::span<const std::uint8_t> bytes, const SlaveDescription& slave,
                        std::vector<std::string>& warnings) {
    const auto ident = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    std::string line = "bytes 4-5  ident number = " + Hex(ident, 4);
    if (slave.gsd == nullptr) return line;
    const GsdFile& gsd = *slave.gsd;
    const std::string station = gsd.StationName().empty() ? "a station without a name" : gsd.StationName();
    if (!gsd.identNumber) return line + " (the GSD, " + station + ", gives none)";
    // A slave that does not answer sent nothing: the bytes are the master's.
    if (*gsd.identNumber == ident || Bit(bytes, 0, 0)) return line + " (GSD: " + station + ")";
    warnings.push_back("the GSD file describes ident number " + Hex(*gsd.identNumber, 4) + " (" + station +
                       "), the slave sends " + Hex(ident, 4) + ": a wrong GSD file, or the wrong slave");
    return line + ", but the GSD is for " + Hex(*gsd.identNumber, 4) + " (" + station + ")";
}

}  // namespace

std::vector<std::string> DecodeDpDiagnosis(std::span<const std::uint8_t> bytes, std::size_t dataCount,
                                           const SlaveDescription& slave) {
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
    StationStatus(bytes, lines);
    if (bytes.size() > 3) {
        const unsigned master = bytes[3];
        lines.push_back("byte 3  master address = " + std::to_string(master) +
                        (master == 255 ? " (not parameterised by any master)" : ""));
    }
    if (bytes.size() >= kStandardDiagnosisSize) lines.push_back(IdentNumber(bytes, slave, warnings));

    ExtendedDiagnosis extended;
    if (bytes.size() > kStandardDiagnosisSize) {
        extended = DecodeExtendedDiagnosis(bytes.subspan(kStandardDiagnosisSize), kStandardDiagnosisSize, slave);
    }
    lines.push_back("verdict: " + Verdict(bytes, extended));

    if (bytes.size() > kStandardDiagnosisSize) {
        lines.push_back("extended diagnosis, bytes " + std::to_string(kStandardDiagnosisSize) + "-" +
                        std::to_string(bytes.size() - 1) + ":");
        if (const std::string numbering = Numbering(extended, slave); !numbering.empty())
            lines.push_back("  " + numbering);
        for (const std::string& line : extended.lines) lines.push_back("  " + line);
    } else if (bytes.size() == kStandardDiagnosisSize) {
        lines.push_back("no extended diagnosis");
    }

    if (bytes.size() > 1 && !Bit(bytes, 1, 2)) {
        warnings.push_back(
            "station status 2 bit 2 is clear, but a DP slave always sends it set: "
            "these may not be DP diagnostic bytes");
    }
    std::vector<std::string> reserved;
    if (Bit(bytes, 1, 6)) reserved.push_back("station status 2 bit 6");
    for (unsigned bit = 0; bit < 7; ++bit) {
        if (Bit(bytes, 2, bit)) reserved.push_back("station status 3 bit " + std::to_string(bit));
    }
    for (const std::string& r : reserved) warnings.push_back(r + " is reserved, but set");
    const std::size_t extendedBytes = bytes.size() > kStandardDiagnosisSize ? bytes.size() - kStandardDiagnosisSize : 0;
    if (Bit(bytes, 0, 3) && extendedBytes == 0 && bytes.size() == kStandardDiagnosisSize)
        warnings.push_back("Ext_Diag is set, but no extended data follow");
    // Device-related data may be a status message without Ext_Diag; module and channel diagnoses need it.
    if (bytes.size() > 0 && !Bit(bytes, 0, 3) && extended.namesModuleOrChannel) {
        warnings.push_back("the extended data name modules or channels with a diagnosis, but Ext_Diag is clear");
    }
    if (Bit(bytes, 2, 7)) {
        warnings.push_back(
            "Ext_Diag_Overflow: there was more diagnosis than these bytes hold (more than the slave could send, or "
            "than the master could take); the data are incomplete");
    }
    for (const std::string& w : extended.warnings) warnings.push_back(w);
    if (extended.malformed > 0) {
        warnings.push_back(std::to_string(extended.malformed) + " malformed extended block" +
                           (extended.malformed == 1 ? "" : "s") + " (see above)");
    }
    if (bytes.size() > kMaxDpDiagnosisSize) {
        warnings.push_back("a DP slave sends at most " + std::to_string(kMaxDpDiagnosisSize) +
                           " diagnostic bytes, not " + std::to_string(bytes.size()));
    }
    if (dataCount > bytes.size()) {
        warnings.push_back("the slave has " + std::to_string(dataCount) + " diagnostic bytes; bytes " +
                           std::to_string(bytes.size()) + "-" + std::to_string(dataCount - 1) +
                           " were not read (a D block reaches byte 98 at most)");
    }
    for (const std::string& w : warnings) lines.push_back("warning: " + w);
    return lines;
}

}  // namespace nuvhost
