// One DP slave's diagnostic data read through the driver, as a D block
// (functions 4 and 6), as many bytes as the slave has, and decoded in words
// (dp_diagnosis.hpp): for nuvhost diag and for a scenario's diag line.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "binding/driver_instance.hpp"
#include "diagnosis/gsd_file.hpp"

namespace nuvhost {

inline constexpr unsigned kHighestSlave = 125;  // 126 is the commissioning default, 127 broadcast

// Empty when `slave` is a DP slave a master can ask for its diagnosis; otherwise why not.
std::string CheckSlaveAddress(std::int64_t slave);

// Initialises the driver, starts the card and reads and decodes the slave's
// diagnosis. 0 when the data were read, 1 when the driver could not read them.
// `verbose` prints every driver message, not only those of a failing request;
// `description` is the slave's GSD file and configured modules, when given.
int DiagnoseSlave(DriverInstance& host, unsigned slave, bool verbose, std::ostream& out,
                  const SlaveDescription& description = {});

// Reads and decodes the slave's diagnosis on a driver already initialised
// (a scenario's diag line, whose run prints the driver's messages itself:
// `messagesShown`). True when the bytes were read.
bool ReadAndDecode(DriverInstance& host, unsigned slave, bool verbose, std::ostream& out, const std::string& indent,
                   bool messagesShown = false, const SlaveDescription& description = {});

}  // namespace nuvhost
