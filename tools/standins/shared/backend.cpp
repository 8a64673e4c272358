// Running a backend: by argument vector, with its standard input chosen, within a time bound.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/child_process.h"
#include "standins/shared/standin.h"

namespace pl::standin {

// Every stand-in carries these bytes in its program file; a program file that holds them is a
// stand-in, whatever its name or place.
extern const char kStandinMarkerBytes[];
[[gnu::used]] const char kStandinMarkerBytes[] = "\x01Pelicrate stand-in program: never a backend of a stand-in\x02";

std::string_view StandinMarker() {
  return {kStandinMarkerBytes, sizeof kStandinMarkerBytes - 1};
}

namespace {

constexpr int kDefaultSeconds = 30 * 60;
constexpr size_t kMaxOutput = 64u << 20;
// After SIGTERM a backend gets this long to go before SIGKILL.
constexpr auto kGrace = std::chrono::seconds(2);
// Output still arriving after the backend ended (from a child it left behind) is read this long.
constexpr auto kDrain = std::chrono::seconds(2);
// How often what a backend says through us is passed on (in milliseconds).
constexpr int kHeldEvery = 5;
// How often a run's progress is looked at.
constexpr auto kProgressTick = std::chrono::milliseconds(250);

volatile sig_atomic_t gInterruptKey = 0;   // Ctrl-C or Ctrl-\ typed
volatile sig_atomic_t gStopRequested = 0;  // SIGTERM or SIGHUP sent to us

void OnSignal(int sig) {
  if (sig == SIGINT || sig == SIGQUIT)
    gInterruptKey = sig;
  else
    gStopRequested = 1;
}

// While a backend runs we stay to clean up after it: Ctrl-C and Ctrl-\ are the backend's to
// answer (handed on to it when it runs in a group of its own, which the terminal does not reach);
// SIGTERM and SIGHUP stop it; a pipe closed early is an error of the write.
class SignalsWhileRunning {
 public:
  SignalsWhileRunning() {
    struct sigaction ignore {
    }, handle{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    handle.sa_handler = OnSignal;
    sigemptyset(&handle.sa_mask);
    for (int i = 0; i < kCount; ++i)
      sigaction(kSignals[i], kSignals[i] == SIGPIPE ? &ignore : &handle, &old_[i]);
    gInterruptKey = 0;
    gStopRequested = 0;
  }
  ~SignalsWhileRunning() {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &old_[i], nullptr);
  }

 private:
  static constexpr int kCount = 5;
  static constexpr int kSignals[kCount] = {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP};
  struct sigaction old_[kCount];
};

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A descriptor that becomes readable when the child ends, so that the wait below wakes at once
// instead of at its next tick; -1 where the kernel has none (the tick then finds the end).
int ExitDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  long fd = syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#endif
  (void)pid;
  return -1;
}

}  // namespace

int DefaultTimeLimit() {
  if (const char* v = std::getenv("PL44_STANDIN_SECONDS")) {
    char* end = nullptr;
    long seconds = std::strtol(v, &end, 10);
    if (end != v && *end == '\0' && seconds > 0 && seconds < 1000000) return static_cast<int>(seconds);
  }
  return kDefaultSeconds;
}

BackendResult RunBackend(const BackendRun& run) {
  using Clock = std::chrono::steady_clock;
  BackendResult result;
  if (run.program.empty() || run.program[0] != '/') {
    result.error = "no program to run";
    return result;
  }
  if (tools::SameHostFile(run.program, tools::OwnExecutable())) {
    result.error = run.program + " is this stand-in, not the Linux tool";
    return result;
  }
  SignalsWhileRunning signals;
  int childIn = 0, childOut = 1, feed = -1, collect = -1, nullFd = -1;
  if (run.input) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) {
      result.error = std::strerror(errno);
      return result;
    }
    childIn = p[0];
    feed = p[1];
    fcntl(feed, F_SETFL, O_NONBLOCK);
  } else if (!run.userTerminal) {
    nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    childIn = nullFd;
  }
  if (run.output) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) {
      result.error = std::strerror(errno);
      CloseFd(feed);
      if (childIn > 0) close(childIn);
      return result;
    }
    collect = p[0];
    childOut = p[1];
    run.output->clear();
  }
  // With `passOn`, the backend's output and errors come through these two pipes.
  int holdOut = -1, holdErr = -1, childErr = 2;
  if (run.passOn && !run.output) {
    int o[2], e[2];
    const bool piped = pipe2(o, O_CLOEXEC) == 0;
    if (!piped || pipe2(e, O_CLOEXEC) != 0) {
      result.error = std::strerror(errno);
      if (piped) {
        close(o[0]);
        close(o[1]);
      }
      CloseFd(feed);
      if (childIn > 0) close(childIn);
      return result;
    }
    holdOut = o[0];
    childOut = o[1];
    holdErr = e[0];
    childErr = e[1];
    fcntl(holdOut, F_SETFL, O_NONBLOCK);
    fcntl(holdErr, F_SETFL, O_NONBLOCK);
  }
  tools::ChildStart start;
  start.program = run.program;
  start.argv.push_back(run.program);
  start.argv.insert(start.argv.end(), run.args.begin(), run.args.end());
  start.env = tools::EnvironmentWith({"PL44_CMDTAIL"}, run.env);
  start.stdinFd = childIn;
  start.stdoutFd = childOut;
  start.stderrFd = childErr;
  start.workDir = run.workDir;
  // A backend that does not read the terminal runs in a group of its own, so that stopping it
  // stops whatever it started too.
  start.ownGroup = !run.userTerminal;
  pid_t pid = -1;
  int rc = childIn < 0 ? EBADF : tools::StartChild(start, pid);
  if (childIn > 0) close(childIn);
  if (childIn == nullFd) nullFd = -1;  // closed just now
  if (childOut > 1) close(childOut);
  if (childErr > 2) close(childErr);
  if (rc != 0) {
    CloseFd(feed);
    CloseFd(collect);
    CloseFd(holdOut);
    CloseFd(holdErr);
    result.error = "cannot start " + run.program + " (" + std::strerror(rc) + ")";
    return result;
  }
  result.started = true;
  int ended = ExitDescriptor(pid);
  if (run.started) run.started();

  std::string_view toFeed = run.input ? std::string_view(*run.input) : std::string_view();
  // The input ends once it is all written.
  if (feed >= 0 && toFeed.empty()) CloseFd(feed);
  auto deadline = Clock::now() + std::chrono::seconds(run.timeLimitSeconds);
  std::optional<Clock::time_point> killAt;
  std::optional<Clock::time_point> drainUntil;
  int status = 0;
  bool exited = false;
  char buf[65536];
  auto nextTick = Clock::now() + kProgressTick;
  // Held output goes on once the caller has decided; until then it is kept.
  std::optional<bool> pass;
  auto decide = [&] {
    if (!run.passOn || pass) return;
    pass = run.passOn();
    if (!pass) return;
    if (*pass) {
      tools::WriteAll(1, result.heldOut);
      tools::WriteAll(2, result.heldErr);
    }
    result.heldOut.clear();
    result.heldErr.clear();
  };
  // What has come through one of the two pipes. While the backend runs, they are read at the turns
  // of the wait, not whenever it writes: woken by each line, we would take turns with it.
  auto passOrHold = [&](int& from, int to, std::string& held) {
    while (from >= 0) {
      ssize_t got = read(from, buf, sizeof buf);
      if (got > 0 && !pass && held.size() < kMaxOutput) held.append(buf, static_cast<size_t>(got));
      if (got > 0 && pass && *pass) tools::WriteAll(to, std::string_view(buf, static_cast<size_t>(got)));
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) CloseFd(from);
      if (got <= 0) return;
    }
  };
  while (!exited || collect >= 0 || holdOut >= 0 || holdErr >= 0) {
    pollfd fds[6];
    nfds_t n = 0;
    if (collect >= 0) fds[n++] = {collect, POLLIN, 0};
    if (exited && holdOut >= 0) fds[n++] = {holdOut, POLLIN, 0};
    if (exited && holdErr >= 0) fds[n++] = {holdErr, POLLIN, 0};
    if (feed >= 0 && !toFeed.empty()) fds[n++] = {feed, POLLOUT, 0};
    if (ended >= 0 && !exited) fds[n++] = {ended, POLLIN, 0};
    const bool watching = run.watch && !exited && !killAt;
    if (watching && run.wakeFd >= 0) fds[n++] = {run.wakeFd, POLLIN, 0};
    int wait = watching ? static_cast<int>(std::max<int64_t>(1, run.watchEvery.count())) : 50;
    if (!exited && (holdOut >= 0 || holdErr >= 0)) wait = std::min(wait, kHeldEvery);
    poll(fds, n, wait);
    if (watching && !gStopRequested) run.watch(pid);
    decide();
    passOrHold(holdOut, 1, result.heldOut);
    passOrHold(holdErr, 2, result.heldErr);
    if (feed >= 0 && toFeed.empty()) CloseFd(feed);
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].fd == collect && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
        ssize_t got = read(collect, buf, sizeof buf);
        if (got > 0 && run.output->size() < kMaxOutput) run.output->append(buf, static_cast<size_t>(got));
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) CloseFd(collect);
      }
      if (fds[i].fd == feed && (fds[i].revents & (POLLOUT | POLLHUP | POLLERR))) {
        ssize_t put = write(feed, toFeed.data(), toFeed.size());
        if (put > 0) toFeed.remove_prefix(static_cast<size_t>(put));
        if (toFeed.empty() || (put < 0 && errno != EINTR && errno != EAGAIN)) CloseFd(feed);
      }
    }
    auto now = Clock::now();
    if (!exited) {
      pid_t w = waitpid(pid, &status, WNOHANG);
      if (w < 0 && errno != EINTR) status = 1 << 8;  // lost: count it as failed
      if (w == pid || (w < 0 && errno != EINTR)) {
        exited = true;
        CloseFd(feed);
        drainUntil = now + kDrain;
      }
    }
    pid_t target = start.ownGroup ? -pid : pid;
    if (!exited && start.ownGroup && gInterruptKey) {
      kill(target, gInterruptKey);
      gInterruptKey = 0;
    }
    if (!exited && !killAt) {
      if (gStopRequested) {
        result.interrupted = true;
      } else if (run.timeLimitSeconds > 0 && now >= deadline) {
        result.timedOut = true;
      }
      if (result.interrupted || result.timedOut) {
        kill(target, SIGTERM);
        killAt = now + kGrace;
      }
    } else if (!exited && killAt && now >= *killAt) {
      kill(target, SIGKILL);
      killAt = now + std::chrono::hours(24);
    }
    if (exited && drainUntil && now >= *drainUntil) {
      CloseFd(collect);
      CloseFd(holdOut);
      CloseFd(holdErr);
    }
    if (!exited && run.progress && now >= nextTick) {
      run.progress(pid);
      nextTick = now + kProgressTick;
    }
  }
  decide();
  CloseFd(ended);
  CloseFd(nullFd);
  result.status = tools::ExitCodeOf(status);
  if (result.timedOut)
    result.error =
        run.program + " did not finish within " + std::to_string(run.timeLimitSeconds) + " seconds";
  else if (result.interrupted)
    result.error = run.program + " was stopped";
  return result;
}

bool IsStandinProgram(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const std::string_view marker = StandinMarker();
  // Large blocks searched with memmem: a program file is read at every start of a stand-in. The
  // end of a block is kept before the next, so that a marker across two is found too.
  constexpr size_t kBlock = 256 << 10;
  auto buf = std::make_unique_for_overwrite<char[]>(kBlock + marker.size());
  size_t kept = 0;
  bool found = false;
  for (;;) {
    ssize_t n = read(fd, buf.get() + kept, kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const size_t have = kept + static_cast<size_t>(n);
    if (memmem(buf.get(), have, marker.data(), marker.size())) {
      found = true;
      break;
    }
    kept = std::min(have, marker.size() - 1);
    std::memmove(buf.get(), buf.get() + have - kept, kept);
  }
  close(fd);
  return found;
}

std::optional<std::string> FindTool(std::string_view tool) {
  std::string self = tools::OwnExecutable();
  // Another copy of the stand-ins (an installed one, another build) is no Linux tool: passed over.
  auto usable = [&](const std::string& path) {
    return tools::IsExecutableFile(path) && !tools::SameHostFile(path, self) && !IsStandinProgram(path);
  };
  if (tool.find('/') != std::string_view::npos) {
    std::string path(tool);
    if (path[0] == '/' && usable(path)) return path;
    return std::nullopt;
  }
  for (const auto& dir : tools::HostPathDirectories()) {
    std::string candidate = dir + (dir == "/" ? "" : "/") + std::string(tool);
    if (usable(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace pl::standin
