// The main screens as whole snapshots: text and attributes of every cell, against tests/golden/shell.
// The files are those of MakeThreeFiles; the fake clock stands at Sunday, 20 December 2026, 14:05.
#include <gtest/gtest.h>

#include "shell/startup.h"
#include "support/file_fixtures.h"
#include "support/golden.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::GoldenMasks;
using test::MakeThreeFiles;
using test::MatchesGolden;
using test::MatchesGoldenFile;
using test::RunProgram;
using test::TestHost;

// The free space of the test machine's disk, after "Bytes free = " in the RIGHT status block (the
// whole field up to the screen's edge).
const GoldenMasks kBytesFree = {{21, 56, 25}};

TEST(GoldenScreens, FirstScreen) {
  TestHost host;
  MakeThreeFiles(host);
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/first_screen", kBytesFree));
}

TEST(GoldenScreens, AfterTaggingTwoFiles) {
  TestHost host;
  MakeThreeFiles(host);
  host.Keys("Space", "Down", "Space");  // Space tags README and moves on; A.TXT is tagged after Down
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/after_tagging", kBytesFree));
}

TEST(GoldenScreens, QuitQuestion) {
  TestHost host;
  MakeThreeFiles(host);
  host.Keys("Esc");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/quit_question", kBytesFree));
}

TEST(GoldenScreens, Farewell) {
  TestHost host;
  MakeThreeFiles(host);
  host.Keys("Alt-X");
  ASSERT_FALSE(RunProgram(host).ended);  // waits for the key after the farewell lines
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/farewell"));
  EXPECT_TRUE(MatchesGoldenFile(host.dosScreen.transcript, "shell/farewell.dos.txt"));
}

}  // namespace
}  // namespace pl
