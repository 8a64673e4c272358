/*
 * Decides whether settings values have an acceptable form, and names the first thing wrong with a
 * whole settings block. The block check tests raw bytes first (string lengths, mask slots, flags),
 * then the codes, and last puts the stored program names through the same predicates that callers
 * can use on a single value. Nothing here changes a setting or keeps state between calls.
 */
#include "core/setting_checks.h"

#include <array>

#include "platform/dos/dos_names.h"

namespace pl {
namespace {

// A blank separates the scanner's own switches ("SCAN.EXE /A"); a redirection or a quote would
// change what its command line does.
bool CommandSafe(unsigned char c) {
  return c >= 0x20 && c != 0x7F && c != '<' && c != '>' && c != '|' && c != '"';
}

struct NamedString {
  StringField field;
  std::string_view name;
};
// Each name completes the message "the ... is too long"; both start paths share one. A string
// field without a row here is not covered by the length check.
constexpr NamedString kStrings[] = {
    {cfg::kZipMethod, "ZIP method"},        {cfg::kZipAttrMask, "ZIP attribute mask"},
    {cfg::kZipHiddenSystem, "ZIP switch"},  {cfg::kZipDate, "ZIP date"},
    {cfg::kPassword, "password"},           {cfg::kTempDirectory, "temporary directory"},
    {cfg::kProgramName, "program name"},    {cfg::kSearchTarget, "search target"},
    {cfg::kScannerName, "scanner name"},    {cfg::kDriveList, "drive list"},
    {cfg::kHotArchivePath, "hot archive"},  {cfg::kTagDate, "tag date"},
    {cfg::kStartPathLeft, "start path"},    {cfg::kStartPathRight, "start path"},
    {cfg::kLeftDrive, "LEFT drive"},        {cfg::kRightDrive, "RIGHT drive"},
    {cfg::kLeftMask, "LEFT mask"},          {cfg::kRightMask, "RIGHT mask"},
    {cfg::kLeftPath, "LEFT path"},          {cfg::kRightPath, "RIGHT path"},
    {cfg::kEditorName, "editor name"},      {cfg::kListerName, "lister name"},
};

constexpr FlagField kFlags[] = {
    cfg::kTallScreen,      cfg::kSavedInProgram,   cfg::kFreshenMove,     cfg::kUpdateMove,
    cfg::kRetainDate,      cfg::kUpdateDate,       cfg::kFileComments,    cfg::kZipFileComment,
    cfg::kEraseConverted,  cfg::kLharcUpdate113,   cfg::kAutoUnarchive,   cfg::kZipPaths,
    cfg::kUnzipPaths,      cfg::kRecursiveZip,     cfg::kPakAddRemarks,   cfg::kPakIncludeSubdirs,
    cfg::kPakPathRestore,  cfg::kMaintainTimeDate, cfg::kUsePassword,     cfg::kTimeDateReset,
    cfg::kImplodeOnly,     cfg::kAuthenticate,     cfg::kVolumeLabel,     cfg::kKeepTags,
    cfg::kConfirmOverwrite, cfg::kForceMono,       cfg::kHotArchiveOn,    cfg::kPauseAfterOps,
    cfg::kSortAscending,   cfg::kTreeLevelMode,    cfg::kBeeps,           cfg::kIncludeHidden,
    cfg::kCgaSnow,
};

// The highest code each coded byte may hold: HotSystem 0..5 (8, none, before the archivers were
// looked for), the conversion target 0..3, the sort type 0..5.
bool CodesInRange(const ConfigRecord& c) {
  uint8_t system = c.Get(cfg::kHotSystem);
  return (system <= 5 || system == 8) && c.Get(cfg::kConversionTarget) <= 3 && c.Get(cfg::kSortType) <= 5;
}

}  // namespace

bool IsProgramFileName(std::string_view name) {
  return name.empty() || IsValidDosName(name);
}

bool IsProgramStem(std::string_view name) {
  // The dot is ruled out separately, so "PL44.EXE" fails here whatever the name check says.
  return name.find('.') == std::string_view::npos && IsValidDosName(name);
}

// Tests characters, not path syntax: "SCAN.EXE /A" passes, while an empty text or one starting
// with a blank fails.
bool IsProgramPath(std::string_view path) {
  if (path.empty() || path.front() == ' ') return false;
  for (unsigned char c : path)
    if (!CommandSafe(c)) return false;
  return true;
}

bool IsDriveList(std::string_view letters) {
  std::array<bool, 26> seen{};
  for (char c : letters) {
    // The range test comes first, so the index stays within 0..25. "ACA" fails at its second A,
    // whose slot 0 is already set; a lower-case letter fails too, and an empty list passes.
    if (c < 'A' || c > 'Z' || seen[static_cast<size_t>(c - 'A')]) return false;
    seen[static_cast<size_t>(c - 'A')] = true;
  }
  return true;
}

std::string SettingsBlockProblem(const ConfigRecord& block) {
  const ConfigRecord::Bytes& raw = block.Raw();
  // The byte at a field's offset holds the string's length. It is checked here, before the Get
  // calls further down read the program names out of the same block.
  for (const NamedString& s : kStrings)
    if (raw[s.field.offset] > s.field.capacity) return "the " + std::string(s.name) + " is too long";
  for (MaskTableField table : {cfg::kLeftMasks, cfg::kRightMasks}) {
    for (int i = 0; i < 6; ++i) {
      // Each table has six slots of 14 bytes, the first byte at most 12 and the last 0 or 1. For i
      // = 2 the slot starts 28 bytes into the table and its last byte is 41 bytes in.
      size_t at = table.offset + 14 * static_cast<size_t>(i);
      if (raw[at] > 12 || raw[at + 13] > 1) return "a mask table is damaged";
    }
  }
  for (FlagField f : kFlags)
    if (raw[f.offset] > 1) return "an option is neither on nor off";
  for (int system = 0; system <= 5; ++system)
    if (raw[ArchiverPresentField(system).offset] > 1) return "an option is neither on nor off";
  if (!CodesInRange(block)) return "an archive system or sort code is unknown";
  if (!IsProgramFileName(block.Get(cfg::kEditorName)) || !IsProgramFileName(block.Get(cfg::kListerName)))
    return "the editor or lister name is no DOS file name";
  if (!IsProgramStem(block.Get(cfg::kProgramName))) return "the program name is no DOS name";
  if (!IsProgramPath(block.Get(cfg::kScannerName))) return "the scanner name is no DOS path";
  return {};
}

}  // namespace pl
