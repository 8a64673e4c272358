// The newer-files tagging (Ctrl-A) and the archive date update (Ctrl-D) over archives built byte by
// byte: which LEFT files are tagged, what the archive-name dialog then accepts, which dates reach
// the disk and the list, and what the date window says.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/newer_files.h"
#include "catalogue/archive_builders.h"
#include "core/archive_system.h"
#include "drivers/builder_host.h"
#include "platform/dos/dos_time.h"
#include "windows/entry_dialog.h"
#include "windows/tagging.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

using test::BuilderHost;
using test::Bytes;
using test::DosDate;
using test::DosTime;
using test::Text;

std::string AsText(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// LEFT C:\WORK and RIGHT D:\OUT with the files given, both read again.
struct NewerHost {
  NewerHost() { b.s.config.Set(cfg::kBeeps, false); }
  void Left(const std::string& name, const std::string& content, int y, int mo, int d, int h = 0, int mi = 0) {
    b.host.WriteFile("WORK/" + name, content);
    b.host.SetTime("WORK/" + name, y, mo, d, h, mi);
  }
  void Right(const std::string& name, const Bytes& bytes) {
    std::ofstream(b.host.DriveRoot('D') / "OUT" / name, std::ios::binary) << AsText(bytes);
  }
  void Relist() { RelistBoth(b.s, true, true); }
  int RightIndex(std::string_view name) const {
    for (int i = 1; i <= b.s.right.Count(); ++i)
      if (EntryName(b.s.right.list[static_cast<size_t>(i - 1)]) == name) return i;
    return 0;
  }
  bool Tagged(std::string_view name) const { return IsTagged(b.s, b.Index(name)); }
  int TagNewer(std::string_view archive) { return TagNewerFiles(b.s, RightIndex(archive)); }
  BuilderHost b{{"ZZZ.DAT"}};
};

test::ZipMember ZipFile(std::string name, uint16_t date, uint16_t time = 0) {
  test::ZipMember m;
  m.name = std::move(name);
  m.data = Text("data");
  m.date = date;
  m.time = time;
  return m;
}

TEST(TagNewerFiles, TagsOnlyFilesStrictlyNewerThanTheirMembers) {
  NewerHost h;
  h.Left("A.TXT", "aaaa", 2026, 2, 1);
  h.Left("B.TXT", "bbbbbb", 2026, 2, 3);
  h.Left("C.TXT", "c", 2026, 3, 1);  // not in the archive
  h.Right("FOO.ZIP", test::BuildZip({ZipFile("A.TXT", DosDate(2026, 1, 12)), ZipFile("B.TXT", DosDate(2026, 2, 3))}));
  h.Relist();

  int found = h.TagNewer("FOO.ZIP");
  EXPECT_EQ(found, h.b.Index("A.TXT"));
  EXPECT_TRUE(h.Tagged("A.TXT"));
  EXPECT_FALSE(h.Tagged("B.TXT"));  // equal dates are not newer
  EXPECT_FALSE(h.Tagged("C.TXT"));
  EXPECT_EQ(h.b.s.win.taggedCount, 1);
  EXPECT_EQ(h.b.s.win.taggedBytes, 4u);

  // Again: the same file found, the totals as they were.
  EXPECT_EQ(h.TagNewer("FOO.ZIP"), found);
  EXPECT_EQ(h.b.s.win.taggedCount, 1);
  EXPECT_EQ(h.b.s.win.taggedBytes, 4u);
  EXPECT_TRUE(h.b.s.archiveWindow.newerArchiveFlag);
  EXPECT_EQ(h.b.s.archiveWindow.newerArchiveName, "FOO");
}

TEST(TagNewerFiles, ComparesTheDateBeforeTheTimeInArcAndPakMembers) {
  NewerHost h;
  // The member at 23:00 of one day, the file at 01:00 of the next: the file is newer.
  h.Left("LATE.TXT", "x", 2026, 5, 2, 1, 0);
  // The member a day later than the file, at an earlier hour: not newer.
  h.Left("EARLY.TXT", "x", 2026, 5, 2, 23, 0);
  Bytes arc = test::BuildArc({{"LATE.TXT", Text("x"), 2, DosTime(23, 0), DosDate(2026, 5, 1)},
                              {"EARLY.TXT", Text("x"), 2, DosTime(1, 0), DosDate(2026, 5, 3)}});
  h.Right("OLD.ARC", arc);
  h.Right("OLD.PAK", arc);
  h.Relist();
  for (std::string_view archive : {"OLD.ARC", "OLD.PAK"}) {
    UntagAll(h.b.s);
    EXPECT_EQ(h.TagNewer(archive), h.b.Index("LATE.TXT")) << archive;
    EXPECT_TRUE(h.Tagged("LATE.TXT")) << archive;
    EXPECT_FALSE(h.Tagged("EARLY.TXT")) << archive;
  }
}

TEST(TagNewerFiles, MatchesWholeStoredNamesOutsideFoldersInAnyCase) {
  NewerHost h;
  h.Left("Quarterly Report.odt", "q", 2026, 6, 1);
  h.Left("readme.txt", "r", 2026, 6, 1);
  h.Left("NOTES.TXT", "n", 2026, 6, 1);
  h.Left("Quarterly Summary.odt", "s", 2026, 6, 1);
  const uint16_t old = DosDate(2025, 1, 1);
  h.Right("LONG.ZIP", test::BuildZip({
                          ZipFile("quarterly report.odt", old),  // long name, other case: matches
                          ZipFile("README.TXT", old),            // DOS name of a lower-case file
                          ZipFile("docs/NOTES.TXT", old),        // in a folder: never matched
                          ZipFile("Quarterly", old),             // a 12-character cut must not match
                      }));
  // The same in an LZH: a level-0 name longer than 12 characters, a level-1 member in a folder.
  test::LzhMember inFolder{"NOTES.TXT", Text("n"), 0, old, "-lh0-", 1};
  inFolder.extended = {test::LzhExtended(2, "docs\xFF")};
  h.Right("LONG.LZH", test::BuildLzh({{"Quarterly Report.odt", Text("q"), 0, old}, inFolder}));
  h.Relist();
  h.TagNewer("LONG.ZIP");
  EXPECT_TRUE(h.Tagged("QUARTE~1.ODT"));
  EXPECT_TRUE(h.Tagged("README.TXT"));
  EXPECT_FALSE(h.Tagged("NOTES.TXT"));
  EXPECT_FALSE(h.Tagged("QUARTE~2.ODT"));
  EXPECT_EQ(h.b.s.win.taggedCount, 2);

  UntagAll(h.b.s);
  h.TagNewer("LONG.LZH");
  EXPECT_TRUE(h.Tagged("QUARTE~1.ODT"));
  EXPECT_FALSE(h.Tagged("NOTES.TXT"));
  EXPECT_EQ(h.b.s.win.taggedCount, 1);
}

TEST(TagNewerFiles, ComparesEachFileWithTheNewestMemberOfItsName) {
  NewerHost h;
  h.Left("A.TXT", "a", 2026, 3, 1);
  // Two members of one name (an archive appended to): the later one decides.
  h.Right("TWICE.LZH", test::BuildLzh({{"A.TXT", Text("1"), 0, DosDate(2026, 1, 1)},
                                       {"a.txt", Text("2"), 0, DosDate(2026, 4, 1)}}));
  h.Right("EMPTY.ZIP", Text("not an archive at all"));
  h.Relist();
  EXPECT_EQ(h.TagNewer("TWICE.LZH"), 0);
  EXPECT_EQ(h.TagNewer("EMPTY.ZIP"), 0);
  EXPECT_FALSE(h.b.s.archiveWindow.newerArchiveFlag);
  EXPECT_EQ(h.b.s.win.taggedCount, 0);
}

// The archive-name dialog after Ctrl-A: the archive's own name is taken at once only for an archive
// of the system in use in its directory; any other existing name brings the question.
TEST(TagNewerFiles, ArchiveNameDialogAcceptsTheNamedArchiveAtOnce) {
  struct Case {
    std::string archive;
    uint8_t system;
    std::string typed;
    bool asked;
  };
  const std::vector<Case> cases = {
      {"FOO.ZIP", kPkzip, "FOO", false},
      {"FOO.ZIP", kPkzip, "foo", false},
      {"FOO.ZIP", kPkzip, "BAR", true},   // another archive that exists
      {"FOO.ARC", kPkzip, "FOO", true},   // FOO.ZIP exists too: not the archive named
      {"FOO.ARC", kArc, "FOO", false},
  };
  for (const Case& c : cases) {
    NewerHost h;
    h.Left("A.TXT", "a", 2026, 3, 1);
    Bytes zip = test::BuildZip({ZipFile("A.TXT", DosDate(2026, 1, 1))});
    Bytes arc = test::BuildArc({{"A.TXT", Text("a"), 2, 0, DosDate(2026, 1, 1)}});
    h.Right("FOO.ZIP", zip);
    h.Right("BAR.ZIP", zip);
    h.Right("FOO.ARC", arc);
    h.Relist();
    ASSERT_NE(h.TagNewer(c.archive), 0) << c.archive;
    h.b.s.config.Set(cfg::kHotSystem, c.system);
    h.b.host.Keys(c.typed, "Enter");
    if (c.asked) {
      EXPECT_THROW(EntryDialog(h.b.s, kEntryArchiveName), KeysExhausted) << c.archive << " " << c.typed;
      EXPECT_NE(h.b.host.ScreenDump().find("ESC aborts, <R>e-enter name, <O>k to update/refresh"),
                std::string::npos)
          << c.archive << " " << c.typed;
    } else {
      EntryResult r = EntryDialog(h.b.s, kEntryArchiveName);
      EXPECT_TRUE(r.confirmed) << c.archive << " " << c.typed;
      EXPECT_FALSE(h.b.s.archiveWindow.newerArchiveFlag);  // one dialog only
    }
  }
}

TEST(TagNewerFiles, NamedArchiveIsAskedAboutOnceTheRightWindowShowsAnotherDirectory) {
  NewerHost h;
  h.Left("A.TXT", "a", 2026, 3, 1);
  h.Right("FOO.ZIP", test::BuildZip({ZipFile("A.TXT", DosDate(2026, 1, 1))}));
  std::filesystem::create_directories(h.b.host.DriveRoot('D') / "OTHER");
  std::filesystem::copy_file(h.b.host.DriveRoot('D') / "OUT" / "FOO.ZIP", h.b.host.DriveRoot('D') / "OTHER" / "FOO.ZIP");
  h.Relist();
  ASSERT_NE(h.TagNewer("FOO.ZIP"), 0);
  h.b.s.right.SetPath("D:\\OTHER\\*.*");
  h.b.s.config.Set(cfg::kHotSystem, kPkzip);
  h.b.host.Keys("FOO", "Enter");
  EXPECT_THROW(EntryDialog(h.b.s, kEntryArchiveName), KeysExhausted);
  EXPECT_NE(h.b.host.ScreenDump().find("FOO.ZIP exists in D:\\OTHER"), std::string::npos);
}

// Ctrl-A from the RIGHT window through the command loop: the LEFT window comes up with its cursor on
// the file tagged; with nothing newer the information box says so.
TEST(TagNewerFiles, CtrlAMovesToTheFileTaggedOrSaysNothingIsNewer) {
  for (bool newer : {true, false}) {
    test::TestHost host(BuilderHost::WithDriveD({}));
    host.WriteFile("WORK/A.TXT", "a");
    host.WriteFile("WORK/B.TXT", "b");
    host.SetTime("WORK/A.TXT", 2026, 3, 1);
    host.SetTime("WORK/B.TXT", newer ? 2026 : 2024, 3, 1);
    std::filesystem::create_directories(host.DriveRoot('D') / "OUT");
    std::ofstream(host.DriveRoot('D') / "OUT" / "FOO.ZIP", std::ios::binary)
        << AsText(test::BuildZip({ZipFile("A.TXT", DosDate(2026, 3, 1)), ZipFile("B.TXT", DosDate(2025, 1, 1))}));
    host.Keys("Tab", "Ctrl-A");
    test::RunProgram(host, {"C:\\WORK", "D:\\OUT"});
    Session& s = host.session;
    if (newer) {
      EXPECT_EQ(s.win.active, Side::Left);
      EXPECT_EQ(s.win.cursor, 2);
      EXPECT_EQ(s.win.taggedCount, 1);
      EXPECT_EQ(host.TextAt(22, 3, 25), "Files Tagged =          1");
    } else {
      EXPECT_NE(host.ScreenDump().find(" Information "), std::string::npos);
      EXPECT_EQ(host.TextAt(9, 17, 30), "No files found that are newer.");
      EXPECT_EQ(host.TextAt(11, 17, 21), "Any key continues....");
      EXPECT_EQ(s.win.taggedCount, 0);
    }
  }
}

// --- the archive date update ---

struct DateHost : NewerHost {
  // Every system present, so that each archive has one that reads it.
  DateHost() {
    for (uint8_t system = 0; system <= kLharc; ++system) b.s.config.Set(ArchiverPresentField(system), true);
  }
  void Archive(const std::string& name, const Bytes& bytes) {
    b.host.WriteFile("WORK/" + name, AsText(bytes));
    b.host.SetTime("WORK/" + name, 2026, 7, 7, 7, 7);
  }
  // Runs Ctrl-D's tool; it ends waiting for the key that closes its window.
  void Update() {
    EXPECT_THROW(UpdateArchiveDates(b.s, b.s.left.Count(), b.s.win.cursor), KeysExhausted);
  }
  const FileEntry& Entry(std::string_view name) const {
    return b.s.left.list[static_cast<size_t>(b.Index(name) - 1)];
  }
  // The file's modification time as DOS packs it.
  uint32_t OnDisk(const std::string& name) const {
    struct stat st{};
    stat((b.host.Host("WORK") / name).c_str(), &st);
    DosDateTime d = PackDosTime(st.st_mtime);
    return static_cast<uint32_t>(d.date) << 16 | d.time;
  }
};

constexpr uint32_t Stamp(uint16_t date, uint16_t time) {
  return static_cast<uint32_t>(date) << 16 | time;
}

TEST(UpdateArchiveDates, DatesTheCursorArchiveLikeItsNewestMemberOnDiskAndInTheRow) {
  DateHost h;
  h.Archive("OLD.ZIP", test::BuildZip({ZipFile("A.TXT", DosDate(1990, 3, 4), DosTime(8, 0)),
                                       ZipFile("B.TXT", DosDate(1991, 6, 15), DosTime(14, 30)),
                                       ZipFile("C.TXT", DosDate(1989, 1, 1))}));
  h.Relist();
  h.b.Cursor("OLD.ZIP");
  h.Update();
  const uint32_t want = Stamp(DosDate(1991, 6, 15), DosTime(14, 30));
  EXPECT_EQ(h.Entry("OLD.ZIP").DateTime(), want);
  EXPECT_EQ(h.OnDisk("OLD.ZIP"), want);
  EXPECT_EQ(h.b.host.TextAt(6, 23, 34), " Compressed File Date/Time Update ");
  EXPECT_EQ(h.b.host.TextAt(8, 12, 16), "Updated OLD.ZIP ");
  EXPECT_EQ(h.b.host.TextAt(10, 12, 20), "Any key continues...");
  EXPECT_EQ(h.b.host.AttrAt(8, 12), h.b.s.Colour(25));
}

// Through the command loop: Ctrl-D, a key to close its window, and the row shows the new date.
TEST(UpdateArchiveDates, CtrlDShowsTheNewDateInTheRow) {
  test::TestHost host(BuilderHost::WithDriveD({}));
  const Bytes zip = test::BuildZip({ZipFile("A.TXT", DosDate(1991, 6, 15), DosTime(14, 30))});
  host.WriteFile("WORK/OLD.ZIP", AsText(zip));
  host.SetTime("WORK/OLD.ZIP", 2026, 7, 7, 7, 7);
  std::filesystem::create_directories(host.DriveRoot('D') / "OUT");
  host.WriteFile("BIN/PKUNZIP.EXE", "x");  // the system that reads a ZIP is on the PATH
  host.Keys("Ctrl-D", "Enter");
  test::RunProgram(host, {"C:\\WORK", "D:\\OUT"});
  EXPECT_EQ(host.TextAt(4, 5, 34), "  OLD      ZIP 06-15-91       " + std::to_string(zip.size()) + "│");
}

TEST(UpdateArchiveDates, PlainFileAndUnsettableDateAreReportedAndChangeNothing) {
  DateHost h;
  h.Left("NOTES.TXT", "just text", 2026, 1, 2);
  h.Archive("LOCKED.ZIP", test::BuildZip({ZipFile("A.TXT", DosDate(1991, 1, 1))}));
  h.Archive("BADDATE.ZIP", test::BuildZip({ZipFile("A.TXT", 0xFFFF, 0xFFFF)}));
  chmod(h.b.host.Host("WORK/LOCKED.ZIP").c_str(), 0444);
  h.Relist();
  for (std::string name : {"NOTES.TXT", "LOCKED.ZIP", "BADDATE.ZIP"}) {
    const uint32_t before = h.Entry(name).DateTime();
    h.b.Cursor(name);
    h.Update();
    EXPECT_EQ(h.b.host.TextAt(8, 12, 8 + name.size() + 13), "ERROR - " + name + " not updated!");
    EXPECT_EQ(h.Entry(name).DateTime(), before) << name;
  }
  EXPECT_EQ(h.OnDisk("LOCKED.ZIP"), Stamp(PackDate(2026, 7, 7), PackTime(7, 7, 0)));
}

TEST(UpdateArchiveDates, TaggedArchivesInADriveRootAreListedAndCounted) {
  DateHost h;
  const uint16_t when = DosDate(1992, 2, 2);
  h.b.host.WriteFile("R.ZIP", AsText(test::BuildZip({ZipFile("A.TXT", when)})));
  h.b.host.WriteFile("R.LZH", AsText(test::BuildLzh({{"A.TXT", Text("a"), DosTime(3, 4), when}})));
  h.b.host.WriteFile("R.ARC", AsText(test::BuildArc({{"A.TXT", Text("a"), 2, DosTime(5, 6), when}})));
  h.b.host.WriteFile("R.TXT", "text");
  h.b.s.left.SetPath("C:\\*.*");
  h.Relist();
  h.b.Tag({"R.ZIP", "R.LZH", "R.ARC", "R.TXT"});
  h.b.s.win.taggedCount = 4;
  h.Update();
  std::string dump = h.b.host.ScreenDump();
  for (std::string_view line : {"  R.ARC        updated.", "  R.LZH        updated.", "  R.TXT        ignored.",
                                "  R.ZIP        updated.", "  Updated 3 files.", "  Any key continues..."})
    EXPECT_NE(dump.find(line), std::string::npos) << line;
  for (std::string name : {"R.ZIP", "R.LZH", "R.ARC"})
    EXPECT_EQ(h.Entry(name).date, when) << name;
  struct stat st{};
  stat(h.b.host.Host("R.LZH").c_str(), &st);
  EXPECT_EQ(PackDosTime(st.st_mtime).time, DosTime(3, 4));
}

TEST(UpdateArchiveDates, ReadsEveryMemberWhateverTheMemberLimit) {
  DateHost h;
  std::vector<test::ZipMember> members;
  for (int i = 0; i < 5; ++i) members.push_back(ZipFile("M" + std::to_string(i) + ".TXT", DosDate(1990, 1, 1 + i)));
  h.Archive("MANY.ZIP", test::BuildZip(members));
  h.Relist();
  h.b.s.archive.Allocate(2);
  h.b.Cursor("MANY.ZIP");
  h.Update();
  EXPECT_EQ(h.Entry("MANY.ZIP").date, DosDate(1990, 1, 5));
}

}  // namespace
}  // namespace pl
