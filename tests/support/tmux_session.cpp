/*
 * Runs a program inside a detached tmux session and lets a test type into it and read its screen.
 * Each operation is a tmux client process of its own: a method builds the arguments, Tmux puts the
 * server's name in front, and Run spawns the client and returns what it printed. The constructor
 * therefore sets the name and the cache folder before its first Tmux call, and the later calls
 * reach the same server through them. Nothing signals a screen change, so the waiting methods
 * capture again and again, and the free functions at the end cut rows and columns out of a
 * capture.
 */
#include "support/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace pl::test {
namespace {

// Runs a program with arguments (no shell), with the environment fixed for tmux; its output. A
// command that starts the server does not capture: the server would keep the pipe open.
std::string Run(const std::vector<std::string>& argv, int* status, bool capture = true,
                const std::string& cacheDir = {}) {
  std::vector<std::string> env;
  // Inherited values are dropped first, so that the ones added below are not duplicates. TMUX,
  // TMUX_PANE, NO_COLOR and PL44_MOUSE get no new value, so the caller's settings do not reach the
  // program under test.
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    if (v.starts_with("TERM=") || v.starts_with("TMUX=") || v.starts_with("TMUX_PANE=") ||
        v.starts_with("LC_ALL=") || v.starts_with("NO_COLOR=") || v.starts_with("PL44_MOUSE=") ||
        (!cacheDir.empty() && v.starts_with("XDG_CACHE_HOME=")))
      continue;
    env.emplace_back(v);
  }
  env.emplace_back("TERM=xterm-256color");
  env.emplace_back("LC_ALL=C.UTF-8");
  if (!cacheDir.empty()) env.emplace_back("XDG_CACHE_HOME=" + cacheDir);
  std::vector<char*> envp, args;
  // Pointers are taken only once the vector is complete: growing it could move the strings and
  // leave the pointers dangling.
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy = argv;
  for (auto& s : copy) args.push_back(s.data());
  args.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (capture) {
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  }
  // File actions run in the order added, so these closes must follow the dup2 that reads out[1].
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addclose(&fa, out[1]);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent's write end must go before the read loop, or read would never see the end of the
  // output.
  close(out[1]);
  std::string text;
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  // A wait status holds the exit code in its second byte, so a failed spawn reads as exit code 127
  // below.
  int st = 127 << 8;
  // Waiting comes after reading: a child that fills the pipe would block and never exit.
  if (rc == 0) waitpid(pid, &st, 0);
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return text;
}

std::string UniqueName() {
  // The process id separates test processes, the counter the sessions within one.
  static std::atomic<int> counter{0};
  return "pl44-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

bool TmuxSession::Available() {
  int status = -1;
  Run({"tmux", "-V"}, &status);
  return status == 0;
}

TmuxSession::TmuxSession(const std::vector<std::string>& command, int cols, int rows) : name_(UniqueName()) {
  // A cache folder of this server's own (the tree logs), so that two test runs at once never share one.
  std::string templ = (std::filesystem::temp_directory_path() / "pl44-tmux-cache-XXXXXX").string();
  // mkdtemp replaces the X's in place, so templ then holds the real path.
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp");
  cacheDir_ = templ;
  // One client call runs the whole list, each ";" argument separating two tmux commands. The
  // options come before new-session so that they already hold for its window. Without
  // remain-on-exit the window would close with its program, leaving no last screen to read.
  std::vector<std::string> args = {"start-server",
                                   ";",
                                   "set",
                                   "-g",
                                   "default-terminal",
                                   "tmux-256color",
                                   ";",
                                   "set",
                                   "-s",
                                   "extended-keys",
                                   "on",
                                   ";",
                                   "set",
                                   "-s",
                                   "escape-time",
                                   "0",
                                   ";",
                                   "set",
                                   "-g",
                                   "remain-on-exit",
                                   "on",
                                   ";",
                                   "new-session",
                                   "-d",
                                   "-x",
                                   std::to_string(cols),
                                   "-y",
                                   std::to_string(rows)};
  args.insert(args.end(), command.begin(), command.end());
  int status = -1;
  Tmux(args, &status, false);
  if (status != 0) throw std::runtime_error("tmux did not start");
}

TmuxSession::~TmuxSession() {
  Tmux({"kill-server"});
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(cacheDir_, ec);
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args, int* status, bool capture) const {
  std::vector<std::string> argv = {"tmux", "-L", name_, "-u", "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, status, capture, cacheDir_);
}

void TmuxSession::Resize(int cols, int rows) {
  // "=0:" is the current window of the session named exactly "0", the name tmux gives to the first
  // unnamed session.
  Tmux({"resize-window", "-t", "=0:", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

void TmuxSession::SendKey(const std::string& tmuxKey) {
  Tmux({"send-keys", "-t", "=0:", tmuxKey});
}

void TmuxSession::SendText(const std::string& text) {
  // With -l tmux does not look up key names: "Enter" is typed as five letters.
  Tmux({"send-keys", "-t", "=0:", "-l", text});
}

void TmuxSession::SendBytes(std::string_view bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "=0:", "-H"};
  // The unsigned type keeps bytes from 0x80 up from being sign-extended, so each gives two digits:
  // ESC "[" becomes "1b" "5b".
  for (unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", c);
    args.emplace_back(hex);
  }
  Tmux(args);
}

std::string TmuxSession::Capture() const {
  return Tmux({"capture-pane", "-p", "-t", "=0:"});
}

std::string TmuxSession::CaptureWithAttributes() const {
  return Tmux({"capture-pane", "-p", "-e", "-t", "=0:"});
}

bool TmuxSession::WaitFor(const std::function<bool(const std::string&)>& done,
                          std::chrono::milliseconds limit, std::string* last) const {
  auto end = std::chrono::steady_clock::now() + limit;
  // The screen is tested before the clock, so even a limit of zero gets one look.
  for (;;) {
    std::string screen = Capture();
    if (last) *last = screen;
    if (done(screen)) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::WaitForText(std::string_view text, std::chrono::milliseconds limit,
                              std::string* last) const {
  return WaitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, limit, last);
}

bool TmuxSession::PaneDead() const {
  return Format("#{pane_dead}") == "1";
}

std::string TmuxSession::Format(const std::string& format) const {
  std::string out = Tmux({"display-message", "-p", "-t", "=0:", format});
  // Drops the newline that ends the printed message, so callers can compare the bare value.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool TmuxSession::WaitForAt(int row, int col, std::string_view text, std::chrono::milliseconds limit,
                            std::string* last) const {
  // The length is in characters, as CapturedColumns counts. A row that ends too early gives a
  // shorter text and so no match.
  int len = static_cast<int>(CharacterCount(text));
  return WaitFor(
      [&](const std::string& s) { return CapturedColumns(CapturedLine(s, row), col, len) == text; }, limit,
      last);
}

std::string CapturedLine(const std::string& screen, int row) {
  size_t pos = 0;
  // Row 1 skips nothing; for row 3 of "a\nb\nc" pos goes 0, 2, 4. A row past the end gives an
  // empty string.
  for (int r = 1; r < row && pos != std::string::npos; ++r) {
    pos = screen.find('\n', pos);
    if (pos != std::string::npos) ++pos;
  }
  if (pos == std::string::npos) return {};
  // On a last line without a newline the count is huge, and substr stops at the end of the text.
  return screen.substr(pos, screen.find('\n', pos) - pos);
}

std::string CapturedColumns(const std::string& line, int col, int len) {
  std::string out;
  int c = 0;
  for (size_t i = 0; i < line.size();) {
    auto b = static_cast<unsigned char>(line[i]);
    // The lead byte tells the length of the UTF-8 sequence. In "a│b" column 2 starts at byte 1
    // (0xE2), so three bytes are taken and "b" is column 3. A double-width character still counts
    // as one column.
    size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    ++c;
    if (c >= col && c < col + len) out += line.substr(i, n);
    i += n;
  }
  return out;
}

size_t CharacterCount(std::string_view text) {
  size_t n = 0;
  // Counts the bytes that are not continuation bytes (binary 10xxxxxx): "é" is C3 A9 and adds one.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace pl::test
