/*
 * Gathers what an archive command needs from the session into one ArchiveRequest. Common fills the
 * part both kinds of request share; FilesRequest and MembersRequest then add the names, from the
 * LEFT tags or from the archive window's. The request holds its own copies, so tags changed later
 * reach it only through RetakeFileNames.
 */
#include "drivers/archive_request.h"

#include "config/password_dialog.h"
#include "core/file_entry.h"
#include "core/tag_set.h"
#include "drivers/program_runner.h"
#include "platform/dos/dos_path.h"

namespace pl {
namespace {

// The LEFT window's cursor entry, also while the RIGHT window is current.
std::string LeftCursorName(const Session& s) {
  // The session's cursor belongs to the active window, so with RIGHT active the LEFT position has
  // to come from rememberedCursor.
  const int i = s.win.active == Side::Left ? s.win.cursor : s.left.rememberedCursor;
  return i >= 1 && i <= s.left.Count() ? EntryName(s.left.list[static_cast<size_t>(i - 1)]) : std::string();
}

ArchiveRequest Common(Session& s, uint8_t family) {
  ArchiveRequest r;
  r.family = family;
  r.leftDir = s.left.Directory();
  r.targetDir = TargetDirectory(s.right);
  r.leftCursorName = LeftCursorName(s);
  r.responseFile = s.runner.responseFile;
  return r;
}

}  // namespace

std::string ExtensionOf(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Cuts at the first dot where ExtensionOf cuts after the last: "A.B.C" gives "A" here and "C"
// there. Without a dot the whole name comes back.
std::string BaseNameOf(const std::string& name) {
  return name.substr(0, name.find('.'));
}

std::string JoinDos(const std::string& dir, const std::string& name) {
  return WithBackslash(dir) + name;
}

void RetakeFileNames(Session& s, ArchiveRequest& request) {
  request.names.clear();
  for (int i : TagSet::Files(s).Positions()) {
    const FileEntry& e = s.left.list[static_cast<size_t>(i - 1)];
    request.names.push_back({EntryName(e), e.DateTime()});
  }
}

ArchiveRequest FilesRequest(Session& s, ArchiveMode mode) {
  ArchiveRequest r = Common(s, s.config.Get(cfg::kHotSystem));
  r.mode = mode;
  RetakeFileNames(s, r);
  return r;
}

ArchiveRequest TaggedOrCursorRequest(Session& s, int cursor) {
  ArchiveRequest r = FilesRequest(s);
  // Positions count from 1, and an empty list has Count() 0, so no cursor value passes then and
  // the names stay empty.
  if (r.names.empty() && cursor >= 1 && cursor <= s.left.Count()) {
    const FileEntry& e = s.left.list[static_cast<size_t>(cursor - 1)];
    r.names.push_back({EntryName(e), e.DateTime()});
  }
  return r;
}

ArchiveRequest MembersRequest(Session& s, uint8_t family) {
  ArchiveRequest r = Common(s, family);
  r.from = NamesFrom::ShownArchive;
  r.shownArchive = s.archiveWindow.archivePath;
  for (const std::string& name : TagSet::Members(s).Names()) r.names.push_back({name, 0});
  return r;
}

std::string SettlePassword(Session& s, const ArchiveRequest& request) {
  // StoredOnly must return before CommandPassword, which may open the password dialog.
  if (request.password == PasswordUse::StoredOnly &&
      (!s.config.Get(cfg::kUsePassword) || s.config.Get(cfg::kPassword).empty()))
    return {};
  return CommandPassword(s);
}

}  // namespace pl
