// A DP slave's GSD file, the text file its maker ships with it, read for
// what a diagnosis needs: the station's name and ident number, its modules
// (Module = "name" ... EndModule), and the maker's own texts for the
// device-related diagnosis (Unit_Diag_Bit, Unit_Diag_Not_Bit, Unit_Diag_Area)
// and for manufacturer-specific channel error types (Channel_Diag). Keys the
// diagnosis does not use are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvhost {

struct GsdModule {
    std::string name;
    int line = 0;
    std::map<unsigned, std::string> channelDiag;  // Channel_Diag inside the module: this module's error types
};

// Unit_Diag_Area = FIRST-LAST with its Value(n) lines: a field of bits whose value has a text.
struct GsdValueArea {
    unsigned firstBit = 0;
    unsigned lastBit = 0;
    std::map<unsigned, std::string> values;
    int line = 0;
};

struct GsdFile {
    std::string vendor;                              // Vendor_Name
    std::string model;                               // Model_Name
    std::optional<std::uint16_t> identNumber;        // Ident_Number
    std::vector<GsdModule> modules;                  // in the order of the file
    std::map<unsigned, std::string> channelDiag;     // Channel_Diag outside modules: every module
    std::map<unsigned, std::string> unitDiagBit;     // Unit_Diag_Bit(n): bit n of the device-related data is set
    std::map<unsigned, std::string> unitDiagNotBit;  // Unit_Diag_Not_Bit(n): bit n is clear
    std::vector<GsdValueArea> unitDiagAreas;

    // "Vendor Model", or whichever of them the file gives.
    std::string StationName() const;
};

struct GsdError {
    int line = 0;  // the line of the file the error is at
    std::string why;
};

// The GSD in `text`, or nothing with the first error and its line.
std::optional<GsdFile> ParseGsd(std::string_view text, GsdError& error);

// What is known about a slave beyond its telegram: its GSD, and the modules
// it is configured with (indexes into the GSD's modules, in the order of the
// configuration; empty when not given).
struct SlaveDescription {
    const GsdFile* gsd = nullptr;
    std::vector<std::size_t> modules;
};

// --modules "8 DI, 4 AO, 2": each item a module's name as the GSD writes it
// (case aside; in double quotes when it holds a comma) or its place among the
// GSD's modules, counted from 1. Nothing, with the reason, for an item that
// names no module of the GSD.
std::optional<std::vector<std::size_t>> ConfiguredModules(const GsdFile& gsd, std::string_view list,
                                                          std::string& error);

}  // namespace nuvhost
