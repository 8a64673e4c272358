#include "platform/term/terminal_guard.h"

#include "platform/term/exit_removals.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>

namespace pl {
namespace {

// Every signal that would end the process or stop it, and the two that only wake the key wait.
// A fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL), an abort, a broken pipe or a timer ends it as before,
// but with the terminal given back first.
constexpr int kAllSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGTSTP, SIGCONT, SIGWINCH,
                               SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT, SIGSYS,  SIGPIPE,
                               SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
constexpr size_t kMaxLeave = 512;

// Everything here is read by signal handlers: plain data, set before the handlers go in.
struct GuardState {
  volatile sig_atomic_t installed = 0;
  volatile sig_atomic_t fullScreen = 0;
  int inFd = -1, outFd = -1, wakeFd = -1;
  bool haveTermios = false;
  termios original{};
  char leave[kMaxLeave];
  size_t leaveLen = 0;
  struct sigaction previous[sizeof kAllSignals / sizeof kAllSignals[0]];
  std::terminate_handler previousTerminate = nullptr;
  bool atexitRegistered = false;
};

GuardState g;

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void Restore() {
  if (!g.installed) return;
  if (g.fullScreen && g.outFd >= 0) WriteAll(g.outFd, g.leave, g.leaveLen);
  if (g.haveTermios) tcsetattr(g.inFd, TCSANOW, &g.original);
}

void Wake(char c) {
  if (g.wakeFd >= 0) {
    ssize_t ignored = write(g.wakeFd, &c, 1);
    (void)ignored;
  }
}

void OnSignal(int sig) {
  int saved = errno;
  switch (sig) {
    case SIGWINCH:
      Wake('W');
      break;
    case SIGCONT:
      Wake('C');
      break;
    case SIGTSTP: {
      bool wasFull = g.fullScreen;
      Restore();
      signal(SIGTSTP, SIG_DFL);
      sigset_t tstp;
      sigemptyset(&tstp);
      sigaddset(&tstp, SIGTSTP);
      sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
      raise(SIGTSTP);  // stops here until continued
      struct sigaction sa {};
      sa.sa_handler = OnSignal;
      sigemptyset(&sa.sa_mask);
      sigaction(SIGTSTP, &sa, nullptr);
      if (wasFull) Wake('C');
      break;
    }
    default:
      // Ctrl-C and Ctrl-\ on the plain screen belong to the program running there; the full screen
      // turns them into keys, so only a kill from outside gets here then.
      if ((sig == SIGINT || sig == SIGQUIT) && !g.fullScreen) break;
      RunExitRemovals();
      Restore();
      g.installed = 0;
      signal(sig, SIG_DFL);
      // Delivered, with the default action, as this handler returns (a fault that was not sent
      // happens again there, and ends the process the same way).
      raise(sig);
  }
  errno = saved;
}

void OnTerminate() {
  RunExitRemovals();
  Restore();
  g.installed = 0;
  if (g.previousTerminate) g.previousTerminate();
  std::abort();
}

void AtExit() {
  Restore();
}

}  // namespace

void InstallTerminalGuard(const TerminalGuardSetup& setup) {
  if (g.installed) RemoveTerminalGuard();
  g.inFd = setup.inFd;
  g.outFd = setup.outFd;
  g.wakeFd = setup.wakeFd;
  g.haveTermios = setup.haveTermios;
  g.original = setup.original;
  g.leaveLen = std::min(setup.leaveBytes.size(), kMaxLeave);
  std::memcpy(g.leave, setup.leaveBytes.data(), g.leaveLen);
  g.fullScreen = 0;
  g.installed = 1;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  for (int s : kAllSignals) sigaddset(&sa.sa_mask, s);
  sa.sa_flags = 0;  // poll() and read() return EINTR, and the key loop looks again
  for (size_t i = 0; i < std::size(kAllSignals); ++i) sigaction(kAllSignals[i], &sa, &g.previous[i]);
  g.previousTerminate = std::set_terminate(OnTerminate);
  if (!g.atexitRegistered) {
    std::atexit(AtExit);
    g.atexitRegistered = true;
  }
}

void RemoveTerminalGuard() {
  if (!g.installed) return;
  for (size_t i = 0; i < std::size(kAllSignals); ++i) sigaction(kAllSignals[i], &g.previous[i], nullptr);
  std::set_terminate(g.previousTerminate);
  g.installed = 0;
  g.fullScreen = 0;
}

void SetTerminalGuardLeaveBytes(const std::string& bytes) {
  sig_atomic_t was = g.fullScreen;
  g.fullScreen = 0;
  g.leaveLen = std::min(bytes.size(), kMaxLeave);
  std::memcpy(g.leave, bytes.data(), g.leaveLen);
  g.fullScreen = was;
}

void SetTerminalGuardFullScreen(bool fullScreen) {
  g.fullScreen = fullScreen ? 1 : 0;
}

void RestoreTerminalNow() {
  Restore();
}

}  // namespace pl
