// Conversion (Alt-F10): each tagged LEFT archive is unpacked by its own archiver into a private
// scratch directory, and the target's archiver moves those files into a new archive in the RIGHT
// directory. A source is erased only when the new archive is there, is not the source, and holds
// every file the unpack left, as it was.
#include "batch/conversion.h"

#include <algorithm>
#include <string>
#include <vector>

#include "batch/archive_members.h"
#include "batch/batch_lines.h"
#include "batch/scratch.h"
#include "core/archive_system.h"
#include "core/messages.h"
#include "drivers/archive_systems.h"
#include "drivers/program_runner.h"
#include "platform/dos/dos_names.h"
#include "platform/text.h"
#include "windows/tagging.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

constexpr std::string_view kNotInPath = " not in DOS path...aborting...";
constexpr std::string_view kCannotExtract = "Cannot extract ";
constexpr std::string_view kCannotConvert = "Cannot convert ";
constexpr std::string_view kTemporaryIs = "Temporary directory is ";
constexpr std::string_view kResetting = "Resetting ";
constexpr std::string_view kResettingEnd = " date/time stamp.";
constexpr std::string_view kResetError = "ERROR in resetting date/time stamp for ";
constexpr std::string_view kDeleting = "Deleting ";
constexpr std::string_view kCannotRemove = "Unable to remove temp directory ";
constexpr std::string_view kNotConverted = "Not converted: ";
constexpr uint64_t k4GiB = uint64_t{1} << 32;

// The reader of an archive kind and the target that writes it.
ArchiveKind TargetKind(uint8_t target) {
  switch (target) {
    case kToZip:
      return ZipKind;
    case kToLzh:
      return LzhKind;
    default:
      return ArcKind;
  }
}

std::string LastHostPart(const std::string& host) {
  size_t cut = host.find_last_of('/');
  return cut == std::string::npos ? host : host.substr(cut + 1);
}

bool HasLowerCase(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

class Converter {
 public:
  Converter(Session& s, CompressCommand compress, uint8_t target)
      : s_(s), dos_(s.platform.dos), compress_(std::move(compress)), target_(target) {}

  void Run(int count);

 private:
  enum class Result { Converted, Failed, Skipped };
  Result One(int index);
  // A failure of one archive: said, counted, and the next one follows.
  Result Failure(const std::string& name, const std::string& reason);
  // A failure that stops the command (a directory that cannot be entered or made).
  Result Stop(const std::string& text);
  bool GoTo(const std::string& dir) { return EnterDirectory(dos_, dir); }
  std::optional<std::string> Verify(const std::string& newPath, const std::string& source,
                                    const std::vector<Dos::HostEntry>& unpacked, size_t sourceFiles,
                                    const std::string& work);
  bool RestoreArchiveTime(const std::string& path, uint16_t time, uint16_t date);
  void Line(std::string_view text) {
    DosWrite(s_, text);
    DosNewLine(s_);
  }

  Session& s_;
  Dos& dos_;
  CompressCommand compress_;
  uint8_t target_;
  std::string base_;
  std::string leftDir_, rightDir_;
  int converted_ = 0;
  bool aborted_ = false;
  std::vector<std::string> failed_;
};

Converter::Result Converter::Failure(const std::string& name, const std::string& reason) {
  const bool erase = s_.config.Get(cfg::kEraseConverted);
  DosNewLine(s_);
  Line(name + (erase ? " kept: " : " not converted: ") + reason);
  failed_.push_back(name);
  return Result::Failed;
}

Converter::Result Converter::Stop(const std::string& text) {
  DosNewLine(s_);
  DosWrite(s_, text + "\a");
  DosNewLine(s_);
  aborted_ = true;
  return Result::Failed;
}

void Converter::Run(int count) {
  DirectoryKeeper keeper(dos_);
  std::string problem;
  auto base = ScratchBase(s_, problem);
  DosWrite(s_, TargetTitle(target_));
  DosNewLine(s_);
  DosNewLine(s_);
  if (!base) {
    Stop(problem);
  } else {
    base_ = *base;
    leftDir_ = TargetDirectory(s_.left);
    rightDir_ = TargetDirectory(s_.right);
    const int n = std::min(count, s_.left.Count());
    for (int i = 1; i <= n && !aborted_; ++i) {
      aborted_ = EscapePressed(s_);
      if (aborted_) break;
      if (!IsTagged(s_, i)) continue;
      if (One(i) == Result::Converted) ++converted_;
    }
  }
  if (aborted_) {
    ShowAborted(s_);
    return;
  }
  if (!failed_.empty()) {
    DosNewLine(s_);
    std::string names;
    for (const std::string& f : failed_) names += (names.empty() ? "" : ", ") + f;
    Line(std::string(kNotConverted) + names);
  }
  // A failure is always shown: with the pause off the screen would close over it.
  if (s_.config.Get(cfg::kPauseAfterOps) || !failed_.empty()) ShowProcessedCount(s_, converted_);
}

Converter::Result Converter::One(int index) {
  const FileEntry& entry = s_.left.list[static_cast<size_t>(index - 1)];
  const std::string name = EntryName(entry);
  const std::string source = WithBackslash(leftDir_) + name;
  const uint8_t system = SystemForArchiveName(s_, name);

  MemberRead members = ReadSourceMembers(s_, system, source);
  const ProgramHolds inside = ProgramHoldsOf(members.kind);
  if ((system == kSfxCom || system == kSfxExe) && inside == ProgramHolds::None) {
    Line(std::string(kCannotExtract) + name);
    return Result::Skipped;
  }
  if (system == kNoSystem) {
    DosNewLine(s_);
    Line(std::string(kCannotConvert) + name);
    return Result::Skipped;
  }

  // The new archive's name: the name up to its first dot and the target's extension. A name that
  // is taken (the source itself, or another archive converted before) is never written over.
  const std::string newName = NewArchiveName(name, target_);
  std::string newPath = WithBackslash(rightDir_) + newName;
  SearchRec rec;
  const uint8_t anyFile = attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive;
  if (dos_.SameFile(source, newPath)) return Failure(name, "it would replace itself.");
  if (dos_.FindFirst(newPath, anyFile, rec) == 0) return Failure(name, newName + " exists in " + rightDir_ + ".");

  size_t sourceFiles = 0;
  for (const MemberStamp& m : members.members)
    if (!m.folder) ++sourceFiles;
  uint16_t sourceTime = entry.time, sourceDate = entry.date;
  FileHandle h;
  if (dos_.Open(source, openmode::kRead | openmode::kDenyNone, h) == 0) {
    dos_.GetFileTime(h, sourceTime, sourceDate);
    dos_.Close(h);
  }
  const std::string sourceHost = LastHostPart(dos_.HostPath(source).value_or(name));

  ScratchDirectory scratch(s_);
  if (int rc = scratch.Make(base_); rc != 0)
    return Stop("Cannot make a temporary directory in " + base_ + " (DOS error " + std::to_string(rc) + ").");
  const std::string& work = scratch.Path();
  const ConversionPlan plan =
      *PlanConversion(s_.config, compress_, target_, {system, inside, leftDir_, name, work, rightDir_});

  DosNewLine(s_);
  DosWrite(s_, std::string(kTemporaryIs) + work);
  DosNewLine(s_);
  DosNewLine(s_);
  if (!GoTo(plan.unpackDir)) return Stop("Cannot change to " + plan.unpackDir + ".");
  RunProgram(s_, plan.unpack.line);

  ScratchContents contents = ReadScratch(s_, work);
  std::optional<std::string> problem;
  bool compressed = false;
  if (!contents.links.empty()) {
    problem = "it unpacked a link (" + contents.links.front() + "), which is never followed.";
  } else if (contents.files.empty()) {
    problem = "nothing was unpacked.";
  } else if (target_ != kToZip) {
    for (const Dos::HostEntry& f : contents.files)
      if (f.size >= k4GiB) problem = f.hostName + " is 4 GiB or more, too large for " + std::string(TargetExtension(target_)) + ".";
  }
  if (!problem) {
    if (!GoTo(plan.compressDir)) return Stop("Cannot change to " + plan.compressDir + ".");
    DosNewLine(s_);
    RunProgram(s_, plan.compress.line);
    compressed = true;
    problem = Verify(newPath, source, contents.files, sourceFiles, work);
  }
  GoTo(leftDir_);
  if (int rc = scratch.Remove(); rc != 0) {
    DosNewLine(s_);
    DosWrite(s_, std::string(kCannotRemove) + work);
    DosNewLine(s_);
    WaitKey(s_, true);
    DosNewLine(s_);
  }
  if (problem) {
    // A new archive this run made that does not hold the source whole is not left to be taken for
    // it (its name was free before the run, so it is no one else's file).
    SearchRec made;
    if (compressed && dos_.FindFirst(newPath, anyFile, made) == 0 && !dos_.SameFile(newPath, source) &&
        dos_.Erase(newPath) == 0)
      *problem += " The incomplete " + newName + " was removed.";
    return Failure(name, *problem);
  }

  // The new archive carries the source's own (long) stem when that name is free.
  const size_t dot = sourceHost.find_last_of('.');
  std::string ext(TargetExtension(target_));
  if (HasLowerCase(sourceHost)) ext = LowerAscii(ext);
  const std::string hostName = (dot == std::string::npos || dot == 0 ? sourceHost : sourceHost.substr(0, dot)) + ext;
  if (dos_.RenameToHostName(newPath, hostName) == 0) {
    if (auto rightHost = dos_.HostPath(rightDir_)) {
      std::string dir = *rightHost;
      if (dir.empty() || dir.back() != '/') dir += '/';
      if (auto renamed = dos_.DosPathOfHost(dir + hostName)) newPath = *renamed;
    }
  }
  if (s_.config.Get(cfg::kMaintainTimeDate) && !RestoreArchiveTime(newPath, sourceTime, sourceDate)) aborted_ = true;

  if (s_.config.Get(cfg::kEraseConverted)) {
    DosWrite(s_, std::string(kDeleting) + source);
    DosNewLine(s_);
    DosNewLine(s_);
    if (int rc = dos_.Erase(source); rc != 0)
      Line(name + " could not be deleted (DOS error " + std::to_string(rc) + ").");
  }
  return Result::Converted;
}

// The new archive holds every file the unpack left, each once, by its name and size; their
// number is the source's file members'; and the scratch directory was emptied by the move.
std::optional<std::string> Converter::Verify(const std::string& newPath, const std::string& source,
                                             const std::vector<Dos::HostEntry>& unpacked, size_t sourceFiles,
                                             const std::string& work) {
  SearchRec rec;
  const uint8_t anyFile = attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive;
  if (dos_.FindFirst(newPath, anyFile, rec) != 0) return "the new archive was not written.";
  if (dos_.SameFile(newPath, source)) return "the new archive is the source itself.";
  std::vector<MemberStamp> members = ReadMemberStamps(s_, newPath, TargetKind(target_));
  std::vector<bool> used(members.size(), false);
  size_t stored = 0;
  for (const MemberStamp& m : members)
    if (!m.folder) ++stored;
  for (const Dos::HostEntry& f : unpacked) {
    bool found = false;
    for (size_t j = 0; j < members.size() && !found; ++j) {
      const MemberStamp& m = members[j];
      if (used[j] || m.folder || m.size != f.size) continue;
      const std::string storedName = UpperCase(m.storedName);
      if (storedName == UpperCase(f.hostName) || (!f.dosName.empty() && storedName == f.dosName))
        found = used[j] = true;
    }
    if (!found) return "the new archive does not hold " + f.hostName + " as it was unpacked.";
  }
  if (stored != unpacked.size()) return "the new archive holds " + std::to_string(stored) + " files, not " + std::to_string(unpacked.size()) + ".";
  if (unpacked.size() != sourceFiles)
    return std::to_string(unpacked.size()) + " of its " + std::to_string(sourceFiles) + " members were unpacked.";
  if (!ReadScratch(s_, work).Empty()) return "files were left in the temporary directory.";
  return std::nullopt;
}

bool Converter::RestoreArchiveTime(const std::string& path, uint16_t time, uint16_t date) {
  DosNewLine(s_);
  DosWrite(s_, std::string(kResetting) + path + std::string(kResettingEnd));
  DosNewLine(s_);
  DosNewLine(s_);
  FileHandle h;
  bool done = dos_.Open(path, openmode::kRead, h) == 0;
  if (done) {
    done = dos_.SetFileTime(h, time, date) == 0;
    if (dos_.Close(h) != 0) done = false;
  }
  if (!done) Line(std::string(kResetError) + path + "\a");
  return done;
}

// The present-flags of systems 0..5.
std::array<bool, 6> Present(const Session& s) {
  std::array<bool, 6> p{};
  for (uint8_t i = 0; i < p.size(); ++i) p[i] = ArchiverPresent(s, i);
  return p;
}

}  // namespace

void ConvertArchives(Session& s) {
  uint8_t target = s.config.Get(cfg::kConversionTarget);
  if (target > kToLzh) target = kToZip;
  auto compress = CompressCommandFor(target, Present(s));
  if (!compress) {
    DosWrite(s, MissingCompressText(target) + std::string(kNotInPath));
    WaitKey(s, false);
    return;
  }
  Converter(s, *compress, target).Run(s.left.Count());
}

void ConversionCommand(Session& s) {
  s.triggerEvent = kConversion;
  TagCursorIfNoneTagged(s, true);
  DosScreenBracket screen(s);
  ConvertArchives(s);
}

}  // namespace pl
