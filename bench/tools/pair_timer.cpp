// Times two commands as interleaved pairs (A, B, A, B, ...) and prints the medians, so that a
// machine busy with other work slows both alike:
//
//   pair_timer [--runs N] [--warmup N] [--pty QUIET_MS [--marks A_TEXT B_TEXT]] -- A ARGS... -- B ARGS...
//
// prints one line "A_MS B_MS RATIO": the median time of each and the median of the pairs' ratios
// A / B. Without --pty a run is the whole process, its output thrown away. With --pty each command
// runs on a pseudo-terminal of 80 x 25 (TERM=xterm-256color) and a run is its first frame: from the
// start to the last byte it sent before it stayed quiet for QUIET_MS (with --marks: the first quiet
// after its output held its text, for programs that draw a box while they read); then it is killed.
// A command
// that cannot be started, or (without --pty) ends with a status other than 0, stops the tool with
// status 2.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int runs = 15;
  int warmup = 2;
  int quietMs = -1;  // -1: whole processes
  std::string markA, markB;
  std::vector<char*> a, b;
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "pair_timer: %s\n", what.c_str());
  std::exit(2);
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double RunProcess(std::vector<char*>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) Die(std::string("cannot start ") + argv[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) Die("waitpid failed");
  const auto end = Clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Die(std::string(argv[0]) + " failed");
  return Ms(end - start);
}

double RunOnPty(std::vector<char*>& argv, int quietMs, const std::string& mark) {
  int master = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  const auto start = Clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) Die("forkpty failed");
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  auto last = start;
  bool any = false;
  bool marked = mark.empty();
  std::string seen;
  char buf[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    int n = poll(&p, 1, quietMs);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (any && marked) break;
      if (Ms(Clock::now() - start) > 60000) Die(std::string(argv[0]) + " drew no whole frame in a minute");
      continue;
    }
    ssize_t got = read(master, buf, sizeof buf);
    if (got <= 0) break;  // it ended
    last = Clock::now();
    any = true;
    if (!marked) {
      seen.append(buf, static_cast<size_t>(got));
      marked = seen.find(mark) != std::string::npos;
    }
  }
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  close(master);
  if (!any) Die(std::string(argv[0]) + " drew nothing");
  return Ms(last - start);
}

double Run(std::vector<char*>& argv, const Options& o) {
  const std::string& mark = &argv == &o.a ? o.markA : o.markB;
  return o.quietMs >= 0 ? RunOnPty(argv, o.quietMs, mark) : RunProcess(argv);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

Options Parse(int argc, char** argv) {
  Options o;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) Die("missing value of " + arg);
    if (arg == "--runs") {
      o.runs = std::atoi(argv[++i]);
    } else if (arg == "--warmup") {
      o.warmup = std::atoi(argv[++i]);
    } else if (arg == "--pty") {
      o.quietMs = std::atoi(argv[++i]);
    } else if (arg == "--marks" && i + 2 < argc) {
      o.markA = argv[++i];
      o.markB = argv[++i];
    } else {
      Die("unknown option " + arg);
    }
  }
  std::vector<char*>* into = nullptr;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      into = into == nullptr ? &o.a : &o.b;
      continue;
    }
    if (into) into->push_back(argv[i]);
  }
  if (o.a.empty() || o.b.empty() || o.runs < 1) Die("usage: pair_timer [--runs N] [--warmup N] [--pty MS] -- A... -- B...");
  o.a.push_back(nullptr);
  o.b.push_back(nullptr);
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  Options o = Parse(argc, argv);
  for (int i = 0; i < o.warmup; ++i) {
    Run(o.a, o);
    Run(o.b, o);
  }
  std::vector<double> a, b, ratio;
  for (int i = 0; i < o.runs; ++i) {
    a.push_back(Run(o.a, o));
    b.push_back(Run(o.b, o));
    ratio.push_back(a.back() / b.back());
  }
  std::printf("%.2f %.2f %.2f\n", Median(a), Median(b), Median(ratio));
  return 0;
}
