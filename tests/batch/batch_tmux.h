// The real pl44 in a private tmux for the batch tools: a temporary drive C: with WORK and OUT, the
// stand-ins beside pl44, the Debian tools they drive, and helpers that run those tools in the
// test's own directories.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace pl::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline bool HaveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A shell line over the test's own paths, with its output and exit status.
inline std::string Output(const std::string& line, int* status = nullptr) {
  std::string out;
  FILE* p = popen(line.c_str(), "r");
  if (!p) return out;
  char buf[512];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int rc = pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

class BatchInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    std::string templ = (fs::temp_directory_path() / "pl44-batch-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(templ.data()));
    root_ = templ;
    for (const char* d : {"work", "out"}) fs::create_directories(root_ / d);
  }
  void TearDown() override {
    tmux_.reset();
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }

  void Write(const std::string& relative, const std::string& content, time_t when) {
    std::ofstream(root_ / relative, std::ios::binary) << content;
    Date(relative, when);
  }
  void Date(const std::string& relative, time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, (root_ / relative).c_str(), times, 0);
  }
  time_t MTime(const std::string& relative) const {
    struct stat st{};
    if (stat((root_ / relative).c_str(), &st) != 0) return 0;
    return st.st_mtime;
  }

  // pl44 on C:\WORK and C:\OUT, started in the drive's root, the stand-ins' directory mapped as D:
  // (so that they are on the DOS PATH); `env` more variables for it.
  // `left` and `right` as the shell line gives them to pl44.
  void Start(const std::vector<std::string>& env = {}, const std::string& left = "C:\\\\WORK",
             const std::string& right = "C:\\\\OUT") {
    std::vector<std::string> command = {"env", "TZ=UTC0", "LESS=", "PL44_DRIVES=C=" + root_.string() + ";D=" PL_BIN_DIR,
                                        "PATH=" PL_BIN_DIR ":/usr/bin:/bin"};
    command.insert(command.end(), env.begin(), env.end());
    for (const char* tail : {"/bin/sh", "-c"}) command.push_back(tail);
    command.push_back("cd '" + root_.string() + "' && exec pl44 " + left + " " + right);
    tmux_ = std::make_unique<TmuxSession>(command);
    ASSERT_TRUE(Wait("Total Files", 15s)) << screen_;
  }
  bool Wait(std::string_view text, std::chrono::milliseconds limit = 15s) {
    return tmux_->WaitForText(text, limit, &screen_);
  }
  void Keys(std::initializer_list<const char*> keys) {
    for (const char* k : keys) tmux_->SendKey(k);
  }

  fs::path root_;
  std::unique_ptr<TmuxSession> tmux_;
  std::string screen_;
};

}  // namespace pl::test
