/*
 * Turns settings and archive facts into the exact command lines that conversion and scanning run,
 * without touching a disk or starting a program. Two tables drive it: one gives each target its
 * extension and texts, the other its packers in order of preference. The plan functions join the
 * pieces, pairing each line with the directory it must run in. That pairing matters, because some
 * lines name a file without its path or unpack into whatever directory is current.
 */
#include "batch/batch_lines.h"

#include "core/archive_system.h"
#include "core/dir_window.h"

namespace pl {
namespace {

struct TargetRow {
  std::string_view extension;
  std::string_view title;
  std::string_view missing;
};
// Indexed directly by the target code, so the row order must match ConversionTargetCode.
constexpr TargetRow kTargets[] = {
    {".ARC", "Converting to .ARC files.", "ARC.EXE ,ARCA.COM, PKPAK.EXE"},
    {".ZIP", "Converting to .ZIP files.", "PKZIP.EXE"},
    {".PAK", "Converting to .PAK files.", "PAK.EXE"},
    {".LZH", "Converting to .LZH files.", "LHARC.EXE"},
};

const TargetRow& Row(uint8_t target) {
  return kTargets[target <= kToLzh ? target : static_cast<uint8_t>(kToZip)];
}

// The compress command of each target, first present wins; ARC has three.
struct CompressRow {
  uint8_t target;
  uint8_t system;
  std::string_view command;
  bool arca;
};
// Row order is the preference within a target: with both ARC and ARCA present but not PKPAK, the
// ARC target gets "ARC m ".
constexpr CompressRow kCompressRows[] = {
    {kToPak, kPak, "PAK m ", false},      {kToLzh, kLharc, "LHARC m /n ", false},
    {kToZip, kPkzip, "PKZIP -mu ", false}, {kToArc, kPkpak, "PKPAK -mu ", false},
    {kToArc, kArc, "ARC m ", false},       {kToArc, kArca, "ARCA ", true},
};

// The unpack command of each archiver family, followed by the source's path.
constexpr std::string_view kUnpackCommands[] = {
    "PKUNPAK -x ",  // PKPAK/PKUNPAK
    "PKUNZIP ",     // PKZIP/PKUNZIP
    "PAK e ",       // PAK
    "ARCE ",        // ARCA/ARCE
    "ARC x ",       // ARC
    "LHARC x /n ",  // LHARC
};

}  // namespace

std::string_view TargetExtension(uint8_t target) {
  return Row(target).extension;
}

std::string TargetTitle(uint8_t target) {
  return std::string(Row(target).title);
}

std::string NewArchiveName(std::string_view sourceName, uint8_t target) {
  // With no dot, find gives npos and substr keeps the whole name, so "README" also becomes
  // "README.ZIP".
  return std::string(sourceName.substr(0, sourceName.find('.'))) + std::string(TargetExtension(target));
}

std::optional<std::string> UnpackLine(uint8_t system, std::string_view source, std::string_view work,
                                      ProgramHolds inside) {
  // The system code is the table index, so the table must keep the order of the codes. The work
  // directory is not in this line; the caller has to enter it first.
  if (system <= kLharc) return std::string(kUnpackCommands[system]) + std::string(source);
  // The directory follows "/e" with no blank between them: "C:\A.COM /eC:\W".
  if (system == kSfxCom && inside == ProgramHolds::Lzh) return std::string(source) + " /e" + std::string(work);
  if (system == kSfxExe) {
    switch (inside) {
      case ProgramHolds::Zip:
      case ProgramHolds::Arc:
        return std::string(source) + " " + std::string(work);
      case ProgramHolds::Lzh:
        return std::string(source) + " /e" + std::string(work);
      case ProgramHolds::None:
        break;
    }
  }
  // PlanConversion passes this empty result on, and the converter dereferences its plan untested,
  // so it must turn such sources away beforehand.
  return std::nullopt;
}

std::optional<CompressCommand> CompressCommandFor(uint8_t target, const std::array<bool, 6>& present) {
  for (const CompressRow& r : kCompressRows)
    if (r.target == target && present[r.system]) return CompressCommand{std::string(r.command), r.arca};
  return std::nullopt;
}

std::string MissingCompressText(uint8_t target) {
  return std::string(Row(target).missing);
}

std::string ConversionSwitches(const ConfigRecord& config, uint8_t target) {
  if (target != kToZip) return {};
  std::string sw = config.Get(cfg::kZipMethod);
  bool any = false;
  // Updating the date wins over retaining it when both are on, so the two switches never appear
  // together.
  if (config.Get(cfg::kUpdateDate)) {
    sw += " -o ";
    any = true;
  } else if (config.Get(cfg::kRetainDate)) {
    sw += " -k ";
    any = true;
  }
  if (config.Get(cfg::kFileComments)) {
    sw += " -c ";
    any = true;
  }
  if (config.Get(cfg::kZipFileComment)) {
    sw += " -z ";
    any = true;
  }
  // The archive name is appended directly after the switches, so a method "-ex" alone needs this
  // blank. An empty method needs none, as the command already ends in one.
  if (!any && !sw.empty()) sw += ' ';
  return sw;
}

std::string CompressLine(const CompressCommand& compress, std::string_view switches, std::string_view newName,
                         std::string_view work) {
  std::string line = compress.command + std::string(switches) + std::string(newName) + " " + WithBackslash(work) + "*.*";
  if (compress.arca) line += " /D";
  return line;
}

std::string ScanLine(std::string_view scanner, std::string_view work) {
  return std::string(scanner) + " " + std::string(work);
}

std::optional<ConversionPlan> PlanConversion(const ConfigRecord& config, const CompressCommand& compress,
                                             uint8_t target, const BatchSource& source) {
  const std::string path = WithBackslash(source.leftDir) + source.name;
  auto unpack = UnpackLine(source.system, path, source.work, source.inside);
  if (!unpack) return std::nullopt;
  ConversionPlan plan;
  plan.newName = NewArchiveName(source.name, target);
  plan.unpack = {*unpack, path, {}, {}};
  plan.unpackDir = source.work;
  // The line carries the bare archive name while the run records its full path; they agree only
  // when the run starts in the RIGHT directory.
  plan.compress = {CompressLine(compress, ConversionSwitches(config, target), plan.newName, source.work), {},
                   WithBackslash(source.rightDir) + plan.newName, path};
  plan.compressDir = source.rightDir;
  return plan;
}

std::optional<ScanPlan> PlanScan(const ConfigRecord& config, const BatchSource& source, const std::string& startDir) {
  const std::string path = WithBackslash(source.leftDir) + source.name;
  auto unpack = UnpackLine(source.system, path, source.work, source.inside);
  if (!unpack) return std::nullopt;
  ScanPlan plan;
  plan.unpack = {*unpack, path, {}, {}};
  plan.unpackDir = source.work;
  // The scan run records the source archive's path, although its line names the scratch directory
  // that is scanned.
  plan.scan = {ScanLine(config.Get(cfg::kScannerName), source.work), path, {}, {}};
  plan.scanDir = startDir;
  return plan;
}

}  // namespace pl
