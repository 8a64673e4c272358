// Progress of long work on one big file, shown on the DOS screen while a backend works on it: how
// far the backend has read the file it packs (its descriptor's offset, from /proc), or how far the
// file it unpacks has grown.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "common/child_process.h"
#include "standins/shared/standin.h"

namespace pl::standin {

std::optional<uint64_t> ReadOffsetOf(pid_t pid, const std::string& hostPath) {
  struct stat file;
  if (stat(hostPath.c_str(), &file) != 0) return std::nullopt;
  const std::string proc = "/proc/" + std::to_string(pid);
  DIR* fds = opendir((proc + "/fd").c_str());
  if (!fds) return std::nullopt;
  std::optional<uint64_t> furthest;
  while (dirent* e = readdir(fds)) {
    if (e->d_name[0] == '.') continue;
    struct stat open;
    if (stat((proc + "/fd/" + e->d_name).c_str(), &open) != 0 || open.st_dev != file.st_dev ||
        open.st_ino != file.st_ino)
      continue;
    std::ifstream info(proc + "/fdinfo/" + e->d_name);
    std::string key;
    uint64_t pos = 0;
    while (info >> key) {
      if (key == "pos:" && info >> pos) {
        if (!furthest || pos > *furthest) furthest = pos;
        break;
      }
    }
  }
  closedir(fds);
  return furthest;
}

void ProgressLines::Show(const std::string& name, uint64_t done, uint64_t total) {
  if (total == 0) return;
  const int tenth = static_cast<int>(std::min<uint64_t>(done, total) * 10 / total);
  // A line at each tenth on the way, none at the start or the end (the backend says that).
  if (tenth <= 0 || tenth >= 10) return;
  int& shown = shown_[name];
  if (tenth <= shown) return;
  // The first line of a file begins a line of its own: the backend may have begun one for it.
  if (shown == 0) tools::WriteAll(2, "\n");
  shown = tenth;
  Say(call_, name + ": " + std::to_string(tenth * 10) + "% " + verb_);
}

}  // namespace pl::standin
