#include "catalogue/member_text.h"

#include <array>

#include "core/text_format.h"

namespace pl {
namespace {

// A number in two positions, as a Pascal Str(n:2) writes it (never cut).
std::string Two(int n) {
  return PadLeft(std::to_string(n), 2);
}

void ZeroBlanks(std::string& text, size_t count) {
  for (size_t i = 0; i < text.size() && i < count; ++i)
    if (text[i] == ' ') text[i] = '0';
}

constexpr std::array<const char*, 7> kZipMethods = {" - ST ", " - SH ", " - N1 ", " - N2 ",
                                                    " - N3 ", " - N4 ", " - IM "};
// The methods of today's ZIP tools, beyond those of the DOS era.
struct LaterMethod {
  uint16_t method;
  const char* name;
};
constexpr LaterMethod kLaterZipMethods[] = {{8, " - DF "},  {9, " - D6 "},  {12, " - BZ "}, {14, " - LZ "},
                                            {93, " - ZS "}, {95, " - XZ "}, {98, " - PP "}, {99, " - AE "}};
constexpr const char* kZipOtherMethod = " - ?? ";
constexpr const char* kLzhNoMethod = "          ";

}  // namespace

std::string FormatMemberDate(uint16_t dosDate) {
  // The year in two digits (year mod 100): 2026 shows as 26, as 1991 shows as 91.
  std::string text =
      Two((dosDate >> 5) & 0x0F) + "/" + Two(dosDate & 0x1F) + "/" + Two((80 + (dosDate >> 9)) % 100);
  ZeroBlanks(text, 8);
  return text;
}

std::string FormatMemberTime(uint16_t dosTime) {
  int hour = dosTime >> 11;
  const char* half = " a.m.";
  if (hour >= 12) {
    half = " p.m.";
    if (hour > 12) hour -= 12;
  }
  std::string text = Two(hour) + ":" + Two((dosTime >> 5) & 0x3F);
  ZeroBlanks(text, 5);
  return text + half;
}

std::string ZipMethodName(uint16_t method) {
  if (method < kZipMethods.size()) return kZipMethods[method];
  for (const LaterMethod& m : kLaterZipMethods)
    if (m.method == method) return m.name;
  return kZipOtherMethod;
}

std::string ArcMethodName(uint8_t method) {
  switch (method) {
    case 1:
    case 2:
      return " - ST ";
    case 3:
      return " - PA ";
    case 4:
      return " - SQ ";
    case 5:
    case 6:
    case 8:
      return " - CR ";
    case 9:
      return " - QU ";
    default:
      return " -PAK ";
  }
}

std::string MemberRow(const ArchiveTables& tables, int i) {
  const ArchiveKind kind = tables.Kind();
  const int width = kind == ArcKind ? 9 : 7;
  const uint32_t dateTime = tables.DateTime(i);
  std::string row = PadLeft(std::to_string(i), 3);
  row += "  ";
  row += PadRight(tables.Name(i), 12);
  row += "  ";
  row += FormatMemberDate(static_cast<uint16_t>(dateTime >> 16));
  row += "  ";
  row += FormatMemberTime(static_cast<uint16_t>(dateTime));
  // Three blanks before the unpacked size: with two-digit years the widest row (ARC) then fills the
  // 70 columns beside the archive window's tag column.
  row += "   ";
  // Sizes always fit their columns (in K, M or G when the digits do not), in 64 bits: a member of
  // 4 GiB and more shows its real size.
  row += FormatSize(tables.Unpacked(i), width);
  row += "  <";
  row += FormatSize(tables.Packed(i), width);
  row += ">";
  switch (kind) {
    case ZipKind:
      row += ZipMethodName(tables.Method(i));
      break;
    case ArcKind:
      row += ArcMethodName(static_cast<uint8_t>(tables.Method(i)));
      break;
    case LzhKind:
      row += kLzhNoMethod;
      break;
  }
  return row;
}

}  // namespace pl
