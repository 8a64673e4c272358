// End to end: the real pl44 in a private tmux on a home directory as users have them (5,000
// directories, hidden .git and .cache folders, a link loop and a link to "/"), with a HOME and a
// cache directory of its own. F5 shows the tree with its branch marks, the speed search and Enter
// change the window there, Ctrl-R scans again; the log lands in the cache directory and nothing
// appears in the home directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>

#include "core/tree_table.h"
#include "support/home_tree.h"
#include "support/tmux_session.h"

namespace pl {
namespace {

using test::CapturedColumns;
using test::CapturedLine;
using test::TmuxSession;
namespace fs = std::filesystem;

// Every entry below a directory (links not followed) with its kind, size and time.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    struct stat st;
    if (lstat(it->path().c_str(), &st) != 0) continue;
    out[fs::relative(it->path(), dir).string()] =
        std::to_string(st.st_mode) + " " + std::to_string(S_ISDIR(st.st_mode) ? 0 : st.st_size) + " " +
        std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  }
  return out;
}

class TreeInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    std::string templ = (fs::temp_directory_path() / "pl44-tree-tmux-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    base_ = templ;
    home_ = base_ / "home";
    cache_ = base_ / "cache";
    fs::create_directories(home_);
    fs::create_directories(cache_);
    ASSERT_EQ(test::MakeHomeLikeTree(home_), test::kHomeTreeDirectories);
    std::ofstream(home_ / "readme.txt") << "the home's own file\n";
    before_ = Snapshot(home_);

    tmux_ = std::make_unique<TmuxSession>(std::vector<std::string>{"env", "PS1=pl-test$ ", "/bin/sh"});
    ASSERT_TRUE(tmux_->WaitForText("pl-test$", std::chrono::seconds(15), &screen_)) << screen_;
    // The default drives: C: is $HOME, Z: is "/".
    tmux_->SendText("cd " + home_.string() + " && env -u PL44_DRIVES HOME=" + home_.string() +
                    " XDG_CACHE_HOME=" + cache_.string() + " PATH=" PL_BIN_DIR ":$PATH pl44");
    tmux_->SendKey("Enter");
    ASSERT_TRUE(tmux_->WaitForText("README   TXT", std::chrono::seconds(15), &screen_)) << screen_;
  }
  void TearDown() override {
    tmux_.reset();
    std::error_code ec;
    if (!base_.empty()) fs::remove_all(base_, ec);
  }
  bool Key(const std::string& key, int row, int col, const std::string& text) {
    tmux_->SendKey(key);
    return Shows(row, col, text);
  }
  bool Shows(int row, int col, const std::string& text,
             std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    return tmux_->WaitForAt(row, col, text, limit, &screen_);
  }
  // The one log in the cache directory, read as the program reads it.
  std::optional<DirectoryTree> CachedTree() const {
    fs::path dir = cache_ / "pelicrate";
    if (!fs::exists(dir)) return std::nullopt;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      return ParseTreeLog(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    return std::nullopt;
  }

  fs::path base_, home_, cache_;
  std::map<std::string, std::string> before_;
  std::unique_ptr<TmuxSession> tmux_;
  std::string screen_;
};

TEST_F(TreeInTmux, F5ShowsTheTreeAndEnterTakesTheWindowThere) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Key("F5", 3, 36, " 5000 Dirs ")) << screen_;
  RecordProperty("first_f5_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     std::chrono::steady_clock::now() - start)
                                                     .count()));
  // The first directories in tree order, each level five columns right of the one above.
  EXPECT_TRUE(Shows(4, 2, "├────PROJ00 ")) << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 3), 1, 5), "╒╕C:\\") << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 5), 2, 18), "│    ├────LONGFO~1") << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 6), 2, 20), "│    │    ├────MOD00") << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 7), 2, 26), "│    │    │    ├────PART00") << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 10), 2, 26), "│    │    │    └────PART03") << screen_;
  EXPECT_NE(CapturedLine(screen_, 24).find(" Ctrl-Home => ROOT "), std::string::npos) << screen_;

  // The log went to the cache directory: every plain directory, none of the hidden ones, no link.
  auto tree = CachedTree();
  ASSERT_TRUE(tree.has_value());
  EXPECT_EQ(tree->Count(), test::kHomeTreeDirectories);
  for (int i = 1; i <= tree->Count(); ++i) {
    const std::string& name = tree->Node(i).name;
    ASSERT_TRUE(name != "GIT" && name != "CACHE" && name != "LOOP" && name != "SLASH") << tree->TreePath(i);
  }

  // The speed search to PROJ03, Enter: the LEFT window shows that directory.
  tmux_->SendText("proj03");
  EXPECT_TRUE(Shows(24, 3, " PROJ03   ")) << screen_;
  EXPECT_TRUE(Key("Enter", 3, 3, "╒C:\\PROJ03\\*.*")) << screen_;
  EXPECT_TRUE(tmux_->WaitForText("NOTES    TXT", std::chrono::seconds(15), &screen_)) << screen_;
  // Again: the chooser comes back on PROJ03; Down and Enter go one level deeper.
  EXPECT_TRUE(Key("F5", 3, 36, " 5000 Dirs ")) << screen_;
  tmux_->SendKey("Down");
  EXPECT_TRUE(Key("Enter", 3, 3, "╒C:\\PROJ03\\LONGFO~1\\*.*")) << screen_;

  // A directory made outside shows after Ctrl-R, which rewrites the log.
  fs::create_directory(home_ / "zzlater");
  EXPECT_TRUE(Key("C-r", 3, 36, " 5001 Dirs ")) << screen_;
  ASSERT_TRUE(CachedTree().has_value());
  EXPECT_EQ(CachedTree()->Count(), test::kHomeTreeDirectories + 1);
  tmux_->SendKey("C-Home");
  EXPECT_TRUE(Shows(3, 3, "╒C:\\*.*")) << screen_;

  tmux_->SendKey("M-x");
  ASSERT_TRUE(
      tmux_->WaitForText("Press any key to return to your shell.", std::chrono::seconds(10), &screen_))
      << screen_;
  tmux_->SendKey("Enter");
  ASSERT_TRUE(tmux_->WaitForText("pl-test$", std::chrono::seconds(10), &screen_)) << screen_;

  // Nothing of ours in the home directory: only the one directory the test made there itself.
  fs::remove(home_ / "zzlater");
  EXPECT_EQ(Snapshot(home_), before_);
}

}  // namespace
}  // namespace pl
