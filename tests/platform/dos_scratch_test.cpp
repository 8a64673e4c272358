// Locked scratch files (the response file): made anew under an exclusive lock, removed by Close,
// and never a second time by another process while the first holds it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/term/terminal_guard.h"
#include "support/test_host.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

CreateOptions Scratch() {
  CreateOptions o;
  o.exclusive = false;
  o.lockedScratch = true;
  return o;
}

TEST(DosScratch, MadeOwnerOnlyAndRemovedByClose) {
  test::TestHost host;
  Dos& dos = *host.dos;
  FileHandle h;
  ASSERT_EQ(dos.Create("C:\\PL44RESP.$!$", Scratch(), h), 0);
  struct stat st;
  ASSERT_EQ(lstat(host.Host("pl44resp.$!$").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A second one, as another Pelicrate would ask for it, is refused while the first is held.
  FileHandle second;
  EXPECT_EQ(dos.Create("C:\\PL44RESP.$!$", Scratch(), second), doserr::kAccessDenied);
  EXPECT_TRUE(fs::exists(host.Host("pl44resp.$!$")));
  ASSERT_EQ(dos.Close(h), 0);
  EXPECT_FALSE(fs::exists(host.Host("pl44resp.$!$")));
  // Free again: a new one can be made.
  ASSERT_EQ(dos.Create("C:\\PL44RESP.$!$", Scratch(), h), 0);
  EXPECT_EQ(dos.Close(h), 0);
}

TEST(DosScratch, CloseLeavesAFileThatTookTheNameMeanwhile) {
  test::TestHost host;
  Dos& dos = *host.dos;
  FileHandle h;
  ASSERT_EQ(dos.Create("C:\\PL44RESP.$!$", Scratch(), h), 0);
  // The program run meanwhile put a file of its own under the name.
  fs::remove(host.Host("pl44resp.$!$"));
  host.WriteFile("pl44resp.$!$", "someone else's");
  EXPECT_EQ(dos.Close(h), 0);
  EXPECT_EQ(host.ReadFile("pl44resp.$!$"), "someone else's");
}

TEST(DosScratch, ADirectoryInThePlaceIsNotReplaced) {
  test::TestHost host;
  host.MakeDir("pl44resp.$!$");
  FileHandle h;
  EXPECT_NE(host.dos->Create("C:\\PL44RESP.$!$", Scratch(), h), 0);
  EXPECT_TRUE(fs::is_directory(host.Host("pl44resp.$!$")));
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

// Pelicrate stopped from outside (SIGTERM, SIGHUP) while a response file is open takes it along.
TEST(DosScratch, AStopFromOutsideRemovesAnOpenScratchFile) {
  for (int sig : {SIGTERM, SIGHUP}) {
    test::TestHost host;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallTerminalGuard({});
      FileHandle h;
      if (host.dos->Create("C:\\PL44RESP.$!$", Scratch(), h) != 0) _exit(3);
      kill(getpid(), sig);
      _exit(4);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_FALSE(fs::exists(host.Host("pl44resp.$!$")));
  }
}

}  // namespace
}  // namespace pl
