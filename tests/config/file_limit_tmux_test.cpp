// End to end in a private tmux: the File Limit set in the Config menu and saved into a copy of pl44
// lists 20,000 files of a directory of 25,000 once that copy is started again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/tmux_session.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::CapturedLine;
using test::TmuxSession;

// Has to stay above 20,000: the second start is recognised by its notice about the first 20,000
// files, and that needs files left over. Numbers of up to five digits keep the names at ten
// characters, as in F25000.TXT.
constexpr int kFiles = 25000;

TEST(FileLimitInTmux, TwentyThousandFromTheNextStart) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  std::string templ = (fs::temp_directory_path() / "pl44-limit-XXXXXX").string();
  // mkdtemp replaces the six X's inside templ itself, so root can be built from it only after this
  // call.
  ASSERT_TRUE(mkdtemp(templ.data()));
  fs::path root(templ);
  fs::create_directories(root / "bin");
  fs::create_directories(root / "many");
  for (int i = 1; i <= kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.TXT", i);
    // The unnamed stream creates an empty file and closes it at the end of the statement, so the
    // loop never holds more than one of the 25,000 open.
    std::ofstream(root / "many" / name);
  }
  // A copy of the program of its own, which the save writes into.
  fs::copy_file(fs::path(PL_BIN_DIR) / "pl44", root / "bin" / "pl44");
  // The closing semicolon lets this string be joined to itself: the shell starts the second run as
  // soon as the first one exits.
  const std::string run = "cd '" + (root / "many").string() + "' && pl44; ";
  // The copy's directory leads PATH, so both runs start the program file that the save changes.
  // The final sleep keeps the session alive after the second exit.
  TmuxSession tmux({"env", "PL44_DRIVES=C=" + root.string(), "PATH=" + (root / "bin").string() + ":/usr/bin:/bin",
                    "sh", "-c", run + run + "sleep 30"});
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("Only the first 5,000 files", std::chrono::seconds(30), &screen)) << screen;
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitFor([](const std::string& s) { return s.find("Only the first") == std::string::npos; },
                           std::chrono::seconds(10), &screen))
      << screen;

  // Config, File limit: 20,000.
  tmux.SendText("/");
  ASSERT_TRUE(tmux.WaitForText("Pelicrate Commands", std::chrono::seconds(10), &screen)) << screen;
  tmux.SendText("c");
  ASSERT_TRUE(tmux.WaitForText("Configuration", std::chrono::seconds(10), &screen)) << screen;
  tmux.SendText("f");
  ASSERT_TRUE(tmux.WaitForText("Enter maximum files: 5000", std::chrono::seconds(10), &screen)) << screen;
  // The field opens holding 5000, so it is cleared before the new number is typed.
  tmux.SendKey("C-y");
  tmux.SendText("20000");
  tmux.SendKey("Enter");
  // Besides waiting for the entry box to go, this leaves in screen the capture that the check of
  // row 20 reads.
  ASSERT_TRUE(tmux.WaitFor([](const std::string& s) { return s.find("Set Limit") == std::string::npos; },
                           std::chrono::seconds(10), &screen))
      << screen;
  // This run keeps its 5,000.
  EXPECT_NE(CapturedLine(screen, 20).find("5,000"), std::string::npos) << screen;

  // Save Configuration, into the program file.
  tmux.SendText("s");
  ASSERT_TRUE(tmux.WaitForText("Save Defaults", std::chrono::seconds(10), &screen)) << screen;
  tmux.SendText("a");
  ASSERT_TRUE(tmux.WaitForText("SAVED to", std::chrono::seconds(10), &screen)) << screen;
  tmux.SendKey("Enter");
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitFor([](const std::string& s) { return s.find("Save Defaults") == std::string::npos; },
                           std::chrono::seconds(10), &screen))
      << screen;
  // The number of Escapes needed to leave the menus is not fixed, so up to three are sent, each
  // only while the last capture still shows the main menu. The wait's result can be ignored
  // because the loop condition looks at the same capture.
  for (int i = 0; i < 3 && screen.find("Pelicrate Commands") != std::string::npos; ++i) {
    tmux.SendKey("Escape");
    tmux.WaitFor([](const std::string& s) { return s.find("Pelicrate Commands") == std::string::npos; },
                 std::chrono::seconds(2), &screen);
  }
  // Leaving the first run is what starts the second: the Enter after the prompt returns control to
  // the shell.
  tmux.SendKey("M-x");
  ASSERT_TRUE(tmux.WaitForText("Press any key", std::chrono::seconds(10), &screen)) << screen;
  tmux.SendKey("Enter");

  // The next start lists 20,000 of them.
  ASSERT_TRUE(tmux.WaitForText("Only the first 20,000 files", std::chrono::seconds(30), &screen)) << screen;
  tmux.SendKey("Enter");
  // Row 20 is polled because the screen may be captured before the notice has closed.
  EXPECT_TRUE(tmux.WaitFor([](const std::string& s) { return CapturedLine(s, 20).find("20,000") != std::string::npos; },
                           std::chrono::seconds(10), &screen))
      << screen;
  tmux.SendKey("M-x");
  // Not asserted, so a slow exit here does not keep the directory from being removed.
  tmux.WaitForText("Press any key", std::chrono::seconds(10), &screen);
  tmux.SendKey("Enter");
  // With an error code remove_all reports a failure instead of throwing, so a leftover file cannot
  // fail the test.
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace pl
