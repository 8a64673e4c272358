// End to end: the real pl44 in a private tmux, with a member limit of 1,000 saved into a copy of
// it, on archives made by the real zip: Enter on an 800-member ZIP, its pages, tags and Esc; Enter
// on a cut ZIP; Enter on a file named .ZIP that is no archive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/tmux_session.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::CapturedColumns;
using test::CapturedLine;
using test::TmuxSession;

constexpr int kMembers = 800;

// Member k (1..800) of the big archive: N<kkk>.TXT of k bytes, stored, dated in 1995 by k (UTC, and
// zip and pl44 run in UTC). The zip
// command line names them in a scrambled order, so that the window's sorted order is not the
// stored one.
std::string MemberName(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "N%03d.TXT", k);
  return name;
}
int Month(int k) {
  return k % 12 + 1;
}
int Day(int k) {
  return k % 28 + 1;
}
int Hour(int k) {
  return k % 24;
}
int Minute(int k) {
  return k % 60;
}

// The row the window shows for member k at place k: number, name, date, time, sizes, method.
std::string ExpectedRow(int k) {
  int hour = Hour(k);
  const char* half = hour < 12 ? "a.m." : "p.m.";
  if (hour > 12) hour -= 12;
  char row[96];
  std::snprintf(row, sizeof row, "%3d  %-12s  %02d/%02d/95  %02d:%02d %s   %7d  <%7d> - ST ", k,
                MemberName(k).c_str(), Month(k), Day(k), hour, Minute(k), half, k, k);
  return row;
}

class ArchiveWindowInTmux : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!TmuxSession::Available() || std::system("command -v zip >/dev/null") != 0) return;
    std::string templ = (fs::temp_directory_path() / "pl44-archwin-XXXXXX").string();
    if (!mkdtemp(templ.data())) return;
    root_ = new fs::path(templ);
    const fs::path& root = *root_;
    fs::create_directories(root / "bin");
    fs::create_directories(root / "work" / "members");
    fs::copy_file(fs::path(PL_BIN_DIR) / "pl44", root / "bin" / "pl44");
    std::string save = "PL44_DRIVES='C=" + root.string() + "' " + PL_TEST_BIN_DIR +
                       "/save_into_program 'C:\\BIN\\PL44' 'C:\\WORK' 1000";
    if (WEXITSTATUS(std::system(save.c_str())) != 0) return;

    std::ofstream list(root / "work" / "members.lst");
    for (int i = 1; i <= kMembers; ++i) {
      const int k = (i * 337) % kMembers + 1;  // 337 and 800 have no common factor: each k once
      const fs::path file = root / "work" / "members" / MemberName(k);
      std::ofstream(file) << std::string(static_cast<size_t>(k), 'x');
      std::tm tm{};
      tm.tm_year = 95;
      tm.tm_mon = Month(k) - 1;
      tm.tm_mday = Day(k);
      tm.tm_hour = Hour(k);
      tm.tm_min = Minute(k);
      const timespec times[2] = {{timegm(&tm), 0}, {timegm(&tm), 0}};
      if (utimensat(AT_FDCWD, file.c_str(), times, 0) != 0) return;
      list << MemberName(k) << '\n';
    }
    list.close();
    std::string zip = "cd '" + (root / "work" / "members").string() +
                      "' && TZ=UTC0 zip -q -0 -X ../BIG.ZIP -@ < ../members.lst";
    if (std::system(zip.c_str()) != 0) return;
    fs::remove_all(root / "work" / "members");
    fs::remove(root / "work" / "members.lst");
    fs::copy_file(fs::path(PL_SOURCE_DIR) / "tests/fixtures/archives/truncated.zip",
                  root / "work" / "CUT.ZIP");
    fs::copy_file(fs::path(PL_SOURCE_DIR) / "tests/fixtures/archives/notzip.zip",
                  root / "work" / "NOTZIP.ZIP");
    ready_ = true;
  }
  static void TearDownTestSuite() {
    if (!root_) return;
    std::error_code ec;
    fs::remove_all(*root_, ec);
    delete root_;
    root_ = nullptr;
  }

  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(ready_) << "the archives or the program copy could not be made";
    const fs::path& root = *root_;
    tmux_ = std::make_unique<TmuxSession>(
        std::vector<std::string>{"env", "TZ=UTC0", "PL44_DRIVES=C=" + root.string(),
                                 "PATH=" + (root / "bin").string() + ":/usr/bin:/bin", "sh", "-c",
                                 "cd '" + (root / "work").string() + "' && pl44; sleep 30"});
    ASSERT_TRUE(tmux_->WaitForText("NOTZIP", std::chrono::seconds(15), &screen_)) << screen_;
  }

  // The cursor to `name` by typing it, then Enter.
  void Open(const std::string& name) {
    tmux_->SendText(name);
    ASSERT_TRUE(Shows(19, 6, name)) << screen_;  // the typed text on the LEFT window's frame
    tmux_->SendKey("Enter");
  }
  bool Shows(int row, int col, const std::string& text) {
    return tmux_->WaitForAt(row, col, text, std::chrono::seconds(10), &screen_);
  }
  // The member row text of window row `row` (screen row 3 + row), from column 6, 66 columns.
  std::string Row(int row) const { return CapturedColumns(CapturedLine(screen_, 3 + row), 6, 66); }
  std::string Totals(int k) const { return CapturedColumns(CapturedLine(screen_, 20 + k), 27, 25); }

  static fs::path* root_;
  static bool ready_;
  std::unique_ptr<TmuxSession> tmux_;
  std::string screen_;
};

fs::path* ArchiveWindowInTmux::root_ = nullptr;
bool ArchiveWindowInTmux::ready_ = false;

TEST_F(ArchiveWindowInTmux, An800MemberZipPagesTagsAndLeaves) {
  Open("BIG");
  ASSERT_TRUE(tmux_->WaitForText(" C:\\WORK\\BIG.ZIP ", std::chrono::seconds(15), &screen_)) << screen_;
  ASSERT_TRUE(Shows(21, 27, "Total Files  = 800       ")) << screen_;
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(Row(row), ExpectedRow(row)) << screen_;
  EXPECT_EQ(Totals(2), "Comp Bytes   = 320,400   ") << screen_;
  EXPECT_EQ(Totals(3), "UnComp Bytes = 320,400   ") << screen_;
  EXPECT_EQ(Totals(4), "Tagged Bytes = 0         ") << screen_;

  tmux_->SendKey("NPage");
  ASSERT_TRUE(Shows(4, 6, ExpectedRow(16))) << screen_;
  EXPECT_EQ(Row(15), ExpectedRow(30)) << screen_;
  tmux_->SendKey("End");
  ASSERT_TRUE(Shows(4, 6, ExpectedRow(796))) << screen_;
  EXPECT_EQ(Row(5), ExpectedRow(800)) << screen_;
  EXPECT_EQ(Row(6), std::string(66, ' ')) << screen_;

  tmux_->SendKey("Home");
  ASSERT_TRUE(Shows(4, 6, ExpectedRow(1))) << screen_;
  tmux_->SendKey("Space");
  tmux_->SendKey("Space");
  ASSERT_TRUE(Shows(24, 27, "Tagged Bytes = 3         ")) << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 4), 5, 1), "♦") << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 5), 5, 1), "♦") << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 6), 5, 1), " ") << screen_;

  // Esc with members tagged: UnArchive for them, but no family's program is on this PATH, which a
  // box says; its key, and the file windows again, as they were.
  tmux_->SendKey("Escape");
  ASSERT_TRUE(tmux_->WaitForText("Archive system not in DOS path!", std::chrono::seconds(10), &screen_)) << screen_;
  tmux_->SendKey("Escape");
  ASSERT_TRUE(tmux_->WaitFor(
                  [](const std::string& s) {
                    return s.find("BIG.ZIP ") == std::string::npos && s.find("not in DOS path") == std::string::npos;
                  },
                  std::chrono::seconds(10), &screen_))
      << screen_;
  EXPECT_NE(screen_.find("C:\\WORK\\*.*"), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find("Total Files  = 800"), std::string::npos) << screen_;
  tmux_->SendKey("M-x");
  EXPECT_TRUE(tmux_->WaitForText("Press any key", std::chrono::seconds(10), &screen_)) << screen_;
  tmux_->SendKey("Enter");
}

TEST_F(ArchiveWindowInTmux, ACutZipShowsTheMembersBeforeTheDamageAndNoErrorBox) {
  Open("CUT");
  ASSERT_TRUE(tmux_->WaitForText(" C:\\WORK\\CUT.ZIP ", std::chrono::seconds(15), &screen_)) << screen_;
  ASSERT_TRUE(Shows(21, 27, "Total Files  = 3         ")) << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 4), 11, 12), "MAIN.C      ") << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 5), 11, 12), "NOTES       ") << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 6), 11, 12), "README.TXT  ") << screen_;
  EXPECT_EQ(screen_.find("Critical Error"), std::string::npos) << screen_;
  tmux_->SendKey("Escape");
  tmux_->SendKey("M-x");
  EXPECT_TRUE(tmux_->WaitForText("Press any key", std::chrono::seconds(10), &screen_)) << screen_;
  tmux_->SendKey("Enter");
}

TEST_F(ArchiveWindowInTmux, AFileNamedZipThatIsNoArchiveOpensNothing) {
  Open("NOTZIP");
  // A key after Enter: once its effect shows, Enter has been dealt with.
  tmux_->SendKey("Down");
  ASSERT_TRUE(Shows(19, 5, "══════")) << screen_;  // Down clears the typed text on the frame
  EXPECT_EQ(screen_.find("NOTZIP.ZIP "), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find("Total Files  = 0"), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find("Critical Error"), std::string::npos) << screen_;
  EXPECT_NE(screen_.find("Alt-X to quit"), std::string::npos) << screen_;
  tmux_->SendKey("M-x");
  EXPECT_TRUE(tmux_->WaitForText("Press any key", std::chrono::seconds(10), &screen_)) << screen_;
  tmux_->SendKey("Enter");
}

}  // namespace
}  // namespace pl
