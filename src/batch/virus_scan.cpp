// The virus scan of archives (Ctrl-F4): each archive is unpacked into a private scratch directory
// of its own, the scanner is run over it, and the directory goes again. The scanner's exit status
// is its answer (0 clean, 1 a virus found, anything else: not scanned), so a scan that could not
// look (no signature database) is never counted as a clean one.
#include "batch/virus_scan.h"

#include "batch/archive_members.h"
#include "batch/batch_lines.h"
#include "batch/scratch.h"
#include "core/archive_system.h"
#include "core/messages.h"
#include "drivers/archive_systems.h"
#include "drivers/program_runner.h"
#include "windows/tagging.h"

namespace pl {
namespace {

constexpr std::string_view kTemporaryIs = "Temporary directory is ";
constexpr std::string_view kUncompressing = "Uncompressing ";
constexpr std::string_view kForScan = " for SCAN";
constexpr std::string_view kScanning = "Scanning files...";
constexpr std::string_view kSkipping = "Skipping ";
constexpr std::string_view kCannotRemove = "Unable to remove temporary directory ";
constexpr std::string_view kAnyKey = "Any key continues...";
constexpr std::string_view kNothingFound = "No compressed files found to process...any key continues";
constexpr std::string_view kScanned = "SCANNED ";
constexpr std::string_view kScannedEnd = " compressed file(s)";
constexpr std::string_view kScannedClose = "...any key continues.";

// Holds the state of one scan command. Run picks the entries and One handles a single archive,
// reporting back through its Result, the two counters and failed_.
class Scanner {
 public:
  explicit Scanner(Session& s) : s_(s), dos_(s.platform.dos) {}
  void Run(int taggedCount, int entryCount, const std::string& cursorName);

 private:
  // What became of one entry.
  enum class Result { NoArchive, Done, Failed };
  Result One(const std::string& name);
  bool GoTo(const std::string& dir) { return EnterDirectory(dos_, dir); }
  void Line(std::string_view text) {
    DosWrite(s_, text);
    DosNewLine(s_);
  }

  Session& s_;
  Dos& dos_;
  std::string base_, leftDir_, startDir_;
  // Archives fully unpacked and answered by the scanner with status 0 or 1, so infected ones count
  // too.
  int scanned_ = 0;
  int notScanned_ = 0;
  // Set when a scratch directory cannot be made, entered or removed. It ends the loop over the
  // tagged files, as the next archive would need the same base.
  bool failed_ = false;
};

// Unpacks one archive into its own scratch directory, runs the scanner over it, judges the outcome
// and removes the directory. On the early returns the destructor of `scratch` does the removal.
Scanner::Result Scanner::One(const std::string& name) {
  const std::string source = WithBackslash(leftDir_) + name;
  const uint8_t system = SystemForArchiveName(s_, name);
  // Read before the archive test, because a self-extracting name counts as an archive only when
  // the program really holds one.
  MemberRead members = ReadSourceMembers(s_, system, source);
  const ProgramHolds inside = ProgramHoldsOf(members.kind);
  if (system == kNoSystem || ((system == kSfxCom || system == kSfxExe) && inside == ProgramHolds::None))
    return Result::NoArchive;
  // Folder members are left out because CountFilesBelow counts regular files only; the two numbers
  // are compared after the scan.
  int sourceFiles = 0;
  for (const MemberStamp& m : members.members)
    if (!m.folder) ++sourceFiles;

  ScratchDirectory scratch(s_);
  if (int rc = scratch.Make(base_); rc != 0) {
    Line("Cannot make a temporary directory in " + base_ + " (DOS error " + std::to_string(rc) + ").");
    failed_ = true;
    return Result::Failed;
  }
  const std::string& work = scratch.Path();
  const ScanPlan plan = *PlanScan(s_.config, {system, inside, leftDir_, name, work, {}}, startDir_);
  Line(std::string(kTemporaryIs) + work);
  Line(std::string(kUncompressing) + name + std::string(kForScan));
  if (!GoTo(plan.unpackDir)) {
    Line("Cannot change to " + plan.unpackDir + ".");
    failed_ = true;
    return Result::Failed;
  }
  const bool started = RunProgram(s_, plan.unpack.line) == 0;
  // Counted before the scanner runs, so the figure shows what the unpacking alone produced.
  const int unpacked = CountFilesBelow(s_, work);
  DosNewLine(s_);
  DosWrite(s_, kScanning);
  DosNewLine(s_);
  DosNewLine(s_);

  // The scanner runs in the start directory, on what the directory holds, even after a failed unpack.
  GoTo(plan.scanDir);
  // The starting value is neither 0 nor 1, so if no exit status is stored the archive is reported
  // as not scanned instead of clean.
  int status = -1;
  RunProgramForStatus(s_, plan.scan.line, status);
  DosNewLine(s_);

  Result result = Result::Done;
  // The order matters: an unpacker that did not run makes the scanner's answer meaningless, and a
  // bad scanner status outweighs the member count. The count check keeps a status of 0 from
  // passing for a full scan: with 10 file members and 9 files unpacked, the archive is reported as
  // NOT fully scanned.
  if (!started) {
    result = Result::NoArchive;
  } else if (status != 0 && status != 1) {
    Line(name + " was not scanned.");
    ++notScanned_;
  } else if (unpacked < sourceFiles) {
    Line(name + ": " + std::to_string(unpacked) + " of " + std::to_string(sourceFiles) +
         " members unpacked, NOT fully scanned");
  } else {
    if (status == 1) Line("A VIRUS WAS FOUND in " + name + " (the scanner names the file above).");
    ++scanned_;
  }
  // Nothing of the archive outlasts its scan; only our own directory is emptied.
  if (!EmptyDirectory(s_, work) || scratch.Remove() != 0) {
    DosNewLine(s_);
    DosWrite(s_, std::string(kCannotRemove) + work);
    DosNewLine(s_);
    DosNewLine(s_);
    DosWrite(s_, kAnyKey);
    WaitKey(s_, false);
    failed_ = true;
  }
  return result;
}

// Works through the tagged entries, or the cursor entry when none is tagged, and closes with a
// summary that waits for a key.
void Scanner::Run(int taggedCount, int entryCount, const std::string& cursorName) {
  DirectoryKeeper keeper(dos_);
  DosScreenBracket screen(s_);
  leftDir_ = TargetDirectory(s_.left);
  startDir_ = s_.startDir;
  std::string problem;
  auto base = ScratchBase(s_, problem);
  if (!base) {
    Line(problem);
    DosNewLine(s_);
    DosWrite(s_, kAnyKey);
    WaitKey(s_, false);
  } else {
    base_ = *base;
    if (taggedCount == 0) {
      if (!cursorName.empty()) One(cursorName);
    } else {
      // The caller's count is capped by the list's real length, since the loop indexes the list
      // directly. Entries are numbered from 1, the list from 0.
      const int n = std::min(entryCount, s_.left.Count());
      for (int i = 1; i <= n && !failed_; ++i) {
        if (!IsTagged(s_, i)) continue;
        const std::string name = EntryName(s_.left.list[static_cast<size_t>(i - 1)]);
        // NoArchive also covers an archive whose unpacker did not run, so both are shown as
        // skipped.
        if (One(name) == Result::NoArchive) {
          DosWrite(s_, std::string(kSkipping) + name);
          DosNewLine(s_);
          DosNewLine(s_);
        }
      }
    }
  }
  DosNewLine(s_);
  if (scanned_ == 0 && notScanned_ == 0) {
    DosWrite(s_, kNothingFound);
  } else {
    // With three archives scanned and one not, the line reads "SCANNED 3 compressed file(s), not
    // scanned: 1...any key continues."
    std::string text = std::string(kScanned) + std::to_string(scanned_) + std::string(kScannedEnd);
    if (notScanned_ > 0) text += ", not scanned: " + std::to_string(notScanned_);
    DosWrite(s_, text + std::string(kScannedClose));
  }
  WaitKey(s_, false);
}

}  // namespace

// A new Scanner for each command starts the counters and failed_ afresh.
void ScanArchives(Session& s, int taggedCount, int entryCount, const std::string& cursorName) {
  Scanner(s).Run(taggedCount, entryCount, cursorName);
}

}  // namespace pl
