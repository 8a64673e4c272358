/*
 * Turns a printer setting into one of three Printer objects: one that appends to a file, one that
 * pipes to a command, or one that is never ready. The file printer opens and closes its file
 * within each call, while the command printer keeps a child process and the pipe to it between
 * calls. Its pid_ and fd_ are set together when a job starts and reset together when it ends, so a
 * pid_ of -1 means no job is running. Both send their bytes through the same write loop, which
 * reports a vanished reader as a failed print.
 */
#include "platform/dos/posix_printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/posix_exec.h"
#include "platform/text.h"

extern char** environ;

namespace pl {
namespace {

// The regular-file test matters because directories carry execute bits too, meaning search
// permission.
bool IsExecutable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) &&
         access(path.c_str(), X_OK) == 0;
}

// A name with a slash is tested as it stands; otherwise the first match along PATH wins. With PATH
// "/a:/b" and the name "lp" it tries /a/lp, then /b/lp. An unset PATH falls back to two standard
// directories, but one set to nothing finds no program.
std::optional<std::string> FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return IsExecutable(name) ? std::optional(name) : std::nullopt;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) continue;  // never the current directory
    std::string candidate = dir + "/" + name;
    if (IsExecutable(candidate)) return candidate;
  }
  return std::nullopt;
}

// Writes everything, without letting a reader that went away kill us with SIGPIPE.
bool WriteAll(int fd, std::string_view bytes) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  // Blocked, a SIGPIPE raised by write stays pending for this thread instead of ending the
  // process, and write itself returns EPIPE. The old mask comes back only after the pending signal
  // has been consumed; the other order would deliver it.
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  bool ok = true;
  bool brokenPipe = false;
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      brokenPipe = errno == EPIPE;
      ok = false;
      break;
    }
    // A pipe may take only part of the bytes, so the loop goes on with what is left.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  if (brokenPipe) {
    timespec zero{0, 0};
    sigtimedwait(&pipeSet, nullptr, &zero);  // take the pending SIGPIPE back
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

class FilePrinter final : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  bool Ready() override {
    // Opening for append proves the file can be written without changing its contents, but creates
    // it when it is missing.
    int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
    return true;
  }
  bool Print(std::string_view bytes) override {
    int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    // close comes first in the condition so that the descriptor is released even after a failed
    // write; an error that shows up only at close also fails the print.
    return close(fd) == 0 && ok;
  }

 private:
  std::string path_;
};

class CommandPrinter final : public Printer {
 public:
  explicit CommandPrinter(std::string_view command) : args_(SplitAt(command, " \t")) {}
  ~CommandPrinter() override { EndJob(); }
  bool Ready() override { return !args_.empty() && FindProgram(args_[0]).has_value(); }
  bool Print(std::string_view bytes) override {
    if (pid_ < 0 && !StartJob()) return false;
    bool ok = WriteAll(fd_, bytes);
    // EndJob stands before ok so that it runs after a failed write as well. Print("a") and then
    // Print("b\f") feed one job, and only the second call reports the command's exit status.
    if (!ok || (!bytes.empty() && bytes.back() == '\f')) ok = EndJob() && ok;
    return ok;
  }

 private:
  bool StartJob() {
    if (args_.empty()) return false;
    auto program = FindProgram(args_[0]);
    if (!program) return false;
    int fds[2];
    // Close-on-exec keeps the write end out of the command. If it held its own copy, it would
    // never see the end of its input and EndJob would wait forever.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, empty;
    // Ignored signals and the signal mask survive an exec, so the command gets default handling
    // and an empty mask whatever this process has set up.
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGQUIT, SIGPIPE, SIGCHLD}) sigaddset(&defaults, s);
    sigemptyset(&empty);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &empty);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    // posix_spawn wants writable char pointers, so argv points into this copy, which must stay
    // unchanged until the call is over.
    std::vector<std::string> args = args_;
    args[0] = *program;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program->c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[0]);
    if (rc != 0) {
      close(fds[1]);
      return false;
    }
    pid_ = pid;
    fd_ = fds[1];
    return true;
  }

  // Closes the command's input and waits for it; true when it ended well.
  bool EndJob() {
    if (pid_ < 0) return true;
    // Closing must come before the wait: end of input is what tells the command to finish.
    close(fd_);
    fd_ = -1;
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // A command killed by a signal, a nonzero exit status and a failed wait all count as a failed
    // print.
    return r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::vector<std::string> args_;
  pid_t pid_ = -1;
  int fd_ = -1;
};

class NoPrinter final : public Printer {
 public:
  bool Ready() override { return false; }
  bool Print(std::string_view) override { return false; }
};

}  // namespace

std::unique_ptr<Printer> MakePosixPrinterFor(std::string_view setting) {
  if (setting.empty()) return std::make_unique<NoPrinter>();
  // "|lp -s" gives the words "lp" and "-s"; a bar with nothing after it gives no words, and that
  // printer is never ready.
  if (setting[0] == '|') return std::make_unique<CommandPrinter>(setting.substr(1));
  // A relative file is taken from where the program started, not from the DOS directory of the day.
  std::string path(setting);
  if (path[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
  }
  return std::make_unique<FilePrinter>(path);
}

std::unique_ptr<Printer> MakePosixPrinter() {
  const char* setting = std::getenv("PL44_PRINTER");
  return MakePosixPrinterFor(setting ? setting : "");
}

}  // namespace pl
