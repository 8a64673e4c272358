// The scratch directory of conversion and the virus scan: a fresh private directory for each
// archive, inside the configured temporary directory or the start directory, named with our process
// id, and removed with everything in it (links removed, never followed) when the archive is done.
// The user's own files beside it are never packed, moved or deleted.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/session.h"

namespace pl {

// Where the scratch directories go: the temporary-directory setting, which must be an absolute DOS
// path of DOS names (it is made when it does not exist, and stays), or the start directory. Nothing,
// with the reason in `problem`, when the setting cannot be used.
std::optional<std::string> ScratchBase(Session& s, std::string& problem);

// "PL" and six hexadecimal digits of the process id, extension "$!$".
std::string ScratchName();

class ScratchDirectory {
 public:
  explicit ScratchDirectory(Session& s) : s_(s) {}
  ~ScratchDirectory() { Remove(); }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // Makes the directory in `base`; 0, or the DOS error (80: something of its name is there).
  int Make(const std::string& base);
  const std::string& Path() const { return path_; }
  // Removes it with everything in it; 0 or the DOS error. Nothing to do once removed.
  int Remove();

 private:
  Session& s_;
  std::string path_;
};

// Makes a directory current with its drive (the archivers run in the host's current directory);
// false when it cannot be entered.
bool EnterDirectory(Dos& dos, const std::string& dir);

// Removes everything inside a scratch directory, which stays; false when something could not be
// removed. Only ever given a directory of ours.
bool EmptyDirectory(Session& s, const std::string& path);

// The files a run left directly in a directory, and what else it left there.
struct ScratchContents {
  std::vector<Dos::HostEntry> files;   // regular files directly inside
  std::vector<std::string> links;      // symbolic links (never followed)
  std::vector<std::string> folders;    // subdirectories
  std::vector<std::string> others;     // devices, pipes, sockets
  int error = 0;                       // the directory could not be read
  bool Empty() const { return files.empty() && links.empty() && folders.empty() && others.empty(); }
};
ScratchContents ReadScratch(Session& s, const std::string& path);
// The regular files anywhere below a directory (links not followed), as the scanner sees them.
int CountFilesBelow(Session& s, const std::string& path);

}  // namespace pl
