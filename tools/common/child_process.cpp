/*
 * Starts host programs, waits for them and passes stop signals on, with helpers that build a
 * child's environment and look programs up on PATH. StartChild enters the new pid in gChildren,
 * WaitChild takes it out again, and the handler that HandStopSignalsOn installs signals the pids
 * it finds there.
 */
#include "common/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace pl::tools {

namespace {

// The children started and not yet waited for, for a stop signal to be handed on to.
constexpr int kMaxChildren = 32;
// 0 marks a free slot. The signal handler can read the table at any moment, hence a type that is
// read and written in one piece.
volatile sig_atomic_t gChildren[kMaxChildren];

void Remember(pid_t pid) {
  for (auto& slot : gChildren) {
    if (slot == 0) {
      slot = pid;
      return;
    }
  }
}

// Once a child has been waited for, its pid may be given to another process, so it must not stay
// in the table.
void Forget(pid_t pid) {
  for (auto& slot : gChildren)
    if (slot == pid) slot = 0;
}

void HandOn(int sig) {
  for (auto& slot : gChildren)
    if (slot > 0) kill(slot, sig);
  // The signal is blocked while its handler runs, so the raised one takes effect on return, by the
  // default action: our parent sees us ended by that signal.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void HandStopSignalsOn() {
  struct sigaction act {};
  act.sa_handler = HandOn;
  sigemptyset(&act.sa_mask);
  for (int sig : {SIGTERM, SIGHUP}) sigaction(sig, &act, nullptr);
}

int StartChild(const ChildStart& start, pid_t& pid) {
  std::vector<char*> argv, envp;
  for (const auto& a : start.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : start.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int fds[3] = {start.stdinFd, start.stdoutFd, start.stderrFd};
  // The child applies these in turn, so with stdoutFd 5 and stderrFd 1 its errors go to 5 as well.
  for (int target = 0; target < 3; ++target) {
    if (fds[target] != target) posix_spawn_file_actions_adddup2(&actions, fds[target], target);
  }
  if (!start.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.workDir.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  // A signal we ignore would stay ignored in the child: exec resets handlers, but not that.
  for (int s : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGXFSZ})
    sigaddset(&defaults, s);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (start.ownGroup) {
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);

  int rc = posix_spawn(&pid, start.program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) Remember(pid);
  return rc;
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // SIGINT is 2, so a child ended by Ctrl-C gives 130.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

int WaitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      Forget(pid);
      return 1;
    }
  }
  Forget(pid);
  return ExitCodeOf(status);
}

std::vector<std::string> EnvironmentWith(std::initializer_list<std::string_view> drop,
                                         const std::vector<std::string>& set) {
  auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry = *e;
    std::string_view name = nameOf(entry);
    bool skip = false;
    for (auto d : drop) skip = skip || name == d;
    for (const auto& s : set) skip = skip || name == nameOf(s);
    if (!skip) env.emplace_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

std::vector<std::string> HostPathDirectories() {
  std::vector<std::string> dirs;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // From "/usr/bin::bin:/bin" this keeps /usr/bin and /bin.
    if (!dir.empty() && dir[0] == '/') dirs.emplace_back(dir);
  }
  return dirs;
}

std::optional<std::string> FindHostProgram(std::string_view name, const std::string& skip) {
  for (const auto& dir : HostPathDirectories()) {
    std::string candidate = dir + (dir == "/" ? "" : "/") + std::string(name);
    if (IsExecutableFile(candidate) && (skip.empty() || !SameHostFile(candidate, skip))) return candidate;
  }
  return std::nullopt;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // A write may take only a part: 4 of 10 bytes leave 6 for the next turn. A result of 0 counts
    // as failure, or the loop might not end.
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  // A directory passes the X_OK test too when it can be searched, hence the check for a regular
  // file.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace pl::tools
