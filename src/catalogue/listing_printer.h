// The printed listing of the loaded archive or of a file window, on the first printer.
#pragma once

#include <string>
#include <string_view>

#include "core/session.h"

namespace pl {

// Lines of a printed page: four header lines, at most 50 entry lines, the empty lines that fill the
// page, and the "Page #" line, which ends in a form feed.
inline constexpr int kPageLines = 57;
inline constexpr int kEntriesPerPage = 50;

// True when the printer can take a listing (PL44_PRINTER set and reachable).
bool PrinterReady(Session& s);

// The listing of members 1..count of the loaded archive, or with `directoryMode` of entries 1..count
// of the current file window, headed "Pelicrate directory listing for " and `title`. Prints nothing
// (and says nothing) when the printer is not ready.
void PrintListing(Session& s, std::string_view title, int count, bool directoryMode);

// The text PrintListing sends: pages of kPageLines lines with CR LF line ends.
std::string ListingText(Session& s, std::string_view title, int count, bool directoryMode);

}  // namespace pl
