#include "commands/diag.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "binding/card_library.hpp"
#include "binding/driver_instance.hpp"
#include "binding/driver_loader.hpp"
#include "commands/command.hpp"
#include "commands/setup.hpp"
#include "diagnosis/diagnosis_bytes.hpp"
#include "diagnosis/dp_diagnosis.hpp"
#include "diagnosis/gsd_file.hpp"
#include "diagnosis/slave_read.hpp"
#include "output/request_format.hpp"
#include "shared/text.hpp"

namespace nuvhost {

const char kDiagHelp[] =
    R"(usage: nuvhost diag SLAVE [--gsd FILE [--modules LIST]] [--instance N]
                 [--dir DIR] [--trace] [--driver PATH] [--card PATH]
       nuvhost diag --bytes "08 0C 00 01 5A 05" [--gsd FILE [--modules LIST]]

Initialises the driver, reads the diagnostic data of DP slave SLAVE (0 to 125)
from the card's DP master as a D block (functions 4 and 6), as many bytes as
the slave has up to byte 98, and decodes them: the station status bits that
are set (and whether the master or the slave set them), the master address,
the ident number, a verdict, the extended diagnosis block by block
(identifier-, device- and channel-related, DP-V1 status and alarm blocks),
and warnings for what does not add up.

  --bytes TEXT     decode these bytes instead, with no driver and no card: hex
                   bytes separated by blanks or commas ("08 0C 00"), 0x
                   prefixes allowed, or runs of byte pairs ("080C00")
  --gsd FILE       the slave's GSD file: its station name and ident number
                   (a different ident number is warned about), and its
                   maker's texts for the device-related bits and for the
                   channel error types 16 to 31
  --modules LIST   the slave's modules in the order of its configuration, each
                   by its name in the GSD file or its place there (from 1),
                   separated by commas: --modules "DI 8x24V, AO 2x12 bit, 3"
  --instance N     the driver instance (default 1): names the init file
                   RIZUZnn.INT
  --dir DIR        where the init file is looked for (default: the current
                   folder)

Modules are numbered from 0 in the order of the configuration, as the
telegram numbers them (module 0 is a manual's module 1); DP-V1 slots as the
slave sent them.

exit status: 0 read and decoded; 1 the driver could not read them; 2 a usage
error, text that is not hex bytes, fewer than the six standard bytes, or a
GSD file that cannot be read.
)";

namespace {

// The GSD file and the modules of --modules; false after the error is reported.
bool DescribeSlave(const CommandLine& line, GsdFile& gsd, SlaveDescription& description, int& status) {
    if (!line.gsd) {
        if (!line.modules) return true;
        status = UsageError("--modules names modules of the slave's GSD file: give it with --gsd FILE");
        return false;
    }
    const std::string& file = *line.gsd;
    std::error_code failed;
    std::ifstream in(file, std::ios::binary);
    if (std::filesystem::is_directory(file, failed) || !in) {
        const std::string why = std::filesystem::is_directory(file, failed) ? "it is a folder"
                                : !std::filesystem::exists(file, failed)    ? "there is no such file"
                                                                            : "it cannot be opened";
        status = SetupError("cannot read GSD file " + file + ": " + why);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    GsdError error;
    auto read = ParseGsd(text.str(), error);
    if (!read) {
        std::cout.flush();
        std::cerr << file << ":" << error.line << ": error: " << error.why << "\n";
        std::cerr << file << ": the GSD file cannot be read; nothing was decoded\n";
        status = kUsageError;
        return false;
    }
    gsd = std::move(*read);
    description.gsd = &gsd;
    if (line.modules) {
        std::string why;
        const auto modules = ConfiguredModules(gsd, *line.modules, why);
        if (!modules) {
            status = UsageError("--modules: " + why);
            return false;
        }
        description.modules = *modules;
    }
    return true;
}

}  // namespace

int DecodeBytes(const std::string& text, std::ostream& out, std::ostream& err, const SlaveDescription& description) {
    std::string error;
    const auto bytes = ParseDiagnosisBytes(text, error);
    if (!bytes) {
        out.flush();
        err << "nuvhost: diag --bytes: " << error << "\n";
        return kUsageError;
    }
    out << bytes->size() << " diagnostic bytes: " << HexBytes(*bytes) << "\n";
    for (const std::string& line : DecodeDpDiagnosis(*bytes, 0, description)) out << "  " << line << "\n";
    if (bytes->size() < kStandardDiagnosisSize) {
        out.flush();
        err << "nuvhost: diag --bytes: " << bytes->size() << " byte" << (bytes->size() == 1 ? " is" : "s are")
            << " no DP diagnosis: a slave always sends at least the " << kStandardDiagnosisSize
            << " standard bytes (station status 1 to 3, master address, ident number)\n";
        return kUsageError;
    }
    return kAsExpected;
}

int DiagCommand(const CommandLine& line) {
    if (line.bytes && !line.arguments.empty()) return UsageError("diag takes a slave address or --bytes, not both");
    if (!line.bytes && line.arguments.size() != 1) {
        return UsageError(
            "diag takes one slave address" +
            (line.arguments.empty() ? "" : ", not " + std::to_string(line.arguments.size()) + " arguments"));
    }
    std::optional<std::int64_t> slave;
    if (!line.bytes) {
        slave = ParseInteger(line.arguments[0]);
        if (!slave) return UsageError("the slave address is a number 0 to 125, not '" + line.arguments[0] + "'");
        if (const std::string why = CheckSlaveAddress(*slave); !why.empty())
            return UsageError("slave " + line.arguments[0] + ": " + why);
    }
    // Read from the folder nuvhost was started in, before --dir is entered.
    GsdFile gsd;
    SlaveDescription description;
    int status = kAsExpected;
    if (!DescribeSlave(line, gsd, description, status)) return status;
    if (line.bytes) return DecodeBytes(*line.bytes, std::cout, std::cerr, description);

    std::string error;
    const auto driver = BindCardAndLoadDriver(line, error);
    if (!driver) return SetupError(error);
    if (line.dir && !EnterFolder(*line.dir, error)) return SetupError(error);
    std::cout << "nuvhost: driver " << driver->path << ", " << CardLibraryLabel() << "\n";
    const std::int32_t instance = line.instance.value_or(kDefaultInstance);
    if (const std::string bom = InitFileByteOrderMark(instance); !bom.empty()) std::cout << bom << "\n";
    // With --trace the driver's messages print as they come, between the card calls.
    DriverInstance host(driver->entry, instance,
                        line.trace ? std::function<void(const HostMessage&)>(
                                         [](const HostMessage& m) { std::cout << "    " << MessageText(m) << "\n"; })
                                   : nullptr);
    PowerOnAndTrace(line.trace);
    return DiagnoseSlave(host, static_cast<unsigned>(*slave), line.trace, std::cout, description);
}

}  // namespace nuvhost
