// Which card library the driver's eleven card calls reach: nuvhost's built-in
// soft card, or the library named with --card (a plant PC's real one, say).
//
// Linux: nuvhost exports the eleven calls to the driver and forwards them to
// the soft card linked into it or to the shared object at PATH.
// Windows: the driver imports them from CIF95DLL.dll; nuvhost loads that DLL
// before the driver (the one at PATH, or the one the loader finds), so the
// driver binds to that same module, and nuvhost reaches the soft card's
// control API in it only when it is there (delay-loaded).
//
// A card library without the soft card's control API is live: nothing can be
// put into it, failed on demand or traced, and scenarios may not try.
#pragma once

#include <cstdint>
#include <string>

#include "rizuz/card_reason.hpp"

namespace nuvhost {

struct CardLibrary {
    std::string path;                        // as loaded; "built in" for the soft card linked into nuvhost
    bool simulated = true;                   // the soft card's control API is there
    CardLibraryReasonCall reason = nullptr;  // the library's reasons in words, when it exports them
};

// Binds the card calls to the library at `path` before the driver is loaded;
// an empty path keeps the built-in soft card. False with the reason in `error`.
bool BindCardLibrary(const std::string& path, std::string& error);

const CardLibrary& CardLibraryInUse();
inline bool CardIsSimulated() { return CardLibraryInUse().simulated; }

// "card library built in (soft card, simulated)" for the header lines.
std::string CardLibraryLabel();

// The card library's newest reason in words and its sequence number
// (rizuz/card_reason.hpp); 0 and "" from a library that gives none.
std::uint32_t CardReasonSequence();
std::string CardReasonText();

}  // namespace nuvhost
