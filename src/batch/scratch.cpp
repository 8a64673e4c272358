/*
 * Provides the private working directories in which archives are unpacked, and the means to
 * inspect and clear them. ScratchBase settles where they go. ScratchDirectory::Make then sweeps
 * out what dead processes left in that base and makes a directory named after the running process,
 * whose path the object holds until Remove succeeds. ReadScratch and CountFilesBelow tell a caller
 * what a program left inside. Failures come back as return values, and nothing here writes to the
 * screen.
 */
#include "batch/scratch.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"

namespace pl {
namespace {

// A directory that cannot be listed counts as 0, as does one without a DOS name, since the path
// below is built from DOS names. Links are of another kind than Directory, so they are neither
// counted nor entered. The depth limit ends the recursion 64 levels below the start.
int CountBelow(Session& s, const std::string& path, int depth) {
  std::vector<Dos::HostEntry> all;
  if (s.platform.dos.ListEntries(path, all) != 0) return 0;
  int n = 0;
  for (const Dos::HostEntry& e : all) {
    if (e.kind == Dos::HostEntry::Kind::File) {
      ++n;
    } else if (e.kind == Dos::HostEntry::Kind::Directory && !e.dosName.empty() && depth < 64) {
      n += CountBelow(s, WithBackslash(path) + e.dosName, depth + 1);
    }
  }
  return n;
}

}  // namespace

std::optional<std::string> ScratchBase(Session& s, std::string& problem) {
  Dos& dos = s.platform.dos;
  const std::string setting = s.config.Get(cfg::kTempDirectory);
  if (setting.empty()) return s.startDir;
  // Only a whole DOS path: a relative one would land wherever the command happens to stand.
  auto parts = SplitDosPath(setting, dos.CurrentDrive());
  bool usable = parts && parts->absolute && DriveNumberOf(setting) >= 0;
  if (usable)
    for (const std::string& p : parts->parts)
      if (!IsValidDosName(p)) usable = false;
  if (!usable) {
    problem = "The temporary directory " + setting + " is no whole DOS path (such as C:\\TEMP).";
    return std::nullopt;
  }
  const std::string dir = JoinDosPath(parts->drive, parts->parts);
  // Entering the directory is the test that it exists, so the drive's current directory is kept
  // here and put back once the test has passed.
  std::string before;
  const int drive = parts->drive;
  if (dos.GetCurrentDir(drive, before) != 0) {
    problem = "The temporary directory " + dir + " is on a drive that is not ready.";
    return std::nullopt;
  }
  // MakeDir runs only when the directory cannot be entered, and the second ChangeDir proves that
  // the new one can be.
  if (dos.ChangeDir(dir) != 0 && (dos.MakeDir(dir) != 0 || dos.ChangeDir(dir) != 0)) {
    problem = "The temporary directory " + dir + " cannot be made.";
    return std::nullopt;
  }
  dos.ChangeDir(before);
  return dir;
}

std::string ScratchName() {
  char name[16];
  // The mask keeps the number to six digits, so the name has 12 characters: process 4660 gives
  // PL001234.$!$. SweepDeadScratch depends on this exact shape.
  std::snprintf(name, sizeof name, "PL%06X.$!$", static_cast<unsigned>(getpid()) & 0xFFFFFFu);
  return name;
}

namespace {

// What a killed run left in `base` (SIGKILL gives it no chance to clean up): scratch directories
// of ours whose process is gone. Our own and those of runs still going are left alone.
void SweepDeadScratch(Dos& dos, const std::string& base) {
  std::vector<Dos::HostEntry> entries;
  if (dos.ListEntries(base, entries) != 0) return;
  for (const Dos::HostEntry& e : entries) {
    const std::string& n = e.hostName;
    if (e.kind != Dos::HostEntry::Kind::Directory || e.dosName.empty() || n.size() != 12 ||
        (n[0] != 'p' && n[0] != 'P') || (n[1] != 'l' && n[1] != 'L') || n.substr(8) != ".$!$")
      continue;
    unsigned pid = 0;
    bool hex = true;
    for (char c : n.substr(2, 6)) {
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) hex = false;
      pid = pid * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
    }
    // Process 0 must be ruled out before the kill below, where 0 would mean our whole process
    // group.
    if (!hex || pid == 0 || static_cast<pid_t>(pid) == getpid()) continue;
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone proves it
    // gone; a refusal such as EPERM means it is alive under another user.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    dos.RemoveTree(WithBackslash(base) + e.dosName, false);
  }
}

}  // namespace

int ScratchDirectory::Make(const std::string& base) {
  // The name depends only on the process id, so an earlier directory in the same base would be in
  // the way of the new one.
  Remove();
  SweepDeadScratch(s_.platform.dos, base);
  std::string path = WithBackslash(base) + ScratchName();
  int rc = s_.platform.dos.MakePrivateDir(path);
  // Set only on success, so that Remove and the destructor do not delete a directory this object
  // did not make.
  if (rc == 0) path_ = path;
  return rc;
}

int ScratchDirectory::Remove() {
  if (path_.empty()) return 0;
  int rc = s_.platform.dos.RemoveTree(path_, false);
  // After a failure the path stays, and a later Remove or the destructor tries again.
  if (rc == 0) path_.clear();
  return rc;
}

bool EnterDirectory(Dos& dos, const std::string& dir) {
  const int drive = DriveNumberOf(dir);
  if (drive >= 0 && !dos.SetCurrentDrive(drive)) return false;
  return dos.ChangeDir(dir) == 0;
}

bool EmptyDirectory(Session& s, const std::string& path) {
  return s.platform.dos.RemoveTree(path, true) == 0;
}

ScratchContents ReadScratch(Session& s, const std::string& path) {
  ScratchContents c;
  std::vector<Dos::HostEntry> entries;
  // An unreadable directory can look like an empty one, so callers must check `error` before they
  // trust Empty().
  c.error = s.platform.dos.ListEntries(path, entries);
  for (Dos::HostEntry& e : entries) {
    switch (e.kind) {
      case Dos::HostEntry::Kind::File:
        c.files.push_back(std::move(e));
        break;
      case Dos::HostEntry::Kind::Link:
        c.links.push_back(e.hostName);
        break;
      case Dos::HostEntry::Kind::Directory:
        c.folders.push_back(e.hostName);
        break;
      case Dos::HostEntry::Kind::Other:
        c.others.push_back(e.hostName);
        break;
    }
  }
  return c;
}

int CountFilesBelow(Session& s, const std::string& path) {
  return CountBelow(s, path, 0);
}

}  // namespace pl
