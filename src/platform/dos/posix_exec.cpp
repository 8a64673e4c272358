#include "platform/dos/posix_exec.h"
#include "platform/text.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

extern char** environ;

namespace pl {
namespace {

std::string HostDirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

class PosixExec final : public Exec {
 public:
  explicit PosixExec(Dos& dos) : dos_(dos) {}
  int Execute(const std::string& program, const std::string& params) override;

 private:
  std::optional<std::string> HostProgram(const std::string& program);
  std::vector<std::string> Environment();
  Dos& dos_;
};

// The host file behind the DOS program path; a DOS path without directory is in the current one.
std::optional<std::string> PosixExec::HostProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  std::string path = program;
  if (path.find_first_of("\\/:") == std::string::npos) {
    std::string cwd;
    if (dos_.GetCurrentDir(-1, cwd) != 0) return std::nullopt;
    path = cwd + (cwd.back() == '\\' ? "" : "\\") + path;
  }
  // FindOnPath takes a path with a directory as it stands, with the rule for host executables
  // without extension (PKUNZIP.EXE may be the host file pkunzip).
  if (auto found = dos_.FindOnPath(path)) return dos_.HostPath(*found);
  // COMSPEC may name a host program under no drive.
  if (program[0] == '/') {
    struct stat st;
    if (stat(program.c_str(), &st) == 0) return program;
  }
  return std::nullopt;
}

std::vector<std::string> PosixExec::Environment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view v = *e;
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
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) progDir = HostDirectoryOf(std::string(buf, static_cast<size_t>(n)));
  }
  env.push_back("PL44_PROGDIR=" + progDir);
  return env;
}

int PosixExec::Execute(const std::string& program, const std::string& params) {
  auto host = HostProgram(program);
  if (!host) return doserr::kFileNotFound;
  struct stat st;
  if (stat(host->c_str(), &st) != 0) return doserr::kFileNotFound;
  if (!S_ISREG(st.st_mode) || !(st.st_mode & 0111) || access(host->c_str(), X_OK) != 0)
    return doserr::kAccessDenied;

  std::vector<std::string> args = SplitAt(params, " \t");
  args.insert(args.begin(), *host);
  std::vector<std::string> env = Environment();
  env.push_back("PL44_CMDTAIL=" + params);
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
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t pid = -1;
  int rc = posix_spawn(&pid, host->c_str(), nullptr, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  if (rc == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  if (rc == 0) return doserr::kOk;
  if (rc == ENOENT || rc == ENOTDIR) return doserr::kFileNotFound;
  if (rc == EACCES || rc == ENOEXEC || rc == EPERM || rc == EISDIR || rc == ETXTBSY)
    return doserr::kAccessDenied;
  return doserr::kNotEnoughMemory;  // the program could not be started
}

}  // namespace

std::unique_ptr<Exec> MakePosixExec(Dos& dos) {
  return std::make_unique<PosixExec>(dos);
}

}  // namespace pl
