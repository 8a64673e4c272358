// The program runner over the recorder: the command lines, the current directory and the response
// file each run sees, the closing texts on the DOS screen, Esc between runs, and the response file's
// life (made anew, owner-only, locked, always removed).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/archive_system.h"
#include "core/file_entry.h"
#include "drivers/archive_request.h"
#include "drivers/family_common.h"
#include "drivers/lharc.h"
#include "drivers/program_runner.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::ExecRecord;
using test::TestHost;

// The DOS spelling of the response file, as the command lines carry it. The tests reach the same
// file on the host's disk as "pl44resp.$!$", so a change of name must be made in both spellings.
constexpr std::string_view kResponse = "C:\\PL44RESP.$!$";

// The program started with LEFT C:\WORK and RIGHT C:\OUT, the files of WORK listed; the runner is
// then called directly.
struct Runner {
  // Starts the program first and changes the settings after it, so the values given here are the
  // ones the run sees. Beeps are off so that the sound count stays out of the tests, except where
  // one turns them on.
  explicit Runner(std::vector<std::string> names, bool pause = true) {
    host.MakeDir("OUT");
    for (const auto& n : names) host.WriteFile("WORK/" + n, n);
    test::RunProgram(host, {"C:\\WORK", "C:\\OUT"});
    s.config.Set(cfg::kPauseAfterOps, pause);
    s.config.Set(cfg::kBeeps, false);
    // Start-up may have used the DOS screen. It is left and its transcript emptied here, so that
    // later checks see only what the run under test did.
    s.platform.dosScreen.Leave();
    host.dosScreen.transcript.clear();
  }
  // Tags the LEFT entries by name.
  void Tag(std::initializer_list<std::string_view> names) {
    // i counts entries from 1 while both arrays start at 0, hence i - 1. A name that is not in the
    // list tags nothing and raises no error, so a misspelt name shows up only as a missing run.
    for (int i = 1; i <= s.left.Count(); ++i)
      for (auto n : names)
        if (EntryName(s.left.list[i - 1]) == n) s.win.tagArray[i - 1] = 1;
  }
  void TagAll() {
    for (int i = 1; i <= s.left.Count(); ++i) s.win.tagArray[i - 1] = 1;
  }
  // The archive window's member table: ZIP members, all tagged.
  void LoadMembers(std::initializer_list<std::string_view> names) {
    s.archive.BeginLoad(ZipKind, true);
    for (auto n : names) {
      ArchiveEntry e;
      e.name = std::string(n);
      s.archive.AppendZip(e);
    }
    // The tags are set after all members are appended, and Show then gives the window the same
    // number of members as the tables hold.
    for (auto& t : s.archive.Tags()) t = 1;
    Show(static_cast<int>(names.size()));
  }
  // The archive window shows `count` members of the tables, all tagged.
  void Show(int count) {
    // Only the window's fields are set here. The tables must already hold `count` members, so a
    // test that fills them itself calls this last with its own number.
    s.archiveWindow.archivePath = "C:\\WORK\\X.ZIP";
    s.archiveWindow.memberCount = count;
    s.archiveWindow.memberExtractionCount = count;
  }
  ArchiveRequest Files() { return FilesRequest(s); }
  ArchiveRequest Members() { return MembersRequest(s, kPkzip); }
  // The response-file plan of a LEFT command.
  RunPlan Response(const std::string& line) { return ResponsePlan(s.config, line, Files()); }
  // Keys typed while the program runs, so that the Esc test before the run does not take them.
  // Each run types the next group.
  void KeysDuringRuns(std::vector<std::vector<std::string>> groups) {
    // The hook outlives this call, so it holds its own copy of the groups and its own counter.
    // With two groups, run 1 types the first, run 2 the second, and a third run types nothing.
    // Calling this again replaces the hook and starts from the first group.
    host.exec.onRun = [this, groups, n = size_t{0}](const ExecRecord&) mutable {
      if (n < groups.size())
        for (const auto& k : groups[n]) host.QueueKeys(k);
      ++n;
    };
  }
  const std::string& Transcript() const { return host.dosScreen.transcript; }
  std::vector<std::string> Lines() const {
    // Line() gives the command as typed, without the "/C " that the interpreter's parameters begin
    // with.
    std::vector<std::string> lines;
    for (const auto& r : host.exec.runs) lines.push_back(r.Line());
    return lines;
  }
  bool ResponseFileExists() const { return std::filesystem::exists(host.Host("pl44resp.$!$")); }

  TestHost host;
  // Refers into host, so it is declared after it.
  Session& s = host.session;
};

TEST(ResponseFileRun, TaggedNamesGoIntoTheFileNamedAfterTheCommand) {
  Runner r({"A.TXT", "B.TXT", "C.TXT"});
  r.Tag({"A.TXT", "B.TXT"});
  mode_t mode = 0;
  // The file exists only while the program runs, so its mode has to be taken inside the hook. The
  // recorder holds a single hook, which is why the closing key is typed here too and not through
  // KeysDuringRuns.
  r.host.exec.onRun = [&](const ExecRecord&) {
    struct stat st;
    if (stat(r.host.Host("pl44resp.$!$").c_str(), &st) == 0) mode = st.st_mode & 0777;
    r.host.Keys("Enter");
  };
  OpResult result = RunPlanned(r.s, r.Response("PKZIP -a D:\\OUT\\NEW"));

  ASSERT_EQ(r.host.exec.runs.size(), 1u);
  const ExecRecord& run = r.host.exec.runs[0];
  EXPECT_EQ(run.program, r.host.dos->GetEnv("COMSPEC"));
  EXPECT_EQ(run.params, "/C PKZIP -a D:\\OUT\\NEW @" + std::string(kResponse));
  // One name to a line with CR LF, the last one included. C.TXT is listed but not tagged, so it is
  // absent.
  EXPECT_EQ(run.responseFile, "A.TXT\r\nB.TXT\r\n");
  EXPECT_EQ(mode, 0600u);
  EXPECT_FALSE(r.ResponseFileExists());
  EXPECT_NE(r.Transcript().find("Processed 2 archive(d) files.\r\n\r\nPress any key to return to Pelicrate...."),
            std::string::npos);
  EXPECT_TRUE(r.host.keyboard.queue.empty());
  EXPECT_TRUE(result.rereadRight);
  // The request came from the LEFT window, so there is no archive window to leave. The member run
  // further down expects the opposite.
  EXPECT_FALSE(result.leaveArchiveWindow);
  EXPECT_FALSE(r.host.dosScreen.active);
}

TEST(ResponseFileRun, WithPauseOffNoClosingTextIsShownAndNoKeyAwaited) {
  Runner r({"A.TXT"}, false);
  r.TagAll();
  RunPlanned(r.s, r.Response("PKZIP -a NEW"));
  EXPECT_EQ(r.host.exec.runs.size(), 1u);
  EXPECT_EQ(r.Transcript().find("Press any key"), std::string::npos);
  // The Esc test looks for a waiting key without reading when there is none. Otherwise this count
  // would not stay at 0.
  EXPECT_EQ(r.host.keyboard.reads, 0);
}

TEST(ResponseFileRun, EscWhileTheListIsBuiltRunsNothingAndStillRemovesTheFile) {
  Runner r({"A.TXT", "B.TXT"});
  r.TagAll();
  r.host.Keys("Esc", "Enter");  // Esc aborts, Enter answers the abort text
  RunPlanned(r.s, r.Response("PKZIP -a NEW"));
  EXPECT_TRUE(r.host.exec.runs.empty());
  EXPECT_NE(r.Transcript().find("This function is aborted...press any key to continue...\r\n"), std::string::npos);
  EXPECT_EQ(r.Transcript().find("Processed"), std::string::npos);
  EXPECT_FALSE(r.ResponseFileExists());
  // Both keys are gone: the first was taken as the abort, the second by the text that reports it.
  EXPECT_TRUE(r.host.keyboard.queue.empty());
}

TEST(ResponseFileRun, AKeyOtherThanEscIsSwallowedByTheEscTest) {
  Runner r({"A.TXT", "B.TXT"});
  r.TagAll();
  r.host.Keys("x");
  r.KeysDuringRuns({{"Enter"}});
  RunPlanned(r.s, r.Response("PKZIP -a NEW"));
  ASSERT_EQ(r.host.exec.runs.size(), 1u);
  EXPECT_EQ(r.host.exec.runs[0].responseFile, "A.TXT\r\nB.TXT\r\n");
  // Two names were listed but "x" was the only key waiting, so however often Esc is tested, only
  // one test has something to read.
  EXPECT_EQ(r.host.keyboard.reads, 2);  // "x" by the Esc test, Enter by the closing text
  EXPECT_EQ(r.Transcript().find("aborted"), std::string::npos);
}

TEST(ResponseFileRun, AnErrorPassingThroughClosesTheScreenAndRemovesTheFile) {
  Runner r({"A.TXT"});
  r.TagAll();
  // No key for the closing text: the wait throws.
  EXPECT_THROW(RunPlanned(r.s, r.Response("PKZIP -a NEW")), KeysExhausted);
  EXPECT_EQ(r.host.exec.runs.size(), 1u);
  EXPECT_FALSE(r.host.dosScreen.active);
  // The depth must come back to 0 even when an exception leaves the runner. If it stayed at 1, the
  // next EnterDosScreen would count as an inner bracket and not switch the screen.
  EXPECT_EQ(r.s.runner.dosScreenDepth, 0);
  EXPECT_FALSE(r.ResponseFileExists());
}

TEST(ResponseFileRun, NothingTaggedRunsNothing) {
  // Pause is off here, yet the Enter is still consumed: the "Nothing to do" text waits for its key
  // whatever the setting.
  Runner r({"A.TXT"}, false);
  r.host.Keys("Enter");  // no name, so no Esc test: the key closes
  RunPlanned(r.s, r.Response("PKZIP -a NEW"));
  EXPECT_TRUE(r.host.keyboard.queue.empty());
  EXPECT_TRUE(r.host.exec.runs.empty());
  EXPECT_NE(r.Transcript().find("Nothing to do"), std::string::npos);
  EXPECT_FALSE(r.ResponseFileExists());
}

TEST(ResponseFileRun, ADirectCommandRunsOnceUnchangedWithoutAList) {
  Runner r({"A.TXT"});
  r.TagAll();
  RunPlan direct = PlanOf(r.s.config, RunForm::Direct, r.Files());
  // The doubled blank is deliberate: it shows that the line reaches the program exactly as given,
  // with no names and no response file added from the tagged entry.
  direct.runs.push_back({"PKZIP -i  -o D:\\OUT\\NEW"});
  RunPlanned(r.s, direct);
  EXPECT_EQ(r.Lines(), std::vector<std::string>{"PKZIP -i  -o D:\\OUT\\NEW"});
  EXPECT_EQ(r.host.exec.runs[0].responseFile, "");
  // Pause is on, but a direct command ends with this one delay in place of the closing text and
  // its key.
  EXPECT_EQ(r.host.clock.delays, std::vector<int>{1000});
  EXPECT_EQ(r.Transcript().find("Press any key"), std::string::npos);
}

TEST(ResponseFileRun, PerFileViewRunsOncePerTaggedFileWithItsPath) {
  Runner r({"A.ZIP", "B.ZIP", "C.ZIP"});
  r.Tag({"A.ZIP", "C.ZIP"});
  r.KeysDuringRuns({{"Enter"}, {"Enter"}});  // the two per-file pauses
  RunPlanned(r.s, ViewPlan(r.s.config, "PKZIP -vc ", r.Files()));
  // The full path is added to the command as it stands, so the blank between them must come from
  // the command. B.ZIP is not tagged and gets no run.
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{"PKZIP -vc C:\\WORK\\A.ZIP", "PKZIP -vc C:\\WORK\\C.ZIP"}));
  EXPECT_NE(r.Transcript().find("Press any key for the next file...."), std::string::npos);
  EXPECT_TRUE(r.host.keyboard.queue.empty());
}

TEST(ResponseFileRun, FromTheArchiveWindowTheMembersGoInAndTheRightDirectoryFollows) {
  Runner r({}, false);
  r.LoadMembers({"ONE.TXT", "TWO.TXT"});
  // The last argument goes behind the response file name unchanged, so it brings its own leading
  // blank.
  OpResult result = RunPlanned(r.s, ResponsePlan(r.s.config, "PKUNZIP -en C:\\WORK\\X.ZIP", r.Members(), " C:\\OUT"));
  ASSERT_EQ(r.host.exec.runs.size(), 1u);
  EXPECT_EQ(r.Lines()[0], "PKUNZIP -en C:\\WORK\\X.ZIP @" + std::string(kResponse) + " C:\\OUT");
  EXPECT_EQ(r.host.exec.runs[0].responseFile, "ONE.TXT\r\nTWO.TXT\r\n");
  EXPECT_TRUE(result.leaveArchiveWindow);

  // Deleting members with PKZIP: the shown archive before the list, no target.
  r.host.exec.runs.clear();
  RunPlanned(r.s, ResponsePlan(r.s.config, "PKZIP -d C:\\WORK\\X.ZIP", r.Members()));
  EXPECT_EQ(r.Lines(), std::vector<std::string>{"PKZIP -d C:\\WORK\\X.ZIP @" + std::string(kResponse)});

  // The comment view acts on the archive shown, once.
  r.host.exec.runs.clear();
  RunPlanned(r.s, ViewPlan(r.s.config, "PKZIP -vc ", r.Members()));
  // Two members are tagged, but there is one line only, and it names the archive path that Show
  // has set.
  EXPECT_EQ(r.Lines(), std::vector<std::string>{"PKZIP -vc C:\\WORK\\X.ZIP"});
  EXPECT_FALSE(r.ResponseFileExists());
}

TEST(ResponseFileRun, AResponseFileHeldByAnotherPelicrateStopsTheRun) {
  Runner r({"A.TXT"});
  r.TagAll();
  std::string held = r.host.Host("pl44resp.$!$").string();
  int fd = open(held.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "OTHER\r\n", 7), 7);
  // A flock lock belongs to the open file, not to the process, so this second descriptor stands in
  // for another running copy although both live in the test. LOCK_NB makes the test fail at once
  // if the lock cannot be had, rather than hang.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  // The message box waits for its key over the program's screen.
  EXPECT_THROW(RunPlanned(r.s, r.Response("PKZIP -a NEW")), KeysExhausted);
  close(fd);
  EXPECT_TRUE(r.host.exec.runs.empty());
  EXPECT_FALSE(r.host.dosScreen.active);
  // The runner must give up before it truncates or removes the file, because the other copy still
  // needs its list.
  EXPECT_EQ(r.host.ReadFile("pl44resp.$!$"), "OTHER\r\n");
  bool shown = false;
  // The row of the message box is not part of what is tested, so the whole screen is searched.
  for (int row = 1; row <= 25; ++row)
    shown |= r.host.RowText(row).find("Cannot create temporary response file.") != std::string::npos;
  EXPECT_TRUE(shown);
}

TEST(ResponseFileRun, APlantedLinkOrFileIsReplacedNeverFollowed) {
  // Two passes: first a symbolic link at the place of the response file, then a plain file with
  // old contents. `<< link` in the checks tells which pass failed.
  for (bool link : {true, false}) {
    Runner r({"A.TXT"}, false);
    r.TagAll();
    r.host.WriteFile("VICTIM.TXT", "keep me");
    std::string place = r.host.Host("pl44resp.$!$").string();
    if (link) {
      ASSERT_EQ(symlink(r.host.Host("VICTIM.TXT").c_str(), place.c_str()), 0);
    } else {
      r.host.WriteFile("pl44resp.$!$", "STALE.TXT\r\n");
      // The mode differs from 0600, so the mode check below would fail if the old file were merely
      // rewritten with its old rights.
      chmod(place.c_str(), 0644);
    }
    mode_t mode = 0;
    r.host.exec.onRun = [&](const ExecRecord&) {
      struct stat st;
      // lstat looks at the name itself. stat would follow a link and report the regular file
      // behind it, and the S_ISREG check would then pass wrongly.
      if (lstat(place.c_str(), &st) == 0) mode = st.st_mode;
    };
    RunPlanned(r.s, r.Response("PKZIP -a NEW"));
    ASSERT_EQ(r.host.exec.runs.size(), 1u) << link;
    EXPECT_EQ(r.host.exec.runs[0].responseFile, "A.TXT\r\n") << link;
    EXPECT_TRUE(S_ISREG(mode)) << link;
    EXPECT_EQ(mode & 0777, 0600u) << link;
    EXPECT_EQ(r.host.ReadFile("VICTIM.TXT"), "keep me") << link;
    // symlink_status, for the same reason: a link left behind counts as something still there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(place))) << link;
  }
}

TEST(FileNameRun, TwentyTwelveCharacterNamesGiveSeveralRunsBelowTheLimit) {
  std::vector<std::string> names;
  // The zeros keep each name at 12 characters: "FILE0001.TXT", "FILE0020.TXT".
  for (int i = 1; i <= 20; ++i) names.push_back("FILE" + std::string(i < 10 ? "000" : "00") + std::to_string(i) + ".TXT");
  Runner r(names, false);
  r.TagAll();
  // A key typed during the first run is swallowed by the next Esc test, which does not abort.
  r.host.exec.onRun = [&](const ExecRecord&) {
    if (r.host.exec.runs.size() == 1) r.host.Keys("x");
  };
  RunPlanned(r.s, NameBatchPlan(r.s.config, "ARCA C:\\OUT\\NEW", r.Files(), true));

  auto lines = r.Lines();
  // The command and its blank take 16 characters and each name with its blank 13. Five names make
  // 81, six would make 94 and pass the limit of 90, so twenty names need at least four runs.
  ASSERT_GT(lines.size(), 1u);
  std::string all;
  for (const auto& line : lines) {
    ASSERT_TRUE(line.ends_with(" /D")) << line;
    std::string before = line.substr(0, line.size() - 3);
    // The limit covers the command and the names. The three characters of " /D" come on top and
    // are cut off before measuring.
    EXPECT_LE(before.size(), 90u) << line;
    ASSERT_TRUE(before.starts_with("ARCA C:\\OUT\\NEW ")) << line;
    all += before.substr(16);
  }
  std::string expected;
  for (const auto& n : names) expected += n + " ";
  // Joined together, the runs must give every name once and in list order, so a name lost or
  // doubled at a split shows here. Each name keeps its trailing blank, even before " /D".
  EXPECT_EQ(all, expected);
  EXPECT_TRUE(r.host.keyboard.queue.empty());
  EXPECT_EQ(r.Transcript().find("aborted"), std::string::npos);
}

TEST(FileNameRun, ANameLongerThanTheLimitStillMakesABatchAndNothingTaggedRunsNothing) {
  Runner r({"A.TXT", "B.TXT"}, false);
  r.TagAll();
  // 17 characters and 80 more make 97, over the limit before a name is added. Each batch must
  // still take one name, or the list would never get shorter.
  std::string command = "LHARC a /n /a C:\\" + std::string(80, 'D');
  RunPlanned(r.s, NameBatchPlan(r.s.config, command, r.Files(), false));
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{command + " A.TXT ", command + " B.TXT "}));

  Runner none({"A.TXT"}, false);
  none.host.Keys("x", "Enter");
  RunPlanned(none.s, NameBatchPlan(none.s.config, "ARCA NEW", none.Files(), false));
  EXPECT_TRUE(none.host.exec.runs.empty());
  EXPECT_NE(none.Transcript().find("Nothing to do"), std::string::npos);
}

TEST(MemberNameRun, ArcNamesCarryTheTargetAndArceLinesEndWithItAndTheSwitch) {
  Runner r({}, true);
  r.LoadMembers({"ONE.TXT", "TWO.TXT"});
  r.KeysDuringRuns({{"Enter"}});
  OpResult result =
      RunPlanned(r.s, MemberBatchPlan(r.s.config, "ARC e C:\\WORK\\X.ARC", r.Members(), {.prefix = "C:\\OUT\\"}));
  // The prefix is put before each name, whereas the tail in the second half of this test is added
  // once, after the last name.
  EXPECT_EQ(r.Lines(), std::vector<std::string>{"ARC e C:\\WORK\\X.ARC C:\\OUT\\ONE.TXT C:\\OUT\\TWO.TXT"});
  EXPECT_TRUE(result.leaveArchiveWindow);
  EXPECT_NE(r.Transcript().find("Processed 2 archive(d) files."), std::string::npos);

  r.host.exec.runs.clear();
  r.KeysDuringRuns({{"Enter"}});
  RunPlanned(r.s, MemberBatchPlan(r.s.config, "ARCE C:\\WORK\\X.ARC", r.Members(), {.tail = " C:\\OUT /T"}));
  EXPECT_EQ(r.Lines(), std::vector<std::string>{"ARCE C:\\WORK\\X.ARC ONE.TXT TWO.TXT C:\\OUT /T"});
}

TEST(MemberNameRun, LongListsAreSplitWhenTheLineReachesEightyCharacters) {
  Runner r({}, false);
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("MEMBER" + std::to_string(10 + i) + ".TXT");
  r.s.archive.BeginLoad(ZipKind, true);
  for (const auto& n : names) r.s.archive.AppendZip(ArchiveEntry{n});
  for (auto& t : r.s.archive.Tags()) t = 1;
  // The tables were filled without LoadMembers, so the window has to be told their number.
  r.Show(12);
  RunPlanned(r.s, MemberBatchPlan(r.s.config, "PKPAK -d C:\\WORK\\X.ARC", r.Members(), {}));
  auto lines = r.Lines();
  // The command is 22 characters and each name with its blank 13: four names make 74, a fifth 87.
  // All twelve would need 178, so one line cannot hold them.
  ASSERT_GT(lines.size(), 1u);
  std::string all;
  for (const auto& line : lines) {
    ASSERT_TRUE(line.starts_with("PKPAK -d C:\\WORK\\X.ARC ")) << line;
    // Cut at 22, not 23: here the blank comes before each name, so the pieces join to "
    // MEMBER10.TXT MEMBER11.TXT" and so on.
    all += line.substr(22);
  }
  std::string expected;
  for (const auto& n : names) expected += " " + n;
  EXPECT_EQ(all, expected);
}

TEST(EachArchiveRun, ArcExtractsEachArchiveToTheRightDirectoryWithAPauseBetween) {
  Runner r({"A.ARC", "B.ARC", "C.TXT"});
  r.Tag({"A.ARC", "B.ARC"});
  // The pause after A.ARC; then Enter for the closing text.
  r.KeysDuringRuns({{"Enter"}, {"Enter"}});
  RunPlanned(r.s, EachArchivePlan(r.s.config, "ARC e ", r.Files(), " C:\\OUT\\*.*"));
  // The archives are named without a path, unlike the view and LHARC lines, which carry the full
  // one.
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{"ARC e A.ARC C:\\OUT\\*.*", "ARC e B.ARC C:\\OUT\\*.*"}));
  const std::string& t = r.Transcript();
  EXPECT_NE(t.find("A.ARC processed.  Any key processes next file, ESC quits"), std::string::npos);
  EXPECT_EQ(t.find("B.ARC processed."), std::string::npos);  // B.ARC is the last one tagged
  EXPECT_NE(t.find("Processed 2 archive(d) files."), std::string::npos);
  EXPECT_TRUE(r.host.keyboard.queue.empty());
}

TEST(EachArchiveRun, EscAtThePauseEndsTheListQuietly) {
  Runner r({"A.ZIP", "B.ZIP"});
  r.TagAll();
  // Both keys belong to the first run, as there is no second: Esc answers the pause after A.ZIP
  // and Enter the closing text.
  r.KeysDuringRuns({{"Esc", "Enter"}});
  RunPlanned(r.s, EachArchivePlan(r.s.config, "PKUNZIP -en ", r.Files(), " C:\\OUT"));
  EXPECT_EQ(r.Lines(), std::vector<std::string>{"PKUNZIP -en A.ZIP C:\\OUT"});
  EXPECT_EQ(r.Transcript().find("aborted"), std::string::npos);
  // Esc at this pause is a normal end, so the archive already done is counted. Esc in the test
  // before a run gives the abort text and no count.
  EXPECT_NE(r.Transcript().find("Processed 1 archive(d) files."), std::string::npos);
}

TEST(EachArchiveRun, LharcRunsInTheRightDirectoryAndTheDirectoryComesBack) {
  Runner r({"A.LZH"}, false);
  r.TagAll();
  std::string before;
  r.host.dos->GetCurrentDir(-1, before);
  LharcExtractChoice choice;
  choice.item = LharcExtractItem::Extract;
  RunPlanned(r.s, LharcUnarchivePlan(r.s.config, choice, r.Files()));
  ASSERT_EQ(r.host.exec.runs.size(), 1u);
  // No target stands on the line. The files land in the RIGHT directory because it is the current
  // one during the run, and for that reason the archive needs its full path.
  EXPECT_EQ(r.Lines()[0], "LHARC x /c /n C:\\WORK\\A.LZH");
  EXPECT_EQ(r.host.exec.runs[0].currentDir, "C:\\OUT");
  std::string after;
  r.host.dos->GetCurrentDir(-1, after);
  EXPECT_EQ(after, before);
}

TEST(EachArchiveRun, TheSelfExtractingProgramMadeTakesTheDateOfItsArchive) {
  Runner r({"A.LZH", "B.LZH", "C.TXT"}, false);
  r.TagAll();
  r.host.SetTime("WORK/A.LZH", 1991, 3, 4, 10, 20);
  r.host.SetTime("WORK/B.LZH", 1991, 3, 4, 10, 20);
  r.host.WriteFile("OUT/B.COM", "older, not made by this run");
  // A date unlike that of B.LZH, so that the last check can tell whether B.COM was touched.
  r.host.SetTime("OUT/B.COM", 2001, 1, 1);
  // "LHARC" makes A.COM only.
  r.host.exec.onRun = [&](const ExecRecord& run) {
    if (run.Line().ends_with("A.LZH")) r.host.WriteFile("OUT/A.COM", "MZ");
  };
  LharcExtractChoice choice;
  choice.item = LharcExtractItem::SelfExtracting;
  RunPlanned(r.s, LharcUnarchivePlan(r.s.config, choice, r.Files()));
  // C.TXT is tagged as well but gets no run: only the .LZH files are taken.
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{"LHARC s /n C:\\WORK\\A.LZH", "LHARC s /n C:\\WORK\\B.LZH"}));
  auto mtime = [&](std::string_view f) { return std::filesystem::last_write_time(r.host.Host(f)); };
  EXPECT_EQ(mtime("OUT/A.COM"), mtime("WORK/A.LZH"));
  // The run for B.LZH made no program, so the B.COM already there must keep its own date.
  EXPECT_NE(mtime("OUT/B.COM"), mtime("WORK/B.LZH"));
}

TEST(EachFileRun, EachFileGoesIntoAnArchiveOfItsOwnAndTheMoveEndsEachLineWithTheDeleteSwitch) {
  Runner r({"A.TXT", "README"}, false);
  r.TagAll();
  RunPlanned(r.s, EachFilePlan(r.s.config, "ARCA ", r.Files(), true));
  // The lines are compared in sorted order, so the test does not depend on how the LEFT window
  // orders its files.
  auto sorted = [&] {
    auto lines = r.Lines();
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  // The archive takes the file's name without its extension. A file that has none is written with
  // a closing dot, "README.". The runner adds a blank of its own, so "ARCA " leads to two.
  EXPECT_EQ(sorted(), (std::vector<std::string>{"ARCA  C:\\OUT\\A C:\\WORK\\A.TXT /D",
                                               "ARCA  C:\\OUT\\README C:\\WORK\\README. /D"}));

  // At a root no second backslash is added.
  r.host.exec.runs.clear();
  r.s.right.SetPath("C:\\*.*");
  RunPlanned(r.s, EachFilePlan(r.s.config, "PKZIP -a", r.Files()));
  EXPECT_EQ(sorted()[0], "PKZIP -a C:\\A C:\\WORK\\A.TXT");
}

TEST(RunProgram, ThroughTheInterpreterOrSplitAtTheFirstBlank) {
  Runner r({});
  // With false as the last argument the interpreter is left out: the text up to the first blank is
  // the program, and the parameters keep that blank in front.
  EXPECT_EQ(RunProgram(r.s, "C:\\OUT\\X.EXE -sSECRET x", false), 0);
  EXPECT_EQ(r.host.exec.runs.back().program, "C:\\OUT\\X.EXE");
  EXPECT_EQ(r.host.exec.runs.back().params, " -sSECRET x");
  RunProgram(r.s, "C:\\OUT\\X.EXE", false);
  EXPECT_EQ(r.host.exec.runs.back().params, "");
  RunProgram(r.s, "");  // the interpreter alone
  EXPECT_EQ(r.host.exec.runs.back().program, r.host.dos->GetEnv("COMSPEC"));
  EXPECT_EQ(r.host.exec.runs.back().params, "");
  r.host.exec.result = 2;
  // The result of the start is handed back as it is.
  EXPECT_EQ(RunProgram(r.s, "NOSUCH"), 2);
}

TEST(DosScreen, TheBracketGivesBackEveryCellTheAttributeAndTheWindow) {
  Runner r({"A.TXT"});
  Screen& screen = r.host.screen;
  // A partial window and an attribute of its own, so that restoring mere defaults would fail the
  // checks at the end.
  screen.SetWindow(3, 4, 40, 18);
  screen.SetTextAttr(0x1E);
  std::string before = r.host.ScreenDump(true);
  EnterDosScreen(r.s);
  EXPECT_TRUE(r.host.dosScreen.active);
  EXPECT_EQ(screen.TextAttr(), r.s.dosScreenAttr);
  EXPECT_EQ(screen.Cursor(), CursorShape::Normal);
  EnterDosScreen(r.s);  // an inner bracket is part of the outer one
  LeaveDosScreen(r.s);
  // The first leave ends only the inner bracket; the screen goes back when the outermost one
  // closes.
  EXPECT_TRUE(r.host.dosScreen.active);
  LeaveDosScreen(r.s);
  EXPECT_FALSE(r.host.dosScreen.active);
  EXPECT_EQ(r.host.ScreenDump(true), before);
  EXPECT_EQ(screen.TextAttr(), 0x1E);
  EXPECT_EQ(screen.Window(), (Rect{3, 4, 40, 18}));
  EXPECT_EQ(screen.Cursor(), CursorShape::Hidden);
  // The inner enter did not reach the device. A second switch would have risked saving the DOS
  // screen over the program's own.
  EXPECT_EQ(r.host.dosScreen.enters, 1);
}

TEST(DosScreen, ClosingTexts) {
  Runner r({});
  r.s.config.Set(cfg::kBeeps, true);
  r.host.Keys("a", "b");
  // With a count of 0 the "Processed" line is left out and only the request for a key remains.
  ShowProcessedCount(r.s, 0);
  EXPECT_EQ(r.Transcript(), "\r\n\r\nPress any key to return to Pelicrate....\r\n");
  EXPECT_EQ(r.host.sound.sounds, 1);
  r.host.dosScreen.transcript.clear();
  ShowAborted(r.s);
  EXPECT_EQ(r.Transcript(), "\r\nThis function is aborted...press any key to continue...\r\n");
  // One beep and one key for each of the two texts.
  EXPECT_EQ(r.host.sound.sounds, 2);
  EXPECT_TRUE(r.host.keyboard.queue.empty());

  r.host.Keys("x", "Esc");
  // Each call takes at most one key: "x" is read and dropped, Esc is then found, and with an empty
  // queue the answer is false without waiting.
  EXPECT_FALSE(EscapePressed(r.s));
  EXPECT_TRUE(EscapePressed(r.s));
  EXPECT_FALSE(EscapePressed(r.s));
}

}  // namespace
}  // namespace pl
