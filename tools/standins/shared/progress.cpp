// Progress of long work on one big file, shown on the DOS screen while it is worked on: how far a
// backend has read the file it packs (its descriptor's offset, from /proc), how far the file it
// unpacks has grown, or how far our own writer has coded it.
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
  // A line at each tenth on the way, none at the start or the end.
  if (tenth <= 0 || tenth >= 10) return;
  int& shown = shown_[name];
  if (tenth <= shown) return;
  if (shown == 0 && start_ == Start::AfterBackend) tools::WriteAll(2, "\n");
  shown = tenth;
  const std::string line = name + ": " + std::to_string(tenth * 10) + "% " + verb_;
  if (sink_)
    sink_(line);
  else
    Say(*call_, line);
}

void ProgressWatch::Add(std::string name, uint64_t total, HowFar howFar) {
  if (total >= from_) watched_.push_back({std::move(name), total, std::move(howFar)});
}

void ProgressWatch::AddRead(std::string name, uint64_t total, std::string hostPath) {
  Add(std::move(name), total, [path = std::move(hostPath)](pid_t pid) { return ReadOffsetOf(pid, path); });
}

void ProgressWatch::AddGrowing(std::string name, uint64_t total,
                               std::function<std::optional<std::string>()> where) {
  Add(std::move(name), total, [where = std::move(where)](pid_t) -> std::optional<uint64_t> {
    auto path = where();
    return path ? GrownTo(*path) : std::nullopt;
  });
}

void ProgressWatch::Attach(BackendRun& run) {
  if (!watched_.empty()) run.progress = [this](pid_t pid) { Look(pid); };
}

void ProgressWatch::Look(pid_t pid) {
  for (const Watched& w : watched_)
    if (auto at = w.howFar(pid)) lines_.Show(w.name, *at, w.total);
}

std::optional<uint64_t> GrownTo(const std::string& hostPath) {
  struct stat st;
  if (lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace pl::standin
