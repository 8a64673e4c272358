// End to end: the real pl44 in a private tmux, three files with long Linux names tagged and copied
// with Alt-C and Y; the RIGHT window then lists them, and on the disk they keep their long names.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "filetools/copy_fixtures.h"
#include "support/tmux_session.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::CapturedColumns;
using test::CapturedLine;
using test::NamesIn;
using test::TmuxSession;

const char* const kLongNames[] = {"Annual Report 2024.txt", "meeting notes.md", "Photo of the cat.jpeg"};

struct Tree {
  fs::path root;
  Tree() {
    std::string templ = (fs::temp_directory_path() / "pl44-copy-tmux-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    root = templ;
    fs::create_directories(root / "SRC");
    fs::create_directories(root / "DST");
    for (const char* name : kLongNames) std::ofstream(root / "SRC" / name) << "content of " << name << "\n";
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// Some row of the RIGHT window (screen rows 4..18, columns 42..78) shows `text`.
bool RightWindowShows(const std::string& screen, const std::string& text) {
  for (int row = 4; row <= 18; ++row)
    if (CapturedColumns(CapturedLine(screen, row), 42, 37).find(text) != std::string::npos) return true;
  return false;
}

TEST(CopyInTmux, ThreeTaggedFilesCopiedWithAltCKeepTheirLongNames) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  Tree tree;
  TmuxSession tmux({"env", "PS1=pl-test$ ", "/bin/sh"});
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("pl-test$", std::chrono::seconds(15), &screen)) << screen;
  // C: is the test's own tree, so that no other directory's names come into it.
  tmux.SendText("cd " + tree.root.string() + " && PL44_DRIVES='C=" + tree.root.string() + ";E=" PL_BIN_DIR
                "' PATH=" PL_BIN_DIR ":$PATH pl44 'C:\\SRC' 'C:\\DST'");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("Total Files  =          3", std::chrono::seconds(15), &screen)) << screen;

  for (int i = 0; i < 3; ++i) tmux.SendKey("Space");
  ASSERT_TRUE(tmux.WaitForText("Files Tagged =          3", std::chrono::seconds(10), &screen)) << screen;
  tmux.SendKey("M-c");
  ASSERT_TRUE(tmux.WaitForText("Copy tagged files to C:\\DST (Y/N)?", std::chrono::seconds(10), &screen)) << screen;
  EXPECT_NE(screen.find("File Copy Mode"), std::string::npos) << screen;
  tmux.SendKey("y");
  ASSERT_TRUE(tmux.WaitForText("Copied 3 files...any key continues", std::chrono::seconds(10), &screen)) << screen;
  tmux.SendKey("Enter");
  // The RIGHT window, read again, lists the three under their DOS names.
  ASSERT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        return RightWindowShows(s, "ANNUAL~1 TXT") && RightWindowShows(s, "MEETIN~1 MD") &&
               RightWindowShows(s, "PHOTOO~1 JPE") && s.find("File Copy Mode") == std::string::npos;
      },
      std::chrono::seconds(10), &screen))
      << screen;
  EXPECT_NE(CapturedColumns(CapturedLine(screen, 20), 42, 37).find("Total Files  =          3"), std::string::npos)
      << screen;

  // On the disk: the long names, and the sources as they were.
  std::vector<std::string> expected(std::begin(kLongNames), std::end(kLongNames));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(tree.root / "DST"), expected);
  EXPECT_EQ(NamesIn(tree.root / "SRC"), expected);

  tmux.SendKey("M-x");
  ASSERT_TRUE(tmux.WaitForText("Press any key to return to your shell.", std::chrono::seconds(10), &screen)) << screen;
  tmux.SendKey("Enter");
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

// Any of the copy's own temporaries in a directory.
std::vector<std::string> Temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(".pl44-", 0) == 0) found.push_back(e.path().filename());
  return found;
}

TEST(CopyInTmux, SigtermDuringTheCopyOfALargeFileLeavesNoTemporary) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  Tree tree;
  // A large file: the copy is still under way when the signal comes.
  {
    std::ofstream big(tree.root / "SRC" / "BIG.DAT", std::ios::binary);
    std::string block(1 << 20, 'x');
    for (int i = 0; i < 1024; ++i) big << block;
  }
  TmuxSession tmux({"env", "PL44_DRIVES=C=" + tree.root.string() + ";E=" PL_BIN_DIR, "PATH=" PL_BIN_DIR ":/usr/bin:/bin",
                    PL_BIN_DIR "/pl44", "C:\\SRC", "C:\\DST"});
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("Total Files  =          4", std::chrono::seconds(15), &screen)) << screen;
  pid_t pid = static_cast<pid_t>(std::stol(tmux.Format("#{pane_pid}")));
  tmux.SendKey("C-t");
  tmux.SendKey("M-c");
  ASSERT_TRUE(tmux.WaitForText("Copy tagged files to C:\\DST (Y/N)?", std::chrono::seconds(10), &screen)) << screen;
  tmux.SendKey("y");
  // The signal as soon as a temporary is there.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Temporaries(tree.root / "DST").empty() && std::chrono::steady_clock::now() < deadline) {
  }
  ASSERT_FALSE(Temporaries(tree.root / "DST").empty()) << "the copy made no temporary";
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(tmux.WaitFor([&](const std::string&) { return tmux.PaneDead(); }, std::chrono::seconds(20)));
  EXPECT_EQ(Temporaries(tree.root / "DST"), std::vector<std::string>{});
  EXPECT_EQ(Temporaries(tree.root / "SRC"), std::vector<std::string>{});
  // The user's files are as they were.
  EXPECT_EQ(fs::file_size(tree.root / "SRC" / "BIG.DAT"), uintmax_t{1} << 30);
}

}  // namespace
}  // namespace pl
