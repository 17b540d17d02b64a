// nuvhost diag: reads one DP slave's diagnostic data through the driver, as a
// D block (functions 4 and 6), and decodes the diagnosis in words
// (dp_diagnosis.hpp); or decodes bytes given on the command line.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "binding/driver_instance.hpp"

namespace nuvhost {

inline constexpr unsigned kHighestSlave = 125;  // 126 is the commissioning default, 127 broadcast

// Empty when `slave` is a DP slave a master can ask for its diagnosis; otherwise why not.
std::string CheckSlaveAddress(std::int64_t slave);

// 0 when the data were read, 1 when the driver could not read them.
// `verbose` prints every driver message, not only those of a failing request.
int Diagnose(DriverHost& host, unsigned slave, bool verbose, std::ostream& out);

// Reads and decodes the slave's diagnosis on a driver already initialised
// (a scenario's diag line, whose run prints the driver's messages itself:
// `messagesShown`). True when the bytes were read.
bool ReadAndDecode(DriverHost& host, unsigned slave, bool verbose, std::ostream& out, const std::string& indent,
                   bool messagesShown = false);

// "08 0C 00 ...": the bytes, or nothing with the reason in `error`.
std::optional<std::vector<std::uint8_t>> ParseDiagnosisBytes(const std::string& text, std::string& error);

// nuvhost diag --bytes: decodes without driver or card. 0, or 2 for text that is not hex bytes.
int DecodeBytes(const std::string& text, std::ostream& out, std::ostream& err);

}  // namespace nuvhost
