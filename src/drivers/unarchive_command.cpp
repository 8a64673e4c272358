#include "drivers/unarchive_command.h"

#include <string>

#include "catalogue/archive_window.h"
#include "formats/self_extraction.h"
#include "config/password_dialog.h"
#include "core/archive_system.h"
#include "core/messages.h"
#include "core/tag_set.h"
#include "drivers/archive_command.h"
#include "drivers/archive_systems.h"
#include "drivers/archive_request.h"
#include "drivers/family_common.h"
#include "drivers/external_programs.h"
#include "drivers/program_runner.h"
#include "platform/text.h"
#include "windows/tagging.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

// Whether a system unpacks files of this extension.
bool Suits(uint8_t system, std::string_view extension) {
  switch (system) {
    case kPkzip:
      return extension == "ZIP";
    case kPak:
      return extension != "ZIP";
    case kLharc:
      return extension == "LZH";
    case kPkpak:
    case kArca:
    case kArc:
      return extension == "ARC";
    default:
      return true;
  }
}

// The first tagged LEFT file, as a path; empty when none is tagged.
std::string FirstTaggedPath(Session& s) {
  const std::vector<std::string> names = TagSet::Files(s).Names();
  return names.empty() ? std::string() : JoinDos(s.left.Directory(), names.front());
}

// A self-extracting program (6, 7) is unpacked by the family of the archive it holds: an LZH one by
// LHARC, and an .EXE also a ZIP one by PKUNZIP and a PAK one by PAK. 8 when it holds none of them.
uint8_t SystemOfProgram(Session& s, uint8_t system, const std::string& program) {
  switch (ArchiveInProgram(s.platform.dos, program)) {
    case ProgramArchive::Lzh:
      return kLharc;
    case ProgramArchive::Zip:
      return system == kSfxExe ? kPkzip : kNoSystem;
    case ProgramArchive::Pak:
      return system == kSfxExe ? kPak : kNoSystem;
    case ProgramArchive::None:
      break;
  }
  return kNoSystem;
}

}  // namespace

void UntagForeignArchives(Session& s, uint8_t system) {
  TagSet tags = TagSet::Files(s);
  for (int i : tags.Positions())
    if (!Suits(system, s.left.list[static_cast<size_t>(i - 1)].Extension())) tags.Untag(i);
}

ArchiveRequest UnarchiveRequest(Session& s) {
  return s.archiveWindow.Open() ? MembersRequest(s, ArchiveWindowSystem(s)) : FilesRequest(s);
}

OpResult UnarchiveCommand(Session& s, ArchiveRequest request) {
  s.triggerEvent = kDecompress;
  InLeftDirectory inLeft(s);
  const bool fromWindow = request.from == NamesFrom::ShownArchive;
  TagSet tags = TagSet::Files(s);
  if (!fromWindow) {
    if (s.config.Get(cfg::kAutoUnarchive)) request.family = SystemForTaggedFile(s, false);
    if (tags.Count() != 0) UntagForeignArchives(s, request.family);
  }
  if (request.family == kSfxCom || request.family == kSfxExe)
    request.family = SystemOfProgram(s, request.family, fromWindow ? request.shownArchive : FirstTaggedPath(s));
  // Nothing left to unpack, or no family that unpacks it: said, rather than doing nothing at all.
  // The archive shown was read by us; only its family's program is missing.
  const FamilyBuilders* family = BuildersOf(request.family);
  if (fromWindow && !family) {
    ShowMessage(s, msg::kArchiverNotInPath);
    return {};
  }
  if (!fromWindow && (tags.Count() == 0 || !family)) {
    UntagAll(s);
    ShowMessage(s, msg::kIncompatibleUnarchive);
    return {};
  }
  if (!fromWindow) RetakeFileNames(s, request);
  OpResult r = family->unarchive(s, request);
  ActivateCurrentFrame(s);
  return r;
}

RunPlan SelfExtractorPlan(const ConfigRecord& config, const ArchiveRequest& request, const std::string& password) {
  RunPlan plan;
  plan.form = RunForm::SelfExtractors;
  plan.throughInterpreter = false;
  plan.pause = config.Get(cfg::kPauseAfterOps);
  plan.workingDir = request.targetDir;
  plan.result.rereadRight = true;
  for (const RequestName& n : request.names) {
    const std::string extension = UpperCase(ExtensionOf(n.name));
    if (extension != "COM" && extension != "EXE") continue;
    // The password reaches the program's command line only.
    plan.runs.push_back({JoinDos(request.leftDir, n.name) + (password.empty() ? "" : std::string(kPasswordSwitch) + password),
                         n.name});
  }
  return plan;
}

OpResult RunSelfExtractors(Session& s, ArchiveRequest request) {
  // The password is settled before the plain screen shows: only a stored one is used.
  request.password = PasswordUse::StoredOnly;
  const std::string password = SettlePassword(s, request);
  OpResult r = RunPlanned(s, SelfExtractorPlan(s.config, request, password));
  ActivateCurrentFrame(s);
  return r;
}

}  // namespace pl
