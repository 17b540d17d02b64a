#include "commands/diag.hpp"

#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include "binding/card_library.hpp"
#include "binding/driver_instance.hpp"
#include "binding/driver_loader.hpp"
#include "commands/command.hpp"
#include "commands/setup.hpp"
#include "diagnosis/diagnosis_bytes.hpp"
#include "diagnosis/dp_diagnosis.hpp"
#include "diagnosis/slave_read.hpp"
#include "output/request_format.hpp"
#include "shared/text.hpp"

namespace nuvhost {

const char kDiagHelp[] =
    R"(usage: nuvhost diag SLAVE [--instance N] [--dir DIR] [--trace] [--driver PATH] [--card PATH]
       nuvhost diag --bytes "08 0C 00 01 5A 05 ..."

Initialises the driver, reads the diagnostic data of DP slave SLAVE (0 to 125)
from the card's DP master as a D block (functions 4 and 6), as many bytes as
the slave has up to byte 98, and decodes them: the station status bits that
are set (and whether the master or the slave set them), the master address,
the ident number, a verdict, the extended diagnosis block by block
(identifier-, device- and channel-related, DP-V1 status and alarm blocks),
and warnings for what does not add up.

  --bytes TEXT    decode these bytes instead, with no driver and no card: hex
                  bytes separated by blanks or commas ("08 0C 00"), 0x prefixes
                  allowed, or runs of byte pairs ("080C00")
  --instance N    the driver instance (default 1): names the init file RIZUZnn.INT
  --dir DIR       where the init file is looked for (default: the current folder)

exit status: 0 read and decoded, 1 the driver could not read them, 2 usage
error or text that is not hex bytes.
)";

int DecodeBytes(const std::string& text, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto bytes = ParseDiagnosisBytes(text, error);
    if (!bytes) {
        out.flush();
        err << "nuvhost: diag --bytes: " << error << "\n";
        return 2;
    }
    out << bytes->size() << " diagnostic bytes: " << HexBytes(*bytes) << "\n";
    for (const std::string& line : DecodeDpDiagnosis(*bytes)) out << "  " << line << "\n";
    return 0;
}

int DiagCommand(const CommandLine& line) {
    if (line.bytes) {
        if (!line.arguments.empty()) return UsageError("diag takes a slave address or --bytes, not both");
        return DecodeBytes(*line.bytes, std::cout, std::cerr);
    }
    if (line.arguments.size() != 1) {
        return UsageError(
            "diag takes one slave address" +
            (line.arguments.empty() ? "" : ", not " + std::to_string(line.arguments.size()) + " arguments"));
    }
    const auto slave = ParseInteger(line.arguments[0]);
    if (!slave) return UsageError("the slave address is a number 0 to 125, not '" + line.arguments[0] + "'");
    if (const std::string why = CheckSlaveAddress(*slave); !why.empty())
        return UsageError("slave " + line.arguments[0] + ": " + why);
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
    return DiagnoseSlave(host, static_cast<unsigned>(*slave), line.trace, std::cout);
}

}  // namespace nuvhost
