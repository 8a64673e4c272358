/*
 * Builds the name prefix that marks a temporary with its maker's process id, and clears a
 * directory of marked entries whose process no longer exists. The sweep parses each name back into
 * an id, so both directions depend on the one prefix constant.
 */
#include "platform/dos/leftovers.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <vector>

namespace pl {
namespace {

constexpr std::string_view kPrefix = ".pl44-";

// The process id a name of ours carries: ".pl44-1234-..." gives 1234; 0 for any other name.
pid_t OwnerOf(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return 0;
  name.remove_prefix(kPrefix.size());
  pid_t pid = 0;
  size_t k = 0;
  // Nine digits at most keep the value within a 32-bit pid_t; a longer number stops short of its
  // dash and gives 0.
  for (; k < name.size() && k < 9 && name[k] >= '0' && name[k] <= '9'; ++k) pid = pid * 10 + (name[k] - '0');
  if (k == 0 || k >= name.size() || name[k] != '-') return 0;
  return pid;
}

}  // namespace

std::string OwnTempPrefix() {
  return std::string(kPrefix) + std::to_string(getpid()) + "-";
}

int SweepDeadLeftovers(const std::string& hostDir) {
  DIR* d = opendir(hostDir.c_str());
  if (!d) return 0;
  // Names are gathered first, so that nothing is removed while readdir is still walking the
  // directory.
  std::vector<std::string> gone;
  while (dirent* e = readdir(d)) {
    pid_t owner = OwnerOf(e->d_name);
    // Signal 0 only probes. EPERM would mean a live process of another user, so ESRCH alone counts
    // as gone.
    if (owner > 0 && owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH) gone.emplace_back(e->d_name);
  }
  closedir(d);
  int removed = 0;
  for (const auto& name : gone) {
    std::error_code ec;
    if (std::filesystem::remove_all(hostDir + "/" + name, ec) > 0 && !ec) ++removed;
  }
  return removed;
}

}  // namespace pl
