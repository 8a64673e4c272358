#include "platform/term/exit_removals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace pl {
namespace {

// The temporaries of a batch of copies and the response file.
constexpr int kSlots = 64;

struct Slot {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX];
};
Slot gSlots[kSlots];
volatile sig_atomic_t gChild = 0;

}  // namespace

int AddExitRemoval(const std::string& hostPath) {
  if (hostPath.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (gSlots[i].used) continue;
    std::memcpy(gSlots[i].path, hostPath.c_str(), hostPath.size() + 1);
    gSlots[i].used = 1;
    return i;
  }
  return -1;
}

void DropExitRemoval(int slot) {
  if (slot >= 0 && slot < kSlots) gSlots[slot].used = 0;
}

void SetRunningChild(int pid) {
  gChild = pid;
}

void RunExitRemovals() {
  int saved = errno;
  if (gChild > 0) {
    // The command interpreter hands it on to what it runs.
    kill(gChild, SIGTERM);
    gChild = 0;
  }
  for (auto& slot : gSlots) {
    if (!slot.used) continue;
    unlink(slot.path);
    slot.used = 0;
  }
  errno = saved;
}

}  // namespace pl
