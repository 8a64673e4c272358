// LHARC over the recorder: the menus as the user works them, the command line and current directory
// of every run, the 64000-byte rule, the members of the archive window on LHARC's command line, and
// the rebuild of a self-extracting program without its tagged members, which never loses the old one.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "catalogue/archive_builders.h"
#include "catalogue/archive_files.h"
#include "catalogue/directory_readers.h"
#include "config/settings_file.h"
#include "drivers/arc_family_host.h"
#include "drivers/lharc.h"
#include "drivers/program_runner.h"
#include "lzh/lzh_writer.h"

namespace pl {
namespace {

using test::BuilderHost;
using test::Bytes;
using test::EndsWithKeys;
using test::kFreeSpace;
using test::MatchesGolden;

// A host with LHARC set as the hot system from the start. A test that needs other settings changes
// them on s.config afterwards, before it opens the menu.
struct LharcHost : BuilderHost {
  explicit LharcHost(std::vector<std::string> names = {}) : BuilderHost(std::move(names)) {
    s.config.Set(cfg::kHotSystem, kLharc);
  }
};

// --- the fixtures: real LZH members behind a DOS stub of our own bytes ---

struct Member {
  std::string name;
  Bytes data;
};

// The tests pick members by this stored order, README, SETUP, DATA, NOTES as 0 to 3. It differs
// from the order by name that the window shows, so a mix-up of the two orders shows up in the
// results. The bytes are the same on each call, which lets a test build its expected archive
// afresh.
std::vector<Member> FourMembers() {
  std::vector<Member> m;
  for (std::string name : {"README.TXT", "SETUP.INI", "DATA.BIN", "NOTES.DOC"}) {
    Bytes data;
    // Byte i is a character of the name plus i % 7: README.TXT starts with 'R' + 0, and at i = 10
    // the name starts again with 'R' + 3. Each member thus has its own data, and the pattern
    // repeats soon enough to be compressed (after 70 bytes for a name of ten characters).
    for (int i = 0; i < 3000; ++i) data.push_back(static_cast<uint8_t>(name[static_cast<size_t>(i) % name.size()] + i % 7));
    m.push_back({name, data});
  }
  return m;
}

// The members, -lh5- where it shrinks them, one after the other, and the end byte.
Bytes LzhArchive(const std::vector<Member>& members) {
  Bytes out;
  for (const Member& m : members) {
    lzh::NewMember n;
    n.storedName = m.name;
    n.date = test::DosDate(1994, 3, 4);
    n.time = test::DosTime(10, 20);
    test::Append(out, lzh::EncodeMember(n, m.data));
  }
  // A zero where the size of the next header would stand ends an LZH archive. The rebuild test
  // takes this byte off again to get what LHARC should be handed.
  out.push_back(0);
  return out;
}

// A stub where the self-extracting .EXE or .COM programs put their archive.
Bytes StubFor(bool exe) {
  // The two stubs differ in length, so whoever cuts the archive out of a program must ask for the
  // stub of the same kind, as the rebuild test does with StubFor(c.exe).size().
  return exe ? test::Stub(1870) : test::Stub(1263, "\xE9\x10\x02");
}

Bytes Program(bool exe, const Bytes& archive) {
  Bytes b = StubFor(exe);
  test::Append(b, archive);
  return b;
}

std::string Text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// A file that cannot be opened gives the same empty result as an empty file. Comparing with the
// bytes of a whole program therefore also catches a program that has vanished. A read error ends
// the loop and keeps what was read up to then.
Bytes ReadDos(Session& s, const std::string& path) {
  Bytes out;
  FileHandle h;
  if (s.platform.dos.Open(path, openmode::kRead, h) != 0) return out;
  uint8_t buf[4096];
  size_t got = 0;
  while (s.platform.dos.Read(h, buf, sizeof buf, got) == 0 && got > 0) out.insert(out.end(), buf, buf + got);
  s.platform.dos.Close(h);
  return out;
}

bool WriteDos(Session& s, const std::string& path, const Bytes& bytes) {
  FileHandle h;
  if (s.platform.dos.Create(path, CreateOptions{}, h) != 0) return false;
  size_t written = 0;
  s.platform.dos.Write(h, bytes.data(), bytes.size(), written);
  // Close comes first in the condition so that the handle is given back even after a short write;
  // the count then tells whether all the bytes went out.
  return s.platform.dos.Close(h) == 0 && written == bytes.size();
}

// The archive window as the user leaves it on the program at `path`: its members read (and sorted
// by name, as the window shows them), those named tagged.
void ShowLzhMembers(Session& s, const std::string& path, const std::vector<std::string_view>& tagged) {
  // A failed ASSERT leaves just this helper, not the test that called it: the test goes on with
  // the window fields below unset.
  ASSERT_GT(ReadLzhDirectory(s, path), 0);
  const int n = s.archive.Count();
  // Members are numbered from 1, and after round i the smallest name left stands at i. The sort
  // has to come before the tagging, because a tag belongs to a position and is set for the final
  // order.
  for (int i = 1; i < n; ++i)
    for (int j = i + 1; j <= n; ++j)
      if (s.archive.Name(j) < s.archive.Name(i)) s.archive.SwapMembers(i, j);
  int count = 0;
  for (int i = 1; i <= n; ++i)
    for (auto t : tagged)
      if (s.archive.Name(i) == t) {
        // Tags count from 0 while names count from 1. With FourMembers sorted to DATA, NOTES,
        // README, SETUP, tagging README.TXT sets tag 2.
        s.archive.Tags()[static_cast<size_t>(i - 1)] = 1;
        ++count;
      }
  // Once these fields are set, LharcUnarchive works on the members of this archive. The tests of
  // the window therefore never tag a file in the left list.
  s.archiveWindow.archivePath = path;
  s.archiveWindow.kind = LzhKind;
  s.archiveWindow.memberCount = n;
  s.archiveWindow.memberExtractionCount = count;
}

// The member names our reader lists in an archive file, in stored order.
std::vector<std::string> MemberNames(Session& s, const std::string& path) {
  // The names go into a table of their own with room for 800, so the list is not cut at the limit
  // of the session's archive window and the window's sorted order and tags stay as they are. A
  // file that does not open gives an empty list.
  ArchiveTables t = test::Tables(800);
  auto file = DosFileSource::Open(s.platform.dos, path);
  if (file) ReadLzhDirectory(*file, IsComPath(path), t);
  std::vector<std::string> names;
  for (int i = 1; i <= t.Count(); ++i) names.push_back(t.Name(i));
  return names;
}

// LHARC's "s" as a fake that does its work: the program is its stub before the archive it is given
// (by name, in the current directory), as "!!!!!!!!.EXE" with "/x", else "!!!!!!!!.COM".
void LharcMakesPrograms(BuilderHost& b, std::function<Bytes(const Bytes&)> change = nullptr) {
  // The fake keeps a reference to the host, so the host must outlive its runs, but it holds its
  // own copy of `change`. That function alters the archive after it is read: a test can have a bad
  // program made from a good archive.
  b.host.exec.onRun = [&b, change](const test::ExecRecord& run) {
    const bool exe = run.Line().find("/x") != std::string::npos;
    Bytes archive = ReadDos(b.s, run.currentDir + "\\!!!!!!!!.LZH");
    if (change) archive = change(archive);
    WriteDos(b.s, run.currentDir + (exe ? "\\!!!!!!!!.EXE" : "\\!!!!!!!!.COM"), Program(exe, archive));
  };
}

// No file of the rebuild's names is left in the directory.
void ExpectNoTemporaryFiles(const std::filesystem::path& dir) {
  // The .LZH, .EXE and .COM files of the rebuild share this beginning, so one check of the prefix
  // covers all three.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_FALSE(e.path().filename().string().starts_with("!!!!!!!!")) << e.path();
}

TEST(LharcSettings, UpdateIsAtItsPlaceInTheBlockAndOnByDefault) {
  const ConfigRecord c(DefaultConfigBytes());
  // The offset is pinned because settings are read from a block of bytes by position: a field
  // moved by accident would take its value from another setting's byte.
  EXPECT_EQ(cfg::kLharcUpdate113.offset, 47);
  EXPECT_TRUE(c.Get(cfg::kLharcUpdate113));
}

// --- the menus' screens ---

TEST(LharcMenus, EachMenuAsItOpens) {
  // The keys lead up to the menu and stop there. Compressing first asks for an archive name, hence
  // NEW and Enter, and "t" then switches update off; extracting opens its menu at once.
  // EndsWithKeys must be false, as the menu still waits when the keys run out, and that is the
  // screen compared.
  struct Case {
    const char* golden;
    bool compress;
    std::vector<std::string> keys;
  } cases[] = {
      {"drivers/lharc_compress_menu", true, {"NEW", "Enter"}},
      {"drivers/lharc_compress_menu_off", true, {"NEW", "Enter", "t"}},
      {"drivers/lharc_extract_menu", false, {}},
  };
  for (const Case& c : cases) {
    LharcHost b({"A.TXT", "B.LZH"});
    b.Tag({c.compress ? "A.TXT" : "B.LZH"});
    for (const auto& k : c.keys) b.host.QueueKeys(k);
    EXPECT_FALSE(EndsWithKeys([&] { c.compress ? LharcArchive(b.s, b.Request()) : LharcUnarchive(b.s, b.Request()); })) << c.golden;
    EXPECT_TRUE(MatchesGolden(b.host.screen, c.golden, kFreeSpace)) << c.golden;
    EXPECT_TRUE(b.host.exec.runs.empty());
  }
}

// --- compress ---

TEST(LharcArchive, AddWithUpdateNamesTheTaggedFilesOnTheCommandLine) {
  LharcHost b({"A.TXT", "B.TXT", "C.TXT"});
  b.Tag({"A.TXT", "B.TXT"});
  // The test starts away from C:\WORK, so the directory recorded for the run must have been set
  // for it, and the check at the end can tell that the user's directory was put back.
  b.s.platform.dos.ChangeDir("C:\\");
  b.host.Keys("NEW", "Enter", "a");
  OpResult r = LharcArchive(b.s, b.Request());
  // The tagged files are named without a path, which works only because the run takes place in
  // their directory. The archive gets the right directory's path, and the blank after the last
  // name is part of the line.
  ASSERT_EQ(b.Lines(), std::vector<std::string>{"LHARC a /n /t /a D:\\OUT\\NEW A.TXT B.TXT "});
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_EQ(b.host.exec.runs[0].responseFile, "");
  EXPECT_TRUE(r.rereadRight);
  EXPECT_FALSE(r.rereadLeft);
  std::string dir;
  b.s.platform.dos.GetCurrentDir(-1, dir);
  EXPECT_EQ(dir, "C:\\");
}

TEST(LharcArchive, EachItemGivesItsCommandAndUpdateOffLeavesOutTheTimeSwitch) {
  // Update is switched off for these cases, so /t is missing from each line while /a stays. Only
  // "m" takes the files away from the left directory, so only there must the left list be read
  // again.
  struct Case {
    const char* key;
    const char* line;
    bool move;
  } cases[] = {
      {"a", "LHARC a /n /a D:\\OUT\\NEW A.TXT ", false},
      {"f", "LHARC f /n /a D:\\OUT\\NEW A.TXT ", false},
      {"u", "LHARC u /n /a D:\\OUT\\NEW A.TXT ", false},
      {"m", "LHARC m /n /a D:\\OUT\\NEW A.TXT ", true},
  };
  for (const Case& c : cases) {
    LharcHost b({"A.TXT"});
    b.Tag({"A.TXT"});
    b.s.config.Set(cfg::kLharcUpdate113, false);
    b.host.Keys("NEW", "Enter", c.key);
    OpResult r = LharcArchive(b.s, b.Request());
    EXPECT_EQ(b.Lines(), std::vector<std::string>{c.line}) << c.key;
    EXPECT_EQ(r.rereadLeft, c.move) << c.key;
  }
}

TEST(LharcArchive, UpdateFlipsInTheMenuWhichStaysOpen) {
  LharcHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  // Two flips bring update back to ON, so the text on the screen and the setting must both show
  // the starting value again.
  b.host.Keys("NEW", "Enter", "t", "t");
  EXPECT_FALSE(EndsWithKeys([&] { LharcArchive(b.s, b.Request()); }));
  EXPECT_TRUE(b.s.config.Get(cfg::kLharcUpdate113));
  EXPECT_NE(b.host.ScreenDump().find(" t  1.13 Update is  ON "), std::string::npos);
  EXPECT_TRUE(b.host.exec.runs.empty());

  // A fresh host starts with update on; one flip followed by "a" in the same menu must both store
  // the setting and leave /t out of the line run.
  LharcHost c({"A.TXT"});
  c.Tag({"A.TXT"});
  c.host.Keys("NEW", "Enter", "t", "a");
  LharcArchive(c.s, c.Request());
  EXPECT_FALSE(c.s.config.Get(cfg::kLharcUpdate113));
  EXPECT_EQ(c.Lines(), std::vector<std::string>{"LHARC a /n /a D:\\OUT\\NEW A.TXT "});
}

TEST(LharcArchive, SeparateArchivesTakeTheCommandAloneAndTheHotArchiveItsOwnPath) {
  LharcHost b({"A.TXT", "B.DOC"});
  b.Tag({"A.TXT", "B.DOC"});
  b.mode = ArchiveMode::PerFile;
  b.host.Keys("a");
  LharcArchive(b.s, b.Request());
  // No name is asked for here: each file gives its own archive name, B.DOC going into D:\OUT\B.
  // The last tagged file comes first, the files carry their full paths, and neither /t nor /a
  // appears although update is on.
  EXPECT_EQ(b.Lines(),
            (std::vector<std::string>{"LHARC a /n  D:\\OUT\\B C:\\WORK\\B.DOC", "LHARC a /n  D:\\OUT\\A C:\\WORK\\A.TXT"}));

  // The hot archive needs no typed name either, so the only key is the menu's. Its path goes on
  // the line as configured, extension included, and the usual switches are back.
  LharcHost h({"A.TXT"});
  h.Tag({"A.TXT"});
  h.s.config.Set(cfg::kHotArchiveOn, true);
  h.s.config.Set(cfg::kHotArchivePath, "D:\\OUT\\HOT.LZH");
  h.host.Keys("u");
  LharcArchive(h.s, h.Request());
  EXPECT_EQ(h.Lines(), std::vector<std::string>{"LHARC u /n /t /a D:\\OUT\\HOT.LZH A.TXT "});
}

TEST(LharcArchive, TheArchiveWithLzhIsDatedLikeTheNewestTaggedFile) {
  LharcHost b({"A.TXT", "B.TXT"});
  b.Tag({"A.TXT"});
  // Index counts from 1 and the list from 0. Changing the entry in the list is enough to give
  // A.TXT its date; B.TXT stays untagged and so must not count.
  FileEntry& a = b.s.left.list[static_cast<size_t>(b.Index("A.TXT") - 1)];
  a.date = test::DosDate(1992, 8, 9);
  a.time = test::DosTime(7, 30);
  b.s.config.Set(cfg::kTimeDateReset, true);
  // The fake has to leave a real file, or there would be nothing to date. The command line says
  // only NEW, yet the file to be dated is NEW.LZH, the name with the extension added.
  b.host.exec.onRun = [&](const test::ExecRecord&) { std::ofstream(b.host.DriveRoot('D') / "OUT" / "NEW.LZH") << "x"; };
  b.host.Keys("NEW", "Enter", "a");
  LharcArchive(b.s, b.Request());
  SearchRec made;
  ASSERT_EQ(b.s.platform.dos.FindFirst("D:\\OUT\\NEW.LZH", attr::kArchive, made), 0);
  EXPECT_EQ(made.date, test::DosDate(1992, 8, 9));
  EXPECT_EQ(made.time, test::DosTime(7, 30));
}

TEST(LharcArchive, EscAndPgDnEndTheMenuWithNothingRun) {
  for (const char* key : {"Esc", "PgDn"}) {
    LharcHost b({"A.TXT"});
    b.Tag({"A.TXT"});
    b.host.Keys("NEW", "Enter", key);
    EXPECT_EQ(LharcArchive(b.s, b.Request()), OpResult{}) << key;
    EXPECT_TRUE(b.host.exec.runs.empty());
    // An empty queue shows that the menu really took the key, and did not end for some other
    // reason with the key still waiting.
    EXPECT_TRUE(b.host.keyboard.queue.empty());
  }
}

// --- extract, tagged LEFT archives ---

TEST(LharcUnarchive, EachItemRunsOncePerArchiveInTheRightDirectoryNamingItsLeftPath) {
  struct Case {
    const char* key;
    const char* command;
  } cases[] = {
      {"x", "LHARC x /c /n "}, {"o", "LHARC x /m /c /n "}, {"n", "LHARC x /m /n "}, {"t", "LHARC t /n "},
  };
  for (const Case& c : cases) {
    LharcHost b({"A.LZH", "B.LZH"});
    b.Tag({"A.LZH", "B.LZH"});
    b.host.Keys(c.key);
    OpResult r = LharcUnarchive(b.s, b.Request());
    const std::string cmd(c.command);
    // The archives need their full left path because the run takes place in D:\OUT, where LHARC
    // puts what it extracts. For the same reason it is the right list that is read again.
    EXPECT_EQ(b.Lines(), (std::vector<std::string>{cmd + "C:\\WORK\\A.LZH", cmd + "C:\\WORK\\B.LZH"})) << c.key;
    for (const auto& run : b.host.exec.runs) EXPECT_EQ(run.currentDir, "D:\\OUT");
    EXPECT_TRUE(r.rereadRight);
    EXPECT_FALSE(r.rereadLeft);
  }
}

TEST(LharcUnarchive, DeleteOfTaggedArchivesAsksFirstForEach) {
  LharcHost b({"A.LZH", "B.LZH"});
  b.Tag({"A.LZH", "B.LZH"});
  // After "d" each archive takes one answer: "n" spares A.LZH, whose question stays in the
  // transcript with its N, and "y" lets B.LZH through as the single run.
  b.host.Keys("d", "n", "y");
  OpResult r = LharcUnarchive(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"LHARC d /n C:\\WORK\\B.LZH"});
  EXPECT_NE(b.Transcript().find("Delete ALL members of A.LZH (Y/N)?N"), std::string::npos);
  EXPECT_TRUE(r.rereadLeft);
}

TEST(LharcUnarchive, SelfExtractingProgramsOfArchivesOverSixtyFourThousandBytesAreExe) {
  // The limit itself still gives a .COM: 64000 bytes run without /x, 64001 with it. Item "f" asks
  // for an .EXE whatever the size, as the archive of 100 bytes shows.
  struct Case {
    size_t size;
    const char* key;
    const char* command;
    const char* made;
  } cases[] = {
      {64000, "s", "LHARC s /n C:\\WORK\\", "A.COM"},
      {64001, "s", "LHARC s /x /n C:\\WORK\\", "A.EXE"},
      {100, "f", "LHARC s /x /n C:\\WORK\\", "A.EXE"},
  };
  for (const Case& c : cases) {
    // B.LZH gets the same switches as A.LZH, whatever its own size, and C.TXT is tagged but is no
    // archive, so it must get no run.
    LharcHost b({"A.LZH", "B.LZH", "C.TXT"});
    b.host.WriteFile("WORK/A.LZH", std::string(c.size, 'x'));
    b.host.SetTime("WORK/A.LZH", 1990, 2, 3, 4, 6);
    b.Tag({"A.LZH", "B.LZH", "C.TXT"});
    b.Cursor("A.LZH");  // the archive measured decides for the whole run
    b.host.exec.onRun = [&](const test::ExecRecord& run) {
      // Only the run for A.LZH leaves a program; the run for B.LZH makes none, and the operation
      // must get through that as well.
      if (run.Line().ends_with("A.LZH")) std::ofstream(b.host.DriveRoot('D') / "OUT" / c.made) << "program";
    };
    b.host.Keys(c.key);
    LharcUnarchive(b.s, b.Request());
    const std::string cmd(c.command);
    EXPECT_EQ(b.Lines(), (std::vector<std::string>{cmd + "A.LZH", cmd + "B.LZH"})) << c.size;
    for (const auto& run : b.host.exec.runs) EXPECT_EQ(run.currentDir, "D:\\OUT");
    // The program made is dated like its archive.
    SearchRec made;
    ASSERT_EQ(b.s.platform.dos.FindFirst(std::string("D:\\OUT\\") + c.made, attr::kArchive, made), 0) << c.made;
    EXPECT_EQ(made.date, test::DosDate(1990, 2, 3));
  }
}

// --- extract, the archive window ---

TEST(LharcUnarchive, InTheArchiveWindowTheTaggedMembersFollowTheArchiveOnTheCommandLine) {
  // Only "d" changes the archive on the left, so only it asks for the left list again. The members
  // were tagged one by one, so the question about deleting ALL members must not appear.
  struct Case {
    const char* key;
    const char* command;
    bool left;
  } cases[] = {
      {"x", "LHARC x /c /n ", false}, {"o", "LHARC x /m /c /n ", false}, {"n", "LHARC x /m /n ", false},
      {"t", "LHARC t /n ", false},    {"d", "LHARC d /n ", true},
  };
  for (const Case& c : cases) {
    LharcHost b({"X.LZH"});
    b.host.WriteFile("WORK/X.LZH", Text(LzhArchive(FourMembers())));
    ShowLzhMembers(b.s, "C:\\WORK\\X.LZH", {"README.TXT", "DATA.BIN"});
    b.host.Keys(c.key);
    OpResult r = LharcUnarchive(b.s, b.Request());
    // In the window's order: by name.
    EXPECT_EQ(b.Lines(), std::vector<std::string>{std::string(c.command) + "C:\\WORK\\X.LZH DATA.BIN README.TXT"})
        << c.key;
    EXPECT_EQ(b.host.exec.runs[0].currentDir, "D:\\OUT");
    EXPECT_TRUE(r.leaveArchiveWindow && r.rereadRight);
    EXPECT_EQ(r.rereadLeft, c.left);
    EXPECT_EQ(b.Transcript().find("Delete ALL"), std::string::npos);
  }
}

TEST(LharcUnarchive, ABareArchiveNameIsTheLeftDirectorysArchive) {
  LharcHost b({"X.LZH"});
  b.host.WriteFile("WORK/X.LZH", Text(LzhArchive(FourMembers())));
  ShowLzhMembers(b.s, "C:\\WORK\\X.LZH", {"NOTES.DOC"});
  // The path is shortened only now because ShowLzhMembers needs the full one to read the file. The
  // plan must put the left directory, C:\WORK, back in front, as the run itself takes place in
  // D:\OUT.
  b.s.archiveWindow.archivePath = "X.LZH";
  b.host.Keys("x");
  LharcUnarchive(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"LHARC x /c /n C:\\WORK\\X.LZH NOTES.DOC"});
}

TEST(LharcUnarchive, TheSelfExtractingItemsDoNothingInTheArchiveWindow) {
  for (const char* key : {"s", "f"}) {
    LharcHost b({"X.LZH"});
    b.host.WriteFile("WORK/X.LZH", Text(LzhArchive(FourMembers())));
    ShowLzhMembers(b.s, "C:\\WORK\\X.LZH", {"NOTES.DOC"});
    b.host.Keys(key);
    // An empty result also means that the archive window is not left, unlike after the other
    // items.
    EXPECT_EQ(LharcUnarchive(b.s, b.Request()), OpResult{}) << key;
    EXPECT_TRUE(b.host.exec.runs.empty());
  }
}

// The plan of an extract item over the members tagged in the archive window.
RunPlan MembersPlan(BuilderHost& b, LharcExtractItem item) {
  LharcExtractChoice choice;
  choice.item = item;
  return LharcUnarchivePlan(b.s.config, choice, MembersRequest(b.s, kLharc));
}

TEST(LharcMembersPlan, LinesStayWithinOneHundredCharactersAndEachHoldsANameAtLeast) {
  std::vector<test::LzhMember> members;
  // The leading zero makes each name 12 characters long and keeps the order by name equal to the
  // order by number, so the expected lines can be worked out by counting.
  for (int i = 1; i <= 12; ++i) members.push_back({.name = "MEMBER" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TXT"});
  LharcHost b({"X.LZH"});
  b.host.WriteFile("WORK/X.LZH", Text(test::BuildLzh(members)));
  ShowLzhMembers(b.s, "C:\\WORK\\X.LZH", {});
  // The tags alone decide what is run: ShowLzhMembers was given no names, so memberExtractionCount
  // is still 0 here, and yet all twelve members must come out.
  for (int i = 0; i < 12; ++i) b.s.archive.Tags()[static_cast<size_t>(i)] = 1;
  const RunPlan plan = MembersPlan(b, LharcExtractItem::Extract);
  EXPECT_EQ(plan.workingDir, "D:\\OUT");  // LHARC writes into the current directory
  RunPlanned(b.s, plan);
  // The base line is 27 characters; five names of 13 more make 92, a sixth would pass 100.
  std::vector<std::string> expected;
  // Twelve names at five a line make three lines of 5, 5 and 2.
  for (int first = 1; first <= 12; first += 5) {
    std::string line = "LHARC x /c /n C:\\WORK\\X.LZH";
    for (int i = first; i < first + 5 && i <= 12; ++i) line += " " + members[static_cast<size_t>(i - 1)].name;
    expected.push_back(line);
  }
  EXPECT_EQ(b.Lines(), expected);

  // A path that leaves no room for a name still gets one per line.
  const std::string deep = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\X.LZH";
  // Lines() lists all the runs recorded, so the three from the first half must go before the next
  // comparison.
  b.host.exec.runs.clear();
  b.s.archiveWindow.archivePath = deep;
  // Clearing the tags from index 2 on leaves MEMBER01 and MEMBER02, enough to show that each gets
  // a line of its own.
  for (int i = 2; i < 12; ++i) b.s.archive.Tags()[static_cast<size_t>(i)] = 0;
  RunPlanned(b.s, MembersPlan(b, LharcExtractItem::Overwrite));
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{"LHARC x /m /c /n " + deep + " MEMBER01.TXT",
                                                 "LHARC x /m /c /n " + deep + " MEMBER02.TXT"}));
}

TEST(LharcMembersPlan, EscAbortsAndNothingTaggedRunsNothing) {
  LharcHost b({"X.LZH"});
  b.host.WriteFile("WORK/X.LZH", Text(LzhArchive(FourMembers())));
  ShowLzhMembers(b.s, "C:\\WORK\\X.LZH", {"NOTES.DOC"});
  b.host.Keys("Esc", "Enter");  // Esc before the list is built, then the key the abort text waits for
  OpResult r = RunPlanned(b.s, MembersPlan(b, LharcExtractItem::Extract));
  EXPECT_TRUE(b.host.exec.runs.empty());
  EXPECT_NE(b.Transcript().find("This function is aborted"), std::string::npos);
  // Even an aborted run has to lead out of the archive window.
  EXPECT_TRUE(r.leaveArchiveWindow);

  LharcHost n({"X.LZH"});
  n.host.WriteFile("WORK/X.LZH", Text(LzhArchive(FourMembers())));
  ShowLzhMembers(n.s, "C:\\WORK\\X.LZH", {});
  n.host.keyboard.typeAhead = false;  // the key comes when the closing text asks for it
  n.host.Keys("Enter");
  RunPlanned(n.s, MembersPlan(n, LharcExtractItem::Extract));
  EXPECT_TRUE(n.host.exec.runs.empty());
  EXPECT_NE(n.Transcript().find("Nothing to do"), std::string::npos);
}

// --- the rebuild of a self-extracting program ---

struct SfxCase {
  bool exe;
  const char* name;
  const char* line;
};
const SfxCase kSfxCases[] = {
    {true, "SETUP.EXE", "LHARC s /x /n !!!!!!!!.LZH"},
    {false, "SETUP.COM", "LHARC s /n !!!!!!!!.LZH"},
};

TEST(RebuildLzhSfx, DeleteInTheWindowOfAProgramRebuildsItWithoutTheTaggedMembers) {
  for (const SfxCase& c : kSfxCases) {
    LharcHost b({"SETUP.EXE"});
    const std::vector<Member> members = FourMembers();
    b.host.WriteFile(std::string("WORK/") + c.name, Text(Program(c.exe, LzhArchive(members))));
    const std::string path = std::string("C:\\WORK\\") + c.name;
    ShowLzhMembers(b.s, path, {"SETUP.INI", "NOTES.DOC"});
    Bytes given;
    LharcMakesPrograms(b);
    // The fake is copied before onRun is replaced; a wrapper that called onRun itself would call
    // itself without end.
    auto fake = b.host.exec.onRun;
    b.host.exec.onRun = [&](const test::ExecRecord& run) {
      // The archive must be caught during the run, since the rebuild removes its temporary files
      // before LharcUnarchive returns.
      given = ReadDos(b.s, run.currentDir + "\\!!!!!!!!.LZH");
      fake(run);
    };
    b.host.Keys("d");
    OpResult r = LharcUnarchive(b.s, b.Request());

    ASSERT_EQ(b.Lines(), std::vector<std::string>{c.line}) << c.name;
    EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
    // LHARC was given the members kept, header and data as they were, and no end byte.
    Bytes kept = LzhArchive({members[0], members[2]});
    kept.pop_back();
    EXPECT_EQ(given, kept) << c.name;

    EXPECT_EQ(MemberNames(b.s, path), (std::vector<std::string>{"README.TXT", "DATA.BIN"})) << c.name;
    const Bytes rebuilt = ReadDos(b.s, path);
    // Cutting off the stub leaves the bare archive, so the members can be unpacked and their data
    // compared, not just their names.
    const Bytes archive(rebuilt.begin() + static_cast<std::ptrdiff_t>(StubFor(c.exe).size()), rebuilt.end());
    lzh::Listing listing = lzh::ListArchive(archive);
    ASSERT_EQ(listing.members.size(), 2u);
    EXPECT_EQ(lzh::ExtractMember(archive, listing.members[0]).data, members[0].data);
    EXPECT_EQ(lzh::ExtractMember(archive, listing.members[1]).data, members[2].data);
    ExpectNoTemporaryFiles(b.host.Host("WORK"));
    EXPECT_TRUE(r.leaveArchiveWindow && r.rereadLeft);
    EXPECT_EQ(b.Transcript().find("left as it was"), std::string::npos);
  }
}

TEST(RebuildLzhSfx, EveryHeaderLevelIsCopiedByItsOwnSizeAndMembersPastTheWindowsLimitAreKept) {
  Bytes data(200, 'd');
  // Each member stores its header another way: level 0 with extra bytes, level 1 with an extended
  // header, and level 2 with its name only in the extended header. A copy that took one fixed
  // header size would lose its place in the archive and spoil the members that follow.
  std::vector<test::LzhMember> members = {
      {.name = "ZERO.TXT", .data = data, .level = 0, .extension = Bytes{'U', 1, 2, 3}},
      {.name = "ONE.TXT", .data = data, .level = 1, .extended = {test::LzhExtended(1, "ONE.TXT")}},
      {.name = "", .data = data, .level = 2, .extended = {test::LzhExtended(1, "TWO.TXT")}},
      {.name = "DROP.TXT", .data = data, .level = 0},
      {.name = "LAST.TXT", .data = data, .level = 1, .extended = {test::LzhExtended(1, "LAST.TXT")}},
  };
  LharcHost b({"SETUP.EXE"});
  b.host.WriteFile("WORK/SETUP.EXE", Text(Program(true, test::BuildLzh(members))));
  // The window lists only four members: the fifth is past its limit.
  b.s.archive.Allocate(4);
  // DROP.TXT is the fourth member, so the window still lists it, while LAST.TXT is unknown to the
  // window and must be kept all the same. The window sorts its list to DROP, ONE, TWO, ZERO, but
  // the members kept must come out in stored order.
  ShowLzhMembers(b.s, "C:\\WORK\\SETUP.EXE", {"DROP.TXT"});
  LharcMakesPrograms(b);
  b.host.Keys("d");
  LharcUnarchive(b.s, b.Request());
  EXPECT_EQ(MemberNames(b.s, "C:\\WORK\\SETUP.EXE"),
            (std::vector<std::string>{"ZERO.TXT", "ONE.TXT", "TWO.TXT", "LAST.TXT"}));
}

// The old program byte for byte, no file of the rebuild left, and the user told.
void ExpectOldProgramKept(LharcHost& b, const Bytes& old, std::string_view reason) {
  EXPECT_EQ(ReadDos(b.s, "C:\\WORK\\SETUP.EXE"), old);
  ExpectNoTemporaryFiles(b.host.Host("WORK"));
  EXPECT_NE(b.Transcript().find(reason), std::string::npos) << b.Transcript();
  EXPECT_NE(b.Transcript().find("SETUP.EXE is left as it was."), std::string::npos);
  EXPECT_NE(b.Transcript().find("This function is aborted"), std::string::npos);
}

TEST(RebuildLzhSfx, WhenLharcMakesNoGoodProgramTheOldOneStaysAndTheUserIsTold) {
  // LHARC fails in three ways: it leaves no file, it leaves a program that can be read but holds
  // only NOTES.DOC, or its program ends after 40 bytes of archive. A check that some program
  // exists would catch only the first.
  struct Case {
    const char* what;
    std::function<void(LharcHost&)> lharc;
  } cases[] = {
      {"no program", [](LharcHost&) {}},
      {"a program without the members kept",
       [](LharcHost& b) { LharcMakesPrograms(b, [](const Bytes&) { return LzhArchive({FourMembers()[3]}); }); }},
      {"a program that is cut short",
       [](LharcHost& b) { LharcMakesPrograms(b, [](const Bytes& a) { return Bytes(a.begin(), a.begin() + 40); }); }},
  };
  for (const Case& c : cases) {
    LharcHost b({"SETUP.EXE"});
    const Bytes old = Program(true, LzhArchive(FourMembers()));
    b.host.WriteFile("WORK/SETUP.EXE", Text(old));
    ShowLzhMembers(b.s, "C:\\WORK\\SETUP.EXE", {"SETUP.INI"});
    c.lharc(b);
    // Enter answers the abort text, and the empty queue checked below shows that the text did wait
    // for it.
    b.host.Keys("d", "Enter");
    OpResult r = LharcUnarchive(b.s, b.Request());
    EXPECT_EQ(b.host.exec.runs.size(), 1u) << c.what;
    ExpectOldProgramKept(b, old, "LHARC made no program that holds the members kept.");
    EXPECT_TRUE(r.leaveArchiveWindow);
    EXPECT_TRUE(b.host.keyboard.queue.empty()) << c.what;
  }
}

TEST(RebuildLzhSfx, ItRefusesBeforeRunningWhenItCannotWorkSafely) {
  // `prepare` spoils one thing after the window has listed the members, just before the key is
  // pressed. That order matters for the changed program: the window still lists four members while
  // the file now holds only SETUP.INI.
  struct Case {
    const char* what;
    std::vector<std::string_view> tagged;
    std::function<void(LharcHost&)> prepare;
    const char* reason;
  } cases[] = {
      {"its archive name is taken", {"SETUP.INI"},
       [](LharcHost& b) { b.host.WriteFile("WORK/!!!!!!!!.LZH", "mine"); },
       "C:\\WORK\\!!!!!!!!.LZH is in the way of the rebuild: remove it and try again."},
      {"its program name is taken", {"SETUP.INI"},
       [](LharcHost& b) { b.host.WriteFile("WORK/!!!!!!!!.EXE", "mine"); },
       "C:\\WORK\\!!!!!!!!.EXE is in the way of the rebuild: remove it and try again."},
      {"every member is tagged", {"README.TXT", "SETUP.INI", "DATA.BIN", "NOTES.DOC"}, [](LharcHost&) {},
       "No member would be left: delete the program itself instead."},
      {"the program changed since it was listed", {"SETUP.INI"},
       [](LharcHost& b) { b.host.WriteFile("WORK/SETUP.EXE", Text(Program(true, LzhArchive({FourMembers()[1]})))); },
       "The members of the program cannot be read as the archive window listed them."},
      {"the disk is full", {"SETUP.INI"},
       [](LharcHost& b) { b.host.fault = [](std::string_view call, std::string_view) { return call == "write" ? ENOSPC : 0; }; },
       "C:\\WORK\\!!!!!!!!.LZH could not be written whole: is the disk full or read-only?"},
      {"the program is read-only", {"SETUP.INI"},
       [](LharcHost& b) { ASSERT_EQ(b.s.platform.dos.SetAttr("C:\\WORK\\SETUP.EXE", attr::kReadOnly | attr::kArchive), 0); },
       "The program is read-only: clear its read-only mark first."},
      {"its directory is read-only", {"SETUP.INI"},
       [](LharcHost& b) {
         // The fault stands for a system error on the named call, and 0 lets the call go ahead.
         // Only creating a file of the rebuild's names fails, so the old program can still be
         // read.
         b.host.fault = [](std::string_view call, std::string_view path) {
           return call == "create" && path.find("!!!!!!!!") != std::string_view::npos ? EACCES : 0;
         };
       },
       "C:\\WORK\\!!!!!!!!.LZH could not be written whole: is the disk full or read-only?"},
  };
  for (const Case& c : cases) {
    LharcHost b({"SETUP.EXE"});
    b.host.WriteFile("WORK/SETUP.EXE", Text(Program(true, LzhArchive(FourMembers()))));
    ShowLzhMembers(b.s, "C:\\WORK\\SETUP.EXE", c.tagged);
    c.prepare(b);
    // The old bytes are read after `prepare`, since one case rewrites the program itself.
    const Bytes old = ReadDos(b.s, "C:\\WORK\\SETUP.EXE");
    // The fake would do its work if LHARC were started, so a refusal that came too late would show
    // both as a recorded run and as a changed program.
    LharcMakesPrograms(b);
    b.host.Keys("d", "Enter");
    LharcUnarchive(b.s, b.Request());
    // The fault is lifted before the checks, so that they see the disk as it is.
    // ExpectOldProgramKept does not fit here, because two of the cases rightly leave a file with a
    // temporary name: the user's own.
    b.host.fault = nullptr;
    EXPECT_TRUE(b.host.exec.runs.empty()) << c.what;
    EXPECT_EQ(ReadDos(b.s, "C:\\WORK\\SETUP.EXE"), old) << c.what;
    EXPECT_NE(b.Transcript().find(c.reason), std::string::npos) << c.what << "\n" << b.Transcript();
    EXPECT_NE(b.Transcript().find("SETUP.EXE is left as it was."), std::string::npos) << c.what;
  }
  // A file the user had under one of the names is left alone.
  LharcHost b({"SETUP.EXE"});
  b.host.WriteFile("WORK/SETUP.EXE", Text(Program(true, LzhArchive(FourMembers()))));
  b.host.WriteFile("WORK/!!!!!!!!.LZH", "mine");
  ShowLzhMembers(b.s, "C:\\WORK\\SETUP.EXE", {"SETUP.INI"});
  b.host.Keys("d", "Enter");
  LharcUnarchive(b.s, b.Request());
  // The clean-up after a refusal may delete only what the rebuild made itself, so the file must
  // still hold the user's text.
  EXPECT_EQ(b.host.ReadFile("WORK/!!!!!!!!.LZH"), "mine");
}

TEST(RebuildLzhSfx, WhenTheNewProgramCannotTakeTheOldOnesPlaceTheOldOneStays) {
  LharcHost b({"SETUP.EXE"});
  const Bytes old = Program(true, LzhArchive(FourMembers()));
  b.host.WriteFile("WORK/SETUP.EXE", Text(old));
  ShowLzhMembers(b.s, "C:\\WORK\\SETUP.EXE", {"SETUP.INI"});
  LharcMakesPrograms(b);
  // LHARC's program is good this time and just the renaming fails, so the rebuild gets as far as
  // its last step. It must then remove the new program and its archive and leave the old one in
  // place under its own name.
  b.host.fault = [](std::string_view call, std::string_view) { return call == "rename" ? EACCES : 0; };
  b.host.Keys("d", "Enter");
  LharcUnarchive(b.s, b.Request());
  b.host.fault = nullptr;
  EXPECT_EQ(b.host.exec.runs.size(), 1u);
  ExpectOldProgramKept(b, old, "The new program could not take the old one's place.");
}

}  // namespace
}  // namespace pl
