#include "catalogue/listing_printer.h"

#include <algorithm>
#include <cstdio>

#include "catalogue/member_text.h"
#include "core/text_format.h"
#include "windows/display.h"

namespace pl {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFormFeed = "\f";
constexpr std::string_view kListingFor = "Pelicrate directory listing for ";
constexpr std::string_view kListed = "Listed ";
constexpr std::string_view kPageNumber = "Page #";
// The entry lines and the empty lines after them fill the page between its four header lines and
// its "Page #" line.
constexpr int kBodyLines = kPageLines - 5;

// Today in the pictures "mm-dd-yyyy" and "hh:mm:te": the time on the 12-hour clock, "am" or "pm"
// for "te".
std::string DateLine(const LocalTime& now) {
  int hour = now.hour % 12;
  if (hour == 0) hour = 12;
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d  %02d:%02d:%s", now.month, now.day, now.year, hour,
                now.minute, now.hour < 12 ? "am" : "pm");
  return text;
}

}  // namespace

bool PrinterReady(Session& s) {
  return s.platform.printer.Ready();
}

std::string ListingText(Session& s, std::string_view title, int count, bool directoryMode) {
  const std::string dateLine = DateLine(s.platform.clock.Now());
  std::string out;
  int page = 0, onPage = 0;
  auto header = [&] {
    out += kLineEnd;
    out += kListingFor;
    out += title;
    out += kLineEnd;
    out += kListed;
    out += dateLine;
    out += kLineEnd;
    out += kLineEnd;
    onPage = 0;
  };
  auto footer = [&] {
    for (int i = onPage; i < kBodyLines; ++i) out += kLineEnd;
    out += kPageNumber;
    out += std::to_string(++page);
    out += kFormFeed;
  };
  header();
  for (int j = 1; j <= count; ++j) {
    if (directoryMode) {
      out += PadLeft(std::to_string(j), 3);
      out += "  ";
      out += FormatEntryRow(s, s.Current().list, j);
    } else {
      out += MemberRow(s.archive, j);
    }
    out += kLineEnd;
    ++onPage;
    if (onPage == kEntriesPerPage || j == count) {
      footer();
      if (j < count) header();
    }
  }
  // An empty list still gives a whole page, so the printer is left at the top of a sheet.
  if (count <= 0) footer();
  return out;
}

void PrintListing(Session& s, std::string_view title, int count, bool directoryMode) {
  if (!PrinterReady(s)) return;
  count = std::min(count, directoryMode ? s.CurrentCount() : s.archive.Count());
  s.platform.printer.Print(ListingText(s, title, count, directoryMode));
}

}  // namespace pl
