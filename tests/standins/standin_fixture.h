// The stand-ins' shared code under test in this process: drive C: is a temporary tree, the working
// directory its WORK folder, and what the code says on standard error can be read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "plcmd/child_run.h"
#include "standins/shared/standin.h"

namespace pl::test {

// Standard error of this process, caught in a file while it lives.
class StderrCapture {
 public:
  StderrCapture() {
    char templ[] = "/tmp/pl44-stderr-XXXXXX";
    fd_ = mkstemp(templ);
    unlink(templ);
    saved_ = dup(2);
    dup2(fd_, 2);
  }
  ~StderrCapture() { Restore(); }
  std::string Text() {
    Restore();
    std::string out;
    char buf[4096];
    lseek(fd_, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    return out;
  }

 private:
  void Restore() {
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
  }
  int fd_ = -1;
  int saved_ = -1;
};

// Sets an environment variable (nothing: unsets it) until the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class StandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[PATH_MAX];
    cwd_ = getcwd(buf, sizeof buf) ? buf : "/";
    tree.MakeDir("WORK");
    setenv("PL44_DRIVES", ("C=" + tree.root).c_str(), 1);
    unsetenv("PL44_CMDTAIL");
    ASSERT_EQ(chdir(tree.Path("WORK").c_str()), 0);
  }
  void TearDown() override {
    if (chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << cwd_;
    unsetenv("PL44_DRIVES");
  }
  standin::Call Call(std::string_view name = "PKZIP", std::string_view tail = "") {
    return standin::MakeCall(name, tail);
  }

  TempTree tree;

 private:
  std::string cwd_;
};

}  // namespace pl::test
