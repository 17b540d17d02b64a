// The reports CI asked for, when a command ends in a usage, set-up or syntax
// error instead of a result: with --format json one JSON document on standard
// output that carries the errors, with --junit FILE a JUnit report whose test
// cases are the errors. A CI job then always finds the document it asked for,
// and the exit status stays 2. The human text still goes to standard error.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "commands/command_line.hpp"

namespace nuvhost {

struct ReportedError {
    std::string file;  // empty: the command line
    int line = 0;      // 0: the whole file
    std::string text;
};

// What the command line asks for (--format json, --junit FILE, read against
// the current folder now, before a command changes it); main calls it once.
void ExpectErrorReports(const CommandLine& line);

// The command wrote its own document: an error after it adds none.
void ErrorReportsWritten();

// Writes the documents asked for, once: `kind` is "usage", "setup" or "syntax".
void ReportErrors(const std::string& kind, std::vector<ReportedError> errors);

// The documents themselves.
void WriteErrorJson(const std::string& command, const std::string& kind, const std::vector<ReportedError>& errors,
                    std::ostream& out);
void WriteErrorJUnit(const std::string& command, const std::string& kind, const std::vector<ReportedError>& errors,
                     std::ostream& out);

}  // namespace nuvhost
