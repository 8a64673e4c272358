// The main screens as whole snapshots: text and attributes of every cell, against tests/golden/shell.
#include <gtest/gtest.h>

#include "shell/startup.h"
#include "support/golden.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::GoldenMasks;
using test::MatchesGolden;
using test::MatchesGoldenFile;
using test::RunProgram;
using test::TestHost;

// The free space of the test machine's disk, after "Bytes free = " in the RIGHT status block.
const GoldenMasks kBytesFree = {{21, 56, 12}};

// Three files in the start directory (C:\), all dated 5 January 1991, 09:05; the clock fixed.
void MakeFixture(TestHost& host) {
  host.WriteFile("A.TXT", std::string(1234567, 'a'));
  host.WriteFile("B.PAS", std::string(24, 'b'));
  host.WriteFile("README", std::string(1000, 'r'));
  for (const char* f : {"A.TXT", "B.PAS", "README"}) host.SetTime(f, 1991, 1, 5, 9, 5);
}

TEST(GoldenScreens, FirstScreen) {
  TestHost host;
  MakeFixture(host);
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/first_screen", kBytesFree));
}

TEST(GoldenScreens, AfterTaggingTwoFiles) {
  TestHost host;
  MakeFixture(host);
  host.Keys("Space", "Down", "Space");  // Space tags README and moves on; A.TXT is tagged after Down
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/after_tagging", kBytesFree));
}

TEST(GoldenScreens, QuitQuestion) {
  TestHost host;
  MakeFixture(host);
  host.Keys("Esc");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/quit_question", kBytesFree));
}

TEST(GoldenScreens, Farewell) {
  TestHost host;
  MakeFixture(host);
  host.Keys("Alt-X");
  ASSERT_FALSE(RunProgram(host).ended);  // waits for the key after the farewell lines
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/farewell"));
  EXPECT_TRUE(MatchesGoldenFile(host.dosScreen.transcript, "shell/farewell.dos.txt"));
}

}  // namespace
}  // namespace pl
