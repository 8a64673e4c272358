// End to end: the real pl44 in a private tmux on a tree of its own, with a ZIP made by the real zip
// two directories down. Ctrl-S, Y and a member's name: the finder walks the drive, finds the member
// inside the archive and opens the archive window on it; tagged, and the window left with Esc, the
// member is extracted into the RIGHT directory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/tmux_session.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::CapturedColumns;
using test::CapturedLine;
using test::TmuxSession;

// Drive C: in `root`/c, the program's cache directory beside it.
struct Tree {
  fs::path base, root, cache;
  Tree() {
    std::string templ = (fs::temp_directory_path() / "pl44-find-tmux-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    base = templ;
    root = base / "c";
    cache = base / "cache";
    fs::create_directories(cache);
    for (const char* d : {"OUT", "PROJ/DOCS/members", "PROJ/SRC", "TOOLS"}) fs::create_directories(root / d);
    std::ofstream(root / "PROJ" / "DOCS" / "members" / "findme.txt") << "the member looked for\n";
    std::ofstream(root / "PROJ" / "DOCS" / "members" / "other.txt") << "another member\n";
    std::ofstream(root / "PROJ" / "SRC" / "main.c") << "int main(void) { return 0; }\n";
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  // The archive, by the real zip, with the members' names as Linux gives them (lower case).
  bool MakeZip() const {
    const std::string dir = (root / "PROJ" / "DOCS" / "members").string();
    const std::string cmd = "cd '" + dir + "' && zip -q ../ARCH.ZIP other.txt findme.txt";
    if (std::system(cmd.c_str()) != 0) return false;
    std::error_code ec;
    fs::remove_all(root / "PROJ" / "DOCS" / "members", ec);
    return fs::exists(root / "PROJ" / "DOCS" / "ARCH.ZIP");
  }
};

TEST(FileSearchInTmux, CtrlSFindsAMemberInsideAZipAndTheMemberTaggedThereIsExtracted) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  if (std::system("command -v zip >/dev/null") != 0) GTEST_SKIP() << "zip is not installed";
  Tree tree;
  ASSERT_TRUE(tree.MakeZip());
  TmuxSession tmux({"env", "PS1=pl-test$ ", "/bin/sh"});
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("pl-test$", std::chrono::seconds(15), &screen)) << screen;
  // C: is the test's tree, E: the stand-ins; the drive's log goes to a cache directory of the test.
  tmux.SendText("cd " + tree.root.string() + " && PL44_DRIVES='C=" + tree.root.string() + ";E=" PL_BIN_DIR
                "' XDG_CACHE_HOME=" + tree.cache.string() + " PATH=" PL_BIN_DIR
                ":$PATH pl44 'C:\\' 'C:\\OUT'");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForAt(3, 3, "╒C:\\*.*", std::chrono::seconds(15), &screen)) << screen;

  tmux.SendKey("C-s");
  ASSERT_TRUE(tmux.WaitForAt(8, 12, "Search compressed files (Y/N/ESC))? ", std::chrono::seconds(10), &screen))
      << screen;
  tmux.SendKey("y");
  ASSERT_TRUE(tmux.WaitForAt(8, 12, "Target file: ", std::chrono::seconds(10), &screen)) << screen;
  tmux.SendText("findme.txt");
  tmux.SendKey("Enter");

  // The archive window on the found archive, in stored order, the cursor on the member found.
  EXPECT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        return CapturedLine(s, 3).find(" C:\\PROJ\\DOCS\\ARCH.ZIP ") != std::string::npos &&
               CapturedColumns(CapturedLine(s, 4), 11, 9) == "OTHER.TXT" &&
               CapturedColumns(CapturedLine(s, 5), 11, 10) == "FINDME.TXT" &&
               CapturedLine(s, 21).find("Total Files  = 2") != std::string::npos;
      },
      std::chrono::seconds(15), &screen))
      << screen;

  // Space tags the member under the cursor: its 22 bytes (other.txt has 15) say it is the one found.
  // Esc leaves the window and ends the search.
  tmux.SendKey("Space");
  ASSERT_TRUE(tmux.WaitFor(
      [](const std::string& s) { return CapturedLine(s, 24).find("Tagged Bytes = 22") != std::string::npos; },
      std::chrono::seconds(10), &screen))
      << screen;
  tmux.SendKey("Escape");
  // The PKUNZIP menu; Extract runs it on the plain screen, a key returns.
  ASSERT_TRUE(tmux.WaitForText("-x   Extract Files", std::chrono::seconds(10), &screen)) << screen;
  tmux.SendKey("x");
  ASSERT_TRUE(tmux.WaitForText("Press any key to return to Pelicrate....", std::chrono::seconds(20), &screen))
      << screen;
  tmux.SendKey("Enter");
  // The member is in the RIGHT directory, under its own name, and the RIGHT window lists it; the
  // LEFT window is where it was.
  ASSERT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        return CapturedColumns(CapturedLine(s, 4), 42, 37).find("FINDME   TXT") != std::string::npos &&
               CapturedLine(s, 3).find("╒C:\\*.*") != std::string::npos && s.find("File Search") == std::string::npos;
      },
      std::chrono::seconds(15), &screen))
      << screen;
  std::ifstream extracted(tree.root / "OUT" / "findme.txt");
  std::string content((std::istreambuf_iterator<char>(extracted)), {});
  EXPECT_EQ(content, "the member looked for\n");
  EXPECT_TRUE(fs::exists(tree.root / "PROJ" / "DOCS" / "ARCH.ZIP"));

  tmux.SendKey("M-x");
  ASSERT_TRUE(tmux.WaitForText("Press any key to return to your shell.", std::chrono::seconds(10), &screen)) << screen;
  tmux.SendKey("Enter");
}

}  // namespace
}  // namespace pl
