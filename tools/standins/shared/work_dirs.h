// Private work directories of a stand-in and the lock that keeps a second writer off an archive.
//
// Every directory a stand-in works in beside the user's files is named ".pl44-PID-WHAT-XXXXXX" with
// the id of the process that made it, so that a run that was killed (SIGKILL leaves no chance to
// clean up) leaves something the next run in that directory can recognise and remove.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pl::standin {

// A private directory (mode 0700) made with mkdtemp in `parent`, named after this process and
// `what`; removed with whatever is left in it (links removed, never followed). Leftovers of
// processes that are gone are swept from `parent` first.
class WorkDir {
 public:
  static std::unique_ptr<WorkDir> Create(const std::string& parent, std::string_view what, std::string& error);
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  explicit WorkDir(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// The template "PARENT/.pl44-PID-WHAT-XXXXXX" for mkdtemp.
std::string WorkDirTemplate(const std::string& parent, std::string_view what);
// Removes the work directories and temporaries in `dir` whose process is gone: ".pl44-PID-..."
// entries where PID names no running process. Returns how many were removed.
int SweepLeftovers(const std::string& dir);

// Holds an archive against every other stand-in that would rewrite it, from before it is read to
// the end of this process (after a move's sources are erased). The lock is `flock` on the archive
// itself; an archive that does not exist yet is held through its directory until it does. A second
// writer waits up to `waitSeconds`, saying once that it waits, then gives up.
// True when held; false with `error` set ("ARCHIVE is in use by another program").
bool LockArchive(const std::string& hostPath, std::string_view caller, std::string& error, int waitSeconds = 10);
// Called with the file that is about to take the archive's place: the new file is locked before it
// appears under the archive's name, so that no other writer finds it unlocked.
void LockNewArchive(const std::string& hostPath);

}  // namespace pl::standin
