/*
 * Turns a DOS program path into a host file and runs that file as a child process, waiting for its
 * end. Both public calls go through one routine, which finds the file, sorts DOS programs from
 * host programs, builds the arguments and environment, spawns and reaps the child, and maps
 * failures to DOS error codes. A DOS program branches off before the spawn: it prints a message,
 * or re-enters the same routine once with the program that unpacks it. The exit status travels by
 * reference beside the DOS code, so "was handled" and "how it ended" stay separate.
 */
#include "platform/dos/posix_exec.h"
#include "platform/term/exit_removals.h"
#include "platform/text.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

extern char** environ;

namespace pl {
namespace {

// "/usr/bin/plcmd" gives "/usr/bin", "/plcmd" gives "/" rather than an empty string, and a bare
// name gives ".".
std::string HostDirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The program file: its host path, and the DOS name it was found under (which tells a .COM file).
struct ProgramFile {
  std::string host;
  std::string dosName;
};

class PosixExec final : public Exec {
 public:
  PosixExec(Dos& dos, PosixExecOptions options) : dos_(dos), options_(std::move(options)) {}
  int Execute(const std::string& program, const std::string& params) override {
    int status = -1;
    return Run(program, params, {}, status);
  }
  int ExecuteForStatus(const std::string& program, const std::string& params, int& status) override {
    return Run(program, params, {}, status);
  }

 private:
  // `workDir`: the host directory the program runs in; empty: the current one.
  int Run(const std::string& program, const std::string& params, const std::string& workDir, int& status);
  std::optional<ProgramFile> HostProgram(const std::string& program);
  std::vector<std::string> Environment();
  int RunDosProgram(const std::string& program, const ProgramFile& file, const std::string& params, int& status);
  Dos& dos_;
  PosixExecOptions options_;
  // Nonzero while RunDosProgram is inside its nested Run. An unpacker that turns out to be a DOS
  // program itself then gets the message instead of another search, so the recursion ends.
  int selfExtractDepth_ = 0;
};

// The host file behind the DOS program path; a DOS path without directory is in the current one.
std::optional<ProgramFile> PosixExec::HostProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  std::string path = program;
  // "FOO.EXE" in "C:\WORK" becomes "C:\WORK\FOO.EXE"; a root such as "C:\" already ends in a
  // backslash and gets no second one.
  if (path.find_first_of("\\/:") == std::string::npos) {
    std::string cwd;
    if (dos_.GetCurrentDir(-1, cwd) != 0) return std::nullopt;
    path = cwd + (cwd.back() == '\\' ? "" : "\\") + path;
  }
  // FindOnPath takes a path with a directory as it stands, with the rule for host executables
  // without extension (PKUNZIP.EXE may be the host file pkunzip).
  if (auto found = dos_.FindOnPath(path)) {
    auto host = dos_.HostPath(*found);
    if (!host) return std::nullopt;
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    return ProgramFile{*host, found->substr(found->find_last_of("\\:") + 1)};
  }
  // COMSPEC may name a host program under no drive.
  if (program[0] == '/') {
    struct stat st;
    if (stat(program.c_str(), &st) == 0) return ProgramFile{program, program.substr(program.rfind('/') + 1)};
  }
  return std::nullopt;
}

// A self-extracting archive is unpacked by its family's stand-in; any other DOS program only says
// that it cannot run.
int PosixExec::RunDosProgram(const std::string& program, const ProgramFile& file, const std::string& params,
                             int& status) {
  if (options_.findSelfExtraction && selfExtractDepth_ == 0) {
    if (auto run = options_.findSelfExtraction(file.host, params)) {
      ++selfExtractDepth_;
      int rc = Run(run->program, run->params, run->workDir, status);
      --selfExtractDepth_;
      return rc;
    }
  }
  // On this path status keeps the -1 that Run gave it, although the code returned is kOk; a failed
  // write does not change that either.
  std::string line = DosProgramMessage(program) + "\n";
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = write(options_.messageFd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return doserr::kOk;
}

std::vector<std::string> PosixExec::Environment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view v = *e;
    // Inherited values are dropped, since a lookup in a list with duplicates would usually find
    // the old one first. PL44_CMDTAIL is added by Run, the other two below.
    if (v.starts_with("PL44_DRIVES=") || v.starts_with("PL44_CMDTAIL=") || v.starts_with("PL44_PROGDIR="))
      continue;
    env.emplace_back(v);
  }
  std::string drives;
  for (int d = 0; d < 26; ++d) {
    if (!dos_.DriveExists(d)) continue;
    std::string letter(1, static_cast<char>('A' + d));
    auto root = dos_.HostPath(letter + ":\\");
    if (!root) continue;
    if (!drives.empty()) drives += ';';
    drives += letter + "=" + *root;
  }
  env.push_back("PL44_DRIVES=" + drives);
  std::string progDir;
  if (auto host = dos_.HostPath(dos_.ProgramDirectory()); host && !dos_.ProgramDirectory().empty()) {
    progDir = *host;
  } else {
    // Fallback when Dos gives no program directory: the directory of our own executable. readlink
    // writes no terminating zero, so the string is built from the length n.
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) progDir = HostDirectoryOf(std::string(buf, static_cast<size_t>(n)));
  }
  env.push_back("PL44_PROGDIR=" + progDir);
  return env;
}

int PosixExec::Run(const std::string& program, const std::string& params, const std::string& workDir, int& status) {
  // Set before the first return: -1 stands for every outcome without an exit status, such as a
  // failed start or a child killed by a signal.
  status = -1;
  auto file = HostProgram(program);
  if (!file) return doserr::kFileNotFound;
  const std::string& host = file->host;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return doserr::kFileNotFound;
  // Asked before the permission test, so that an "MZ" file without an execute bit is still
  // unpacked or named in the message rather than refused.
  if (S_ISREG(st.st_mode) && IsDosProgram(host, file->dosName)) return RunDosProgram(program, *file, params, status);
  if (!S_ISREG(st.st_mode) || !(st.st_mode & 0111) || access(host.c_str(), X_OK) != 0)
    return doserr::kAccessDenied;

  std::vector<std::string> args = SplitParameters(params);
  args.insert(args.begin(), host);
  std::vector<std::string> env = Environment();
  env.push_back("PL44_CMDTAIL=" + params);
  // These point into the strings of args and env, so both vectors must be complete by now and stay
  // unchanged until the spawn.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // As system() does: the child gets the default signal handling, and we ignore the terminal's
  // interrupt keys while it runs so that only the child answers them.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  // A signal that is ignored stays ignored across exec. SIGINT and SIGQUIT are ignored in this
  // process before the spawn, so without this set the child would ignore them too.
  for (int s : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGXFSZ})
    sigaddset(&defaults, s);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Done before the spawn, so no interrupt key can reach us between the child's start and the
  // wait. The old actions are put back below even when the spawn fails.
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

  pid_t pid = -1;
  // The error comes back as the return value, not in errno.
  int rc = posix_spawn(&pid, host.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) {
    SetRunningChild(pid);
    int wait = 0;
    while (waitpid(pid, &wait, 0) < 0 && errno == EINTR) {
    }
    // Cleared once the child is reaped, because the system may then give its pid to another
    // process.
    SetRunningChild(0);
    if (WIFEXITED(wait)) status = WEXITSTATUS(wait);
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  if (rc == 0) return doserr::kOk;
  // ENOENT is possible although stat found the file, for example when the interpreter named in a
  // script's "#!" line does not exist.
  if (rc == ENOENT || rc == ENOTDIR) return doserr::kFileNotFound;
  if (rc == EACCES || rc == ENOEXEC || rc == EPERM || rc == EISDIR || rc == ETXTBSY)
    return doserr::kAccessDenied;
  return doserr::kNotEnoughMemory;  // the program could not be started
}

}  // namespace

bool IsDosProgram(const std::string& hostPath, std::string_view dosName) {
  char head[4] = {};
  ssize_t got = 0;
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang here.
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    got = read(fd, head, sizeof head);
    close(fd);
  }
  // An empty or unreadable file leaves this empty, and the name alone decides.
  std::string_view start(head, got > 0 ? static_cast<size_t>(got) : 0);
  if (start.starts_with("MZ")) return true;
  // The literal is split because "E" is a hex digit and would otherwise be read as part of the
  // \x7f escape.
  bool hostProgram = (start.starts_with("\x7f"
                                        "ELF") ||
                      start.starts_with("#!")) &&
                     access(hostPath.c_str(), X_OK) == 0;
  size_t dot = dosName.rfind('.');
  if (dot == std::string_view::npos || hostProgram) return false;
  std::string_view ext = dosName.substr(dot + 1);
  // Setting bit 0x20 folds case: 'C' (0x43) becomes 'c' (0x63), so "EDIT.COM" and "edit.com" both
  // match.
  return ext.size() == 3 && (ext[0] | 0x20) == 'c' && (ext[1] | 0x20) == 'o' && (ext[2] | 0x20) == 'm';
}

std::string DosProgramMessage(std::string_view name) {
  return std::string(name) + ": a DOS program; it cannot run here.";
}

// The result keeps a reference to dos, which must outlive it.
std::unique_ptr<Exec> MakePosixExec(Dos& dos, PosixExecOptions options) {
  return std::make_unique<PosixExec>(dos, std::move(options));
}

}  // namespace pl
