// For the tests of plcmd and the stand-ins: a temporary directory tree, and a program run as a child
// with its environment, working directory and standard input chosen, its output and errors
// collected, within a time bound.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pl::test {

struct ChildResult {
  int status = -1;  // exit status, 128 + signal; -1 when it had to be killed at the time bound
  std::string out;
  std::string err;
};

inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& cwd,
                            const std::string& input = {}, int seconds = 60) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
    throw std::runtime_error("pipe");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  std::vector<std::string> argvs = {program};
  argvs.insert(argvs.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& a : argvs) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envs = env;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (rc != 0) throw std::runtime_error("cannot start " + program);
  signal(SIGPIPE, SIG_IGN);
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
    // the child did not read its input; what it did is in its output
  }
  close(in[1]);
  ChildResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int fds[2] = {out[0], err[0]};
  std::string* into[2] = {&result.out, &result.err};
  bool killed = false;
  while (fds[0] >= 0 || fds[1] >= 0) {
    pollfd p[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    poll(p, 2, 100);
    for (int i = 0; i < 2; ++i) {
      if (fds[i] < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = read(fds[i], buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i]);
        fds[i] = -1;
      }
    }
    if (!killed && std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      killed = true;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (killed) return result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// A temporary directory, removed with everything in it at the end of the test.
class TempTree {
 public:
  TempTree() {
    std::string templ = (std::filesystem::temp_directory_path() / "pl44-tools-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp");
    root = std::filesystem::canonical(templ).string();
  }
  ~TempTree() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  std::string Path(const std::string& relative) const { return root + "/" + relative; }
  void Write(const std::string& relative, const std::string& content, mode_t mode = 0644) const {
    std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
    std::ofstream(Path(relative), std::ios::binary | std::ios::trunc) << content;
    chmod(Path(relative).c_str(), mode);
  }
  // A shell script (run by the kernel through its #! line, never by plcmd).
  void Script(const std::string& relative, const std::string& body) const {
    Write(relative, "#!/bin/sh\n" + body, 0755);
  }
  void MakeDir(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }
  std::string Read(const std::string& relative) const {
    std::ifstream f(Path(relative), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& relative) const {
    struct stat st;
    return lstat(Path(relative).c_str(), &st) == 0;
  }
  std::string root;
};

}  // namespace pl::test
