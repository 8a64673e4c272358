/*
 * Keeps the settings as one 1130-byte block and reads or writes each field in place, at the offset
 * its descriptor gives. MakeDefaults builds the shipped block, both for the frame embedded in the
 * program and for DefaultConfigBytes. A default-constructed ConfigRecord starts as a copy of the
 * embedded block, so its setters change that copy and not the frame. Strings carry a length byte
 * and are cut to their field's capacity on writing and on reading.
 */
#include "core/config_record.h"

#include <algorithm>

#include "formats/le_bytes.h"

namespace pl {
namespace {

using Bytes = ConfigRecord::Bytes;

constexpr void PutString(Bytes& b, StringField f, std::string_view text) {
  size_t n = std::min<size_t>(text.size(), f.capacity);
  b[f.offset] = static_cast<uint8_t>(n);
  for (size_t i = 0; i < n; ++i) b[f.offset + 1 + i] = static_cast<uint8_t>(text[i]);
}

constexpr void PutWord(Bytes& b, WordField f, uint16_t v) {
  PutLe16(b.data() + f.offset, v);
}

// The flag byte follows the 12 characters, so an entry takes 1 + 12 + 1 = 14 bytes. Only the first
// mask of a table starts active.
constexpr void PutMasks(Bytes& b, MaskTableField t, const std::string_view (&masks)[6]) {
  for (int i = 0; i < 6; ++i) {
    PutString(b, StringField{static_cast<uint16_t>(t.offset + 14 * i), 12}, masks[i]);
    b[t.offset + 14 * i + 13] = (i == 0) ? 1 : 0;
  }
}

constexpr Bytes MakeDefaults() {
  // Zero-filling matters: a field not set below starts as off, 0 or an empty string, among them
  // the archiver-present flags, the password and the start paths.
  Bytes b{};
  // 5,000 files and members: a DOS PC had room for 350 and 80, a Linux machine has room for far more,
  // and smaller limits would hide most of a home directory or of any real ZIP.
  PutWord(b, cfg::kFileLimitInUse, cfg::kDefaultListLimit);
  PutWord(b, cfg::kArchiveLimitInUse, cfg::kDefaultListLimit);
  PutWord(b, cfg::kFileLimit, cfg::kDefaultListLimit);
  PutWord(b, cfg::kArchiveLimit, cfg::kDefaultListLimit);
  b[cfg::kHotSystem.offset] = 1;
  b[cfg::kConversionTarget.offset] = 1;
  b[19] = 1;  // reserved
  PutString(b, cfg::kZipMethod, "-ex");
  PutString(b, cfg::kZipAttrMask, "-Jhsr");
  PutString(b, cfg::kZipHiddenSystem, "-Whs");
  b[cfg::kUpdateDate.offset] = 1;
  b[cfg::kLharcUpdate113.offset] = 1;
  b[cfg::kAutoUnarchive.offset] = 1;
  // A single character in a byte field, with no length byte before it.
  b[cfg::kExtractionOrder.offset] = 'n';
  b[cfg::kMaintainTimeDate.offset] = 1;
  PutString(b, cfg::kZipDate, "010180");
  PutString(b, cfg::kProgramName, "PL44");
  PutString(b, cfg::kScannerName, "SCAN.EXE");
  b[cfg::kConfirmOverwrite.offset] = 1;
  PutString(b, cfg::kDriveList, "CDEF");
  PutString(b, cfg::kTagDate, "01-01-80");
  b[cfg::kPauseAfterOps.offset] = 1;
  b[484] = 1;  // reserved
  b[cfg::kSortAscending.offset] = 1;
  b[cfg::kSortType.offset] = 1;
  PutString(b, cfg::kLeftMask, "*.*");
  PutString(b, cfg::kRightMask, "*.*");
  PutString(b, cfg::kEditorName, "QEDIT.EXE");
  PutString(b, cfg::kListerName, "LIST.COM");
  b[cfg::kTreeLevelMode.offset] = 1;
  b[cfg::kBeeps.offset] = 1;
  b[869] = 1;  // reserved: 01 01, then seven 00
  b[870] = 1;
  b[cfg::kTagChar.offset] = 0x04;
  b[cfg::kMemberTagChar.offset] = 0x04;
  constexpr uint8_t menu[8] = {0x0E, 0x0E, 0x03, 0x4F, 0x0E, 0x0F, 0x00, 0x00};
  for (int i = 0; i < 8; ++i) b[cfg::kMenuColours.offset + i] = menu[i];
  constexpr std::string_view left[6] = {"*.*", "*.PAS", "*.BAT", "*.TXT", "*.WKS", "*.PAS"};
  constexpr std::string_view right[6] = {"*.*", "*.ARC", "*.PAK", "*.ZIP", "*.SAV", "*.IDX"};
  PutMasks(b, cfg::kLeftMasks, left);
  PutMasks(b, cfg::kRightMasks, right);
  constexpr uint8_t colour[36] = {0x71, 0x4F, 0x0C, 0x70, 0x70, 0x79, 0x70, 0x1F, 0x71, 0x70, 0x70, 0x4F,
                                  0x1F, 0x4F, 0x1F, 0x1F, 0x74, 0x4F, 0x4F, 0x1F, 0x1F, 0x0E, 0x5F, 0x5F,
                                  0x5F, 0x1F, 0x1F, 0x1E, 0x1F, 0x4F, 0x1E, 0x1F, 0x1E, 0x4F, 0x4F, 0x4E};
  constexpr uint8_t mono[36] = {0x0F, 0x0F, 0x0F, 0x07, 0x07, 0x0F, 0x07, 0x70, 0x0F, 0x07, 0x07, 0x70,
                                0x70, 0x70, 0x07, 0x07, 0x0F, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
                                0x07, 0x0F, 0x07, 0x07, 0x0F, 0x07, 0x70, 0x07, 0x07, 0x0F, 0x07, 0x0F};
  // Both tables share one index: entry 25, the dialog text, is 0x1F in colour and 0x0F in mono.
  // The mono table ends at 1094 + 36 = 1130, the last byte of the block.
  for (int i = 0; i < 36; ++i) {
    b[cfg::kColourTable.offset + i] = colour[i];
    b[cfg::kMonoColourTable.offset + i] = mono[i];
  }
  return b;
}

}  // namespace

// The settings in the program's initialised data. It is not const, so it stays a block of data in
// the program file that a save can overwrite; the marker and words around it are written here only.
EmbeddedConfigFrame g_programConfigFrame = {
    {6, 'm', 'a', 'r', 'k', 'e', 'r'},
    {0x99, 0x99},
    MakeDefaults(),
    {0x88, 0x88},
};

const EmbeddedConfigFrame& ProgramConfigFrame() {
  return g_programConfigFrame;
}

// Computed afresh, so it gives the shipped values even when the embedded block holds saved
// settings.
ConfigRecord::Bytes DefaultConfigBytes() {
  return MakeDefaults();
}

ConfigRecord::ConfigRecord() : bytes_(g_programConfigFrame.block) {}

FlagField ArchiverPresentField(int system) {
  // Stored order: PKUNZIP (1), ARC (4), PKUNPAK (0), PAK (2), ARCE (3), LHARC (5).
  constexpr uint16_t kOffsetOfSystem[6] = {14, 12, 15, 16, 13, 17};
  // The index is the system code, the value its flag's offset: ARC (4) gives 13. Codes outside
  // 0..5 are clamped, so 9 is taken as LHARC and gives 17.
  return FlagField{kOffsetOfSystem[std::clamp(system, 0, 5)]};
}

uint16_t ConfigRecord::Get(WordField f) const {
  // The word fields lie at odd offsets, so they are reached through a byte pointer; a uint16_t
  // pointer into the block could be misaligned.
  return Le16(bytes_.data() + f.offset);
}

void ConfigRecord::Set(WordField f, uint16_t v) {
  PutLe16(bytes_.data() + f.offset, v);
}

std::string ConfigRecord::Get(StringField f) const {
  // A length byte of 200 in a 12-character field yields 12 characters, so the read stays inside
  // the field.
  size_t n = std::min<size_t>(bytes_[f.offset], f.capacity);
  return std::string(reinterpret_cast<const char*>(&bytes_[f.offset + 1]), n);
}

// Bytes behind a shorter new text keep their old content: "A.B" over "QEDIT.EXE" leaves "IT.EXE"
// behind it. Get does not return them, but operator== compares them.
void ConfigRecord::Set(StringField f, std::string_view text) {
  size_t n = std::min<size_t>(text.size(), f.capacity);
  bytes_[f.offset] = static_cast<uint8_t>(n);
  std::copy_n(text.begin(), n, bytes_.begin() + f.offset + 1);
}

std::array<uint8_t, 8> ConfigRecord::MenuColours() const {
  std::array<uint8_t, 8> out{};
  std::copy_n(bytes_.begin() + cfg::kMenuColours.offset, 8, out.begin());
  return out;
}

MaskEntry ConfigRecord::Mask(MaskTableField table, int entry) const {
  // Entries count from 1 and are not checked, so the caller must pass 1..6. Entry 6 of the left
  // table starts at 890 + 70 = 960 and ends at 973, just before the right table.
  uint16_t off = static_cast<uint16_t>(table.offset + 14 * (entry - 1));
  return MaskEntry{Get(StringField{off, 12}), bytes_[off + 13] != 0};
}

void ConfigRecord::SetMask(MaskTableField table, int entry, const MaskEntry& value) {
  uint16_t off = static_cast<uint16_t>(table.offset + 14 * (entry - 1));
  Set(StringField{off, 12}, value.mask);
  // The text reaches off + 12 at most, so a mask of full length leaves this flag byte alone.
  bytes_[off + 13] = value.active ? 1 : 0;
}

}  // namespace pl
