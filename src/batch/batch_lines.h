// The command lines of conversion and the virus scan, as pure functions of their inputs: which
// archiver unpacks a source into the scratch directory, which one packs the scratch directory into
// the new archive, and the scanner's line. No line is ever cut.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/config_record.h"
#include "drivers/run_plan.h"

namespace pl {

// The conversion targets by their ConversionTarget code.
enum ConversionTargetCode : uint8_t { kToArc = 0, kToZip = 1, kToPak = 2, kToLzh = 3 };

// ".ARC", ".ZIP", ".PAK", ".LZH" (".ZIP" for a code out of range, the default target).
std::string_view TargetExtension(uint8_t target);
// "Converting to .ARC files." and the others.
std::string TargetTitle(uint8_t target);

// The new archive's name for a source of that (8.3) name: its name up to the first dot and the
// target's extension ("README." gives "README.ZIP").
std::string NewArchiveName(std::string_view sourceName, uint8_t target);

// The archive inside a self-extracting program, by the reader that found its members.
enum class ProgramHolds : uint8_t { None, Zip, Arc, Lzh };

// The unpack line of a source archive at `source` whose system is `system` (0..7), run in the
// scratch directory `work`, which the archivers of systems 0 to 5 take as the current directory; a
// self-extracting program gets `work` as its target, blank-separated for a ZIP or ARC/PAK inside,
// after "/e" for an LZH inside. Nothing for system 8, or a program in which no reader found members.
std::optional<std::string> UnpackLine(uint8_t system, std::string_view source, std::string_view work,
                                      ProgramHolds inside);

// The program that packs for a target, the first present in the order of the table; `arca` when it
// is ARCA, whose line ends in " /D" (move the files).
struct CompressCommand {
  std::string command;
  bool arca = false;
};
// `present`: the archiver-present flags of systems 0..5.
std::optional<CompressCommand> CompressCommandFor(uint8_t target, const std::array<bool, 6>& present);
// The programs named when none is present: "PAK.EXE", "LHARC.EXE", "PKZIP.EXE", or for ARC the three
// texts "ARC.EXE ,", "ARCA.COM, " and "PKPAK.EXE" one after the other.
std::string MissingCompressText(uint8_t target);

// The switches of the compress line: for ZIP the method text, then " -o " (or " -k "), " -c ", " -z "
// as they are on, one blank after a method when none is; empty for the other targets.
std::string ConversionSwitches(const ConfigRecord& config, uint8_t target);

// The compress line, run in the RIGHT directory: the command, the switches, the new archive's name
// (without a path), a blank and the scratch directory's files ("W\*.*"); " /D" after it for ARCA.
std::string CompressLine(const CompressCommand& compress, std::string_view switches, std::string_view newName,
                         std::string_view work);

// The scanner's line: the scanner setting (its program and any switches), a blank and the scratch
// directory.
std::string ScanLine(std::string_view scanner, std::string_view work);

// One archive of a conversion or a scan, as its plan needs it.
struct BatchSource {
  uint8_t system = 8;  // SystemForArchiveName of its name
  ProgramHolds inside = ProgramHolds::None;
  std::string leftDir;   // the LEFT directory (a backslash only at a root)
  std::string name;      // its 8.3 name
  std::string work;      // the scratch directory made for it
  std::string rightDir;  // the RIGHT directory
};

// One archive's conversion as a value: the unpack run (its `name` the source) in the scratch
// directory, then the compress run (its `made` the new archive) in the RIGHT directory. Nothing
// when the source has no unpack line.
struct ConversionPlan {
  PlannedRun unpack;
  std::string unpackDir;
  PlannedRun compress;
  std::string compressDir;
  std::string newName;
};
std::optional<ConversionPlan> PlanConversion(const ConfigRecord& config, const CompressCommand& compress,
                                             uint8_t target, const BatchSource& source);

// One archive's scan: the unpack run in the scratch directory, then the scanner's run in the start
// directory.
struct ScanPlan {
  PlannedRun unpack;
  std::string unpackDir;
  PlannedRun scan;
  std::string scanDir;
};
std::optional<ScanPlan> PlanScan(const ConfigRecord& config, const BatchSource& source, const std::string& startDir);

}  // namespace pl
