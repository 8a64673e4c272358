// The one-line entry dialog of every kind over the main screen, and the rename of a file (F6).
// Kinds 1, 2 and 3 open at screen row 8, all others at row 5: window row r is screen row top + r,
// window column c screen column 8 + c. The prompt "Entry? " stands at window row 4, column 2, the
// field right behind it (screen column 17).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/archive_system.h"
#include "platform/text.h"
#include "support/file_fixtures.h"
#include "support/golden.h"
#include "support/run_program.h"
#include "windows/entry_dialog.h"

namespace pl {
namespace {

using test::GoldenMasks;
using test::LeftRow;
using test::MakeThreeFiles;
using test::MatchesGolden;
using test::RunProgram;
using test::TestHost;
using test::TestHostOptions;
namespace fs = std::filesystem;

// The free space of the test machine's disk, after "Bytes free = " in the RIGHT status block.
const GoldenMasks kBytesFree = {{21, 56, 12}};

constexpr int kFieldCol = 17;

int TopOf(EntryKind kind) {
  return kind == kEntryEditorName || kind == kEntryDriveList || kind == kEntryTempDirectory ? 8 : 5;
}

// The three files in C:\ (the LEFT window) and C:\OUT (the RIGHT window), the main screen drawn.
void StartOnThreeFiles(TestHost& host, const std::vector<std::string>& args = {"C:\\", "C:\\OUT"}) {
  MakeThreeFiles(host);
  host.MakeDir("OUT");
  ASSERT_FALSE(RunProgram(host, args).ended);
}

EntryResult Enter(TestHost& host, EntryKind kind) {
  return EntryDialog(host.session, kind);
}

// The dialog waiting for a key that was not queued: the screen as it stands then.
void OpenAndStop(TestHost& host, EntryKind kind) {
  EXPECT_THROW(EntryDialog(host.session, kind), KeysExhausted);
}

std::string FieldText(const TestHost& host, EntryKind kind, int len) {
  return host.TextAt(TopOf(kind) + 4, kFieldCol, len);
}

TEST(EntryDialogScreens, EveryKindAsItOpens) {
  for (int k = kEntryArchiveName; k <= kEntryTagDate; ++k) {
    auto kind = static_cast<EntryKind>(k);
    TestHost host;
    StartOnThreeFiles(host);
    Session& s = host.session;
    s.config.Set(cfg::kTempDirectory, "C:\\TEMP");
    s.config.Set(cfg::kZipDate, "123190");
    s.config.Set(cfg::kTagDate, "12-31-90");
    s.entryDialog.lastArchiveName = "BACKUP";
    OpenAndStop(host, kind);
    char name[32];
    std::snprintf(name, sizeof name, "filetools/entry_kind_%02d", k);
    EXPECT_TRUE(MatchesGolden(host.screen, name, kBytesFree)) << k;
  }
}

TEST(EntryDialog, EscOrAnEmptyFieldGivesBackTheSettingSoStoringItChangesNothing) {
  struct Case {
    EntryKind kind;
    StringField setting;
    std::string value;
  } cases[] = {
      {kEntryEditorName, cfg::kEditorName, "QEDIT.EXE"},
      {kEntryDriveList, cfg::kDriveList, "CDEF"},
      {kEntryProgramName, cfg::kProgramName, "PL44"},
      {kEntryListerName, cfg::kListerName, "LIST.COM"},
      {kEntryScannerName, cfg::kScannerName, "SCAN.EXE /A"},
      {kEntryZipDate, cfg::kZipDate, "010191"},
      {kEntryTagDate, cfg::kTagDate, "01-01-91"},
  };
  TestHost host;
  StartOnThreeFiles(host);
  Session& s = host.session;
  for (const Case& c : cases) {
    s.config.Set(c.setting, c.value);
    host.Keys("Ctrl-Y", "other", "Esc");
    EntryResult r = Enter(host, c.kind);
    EXPECT_FALSE(r.confirmed) << c.value;
    EXPECT_EQ(r.text, c.value);
    host.Keys("Ctrl-Y", "Enter");
    r = Enter(host, c.kind);
    EXPECT_FALSE(r.confirmed) << c.value;
    EXPECT_EQ(r.text, c.value);
    // Typed letters come back as capitals (the drive list takes letters only, the program name no
    // extension).
    std::string typed = c.kind == kEntryDriveList ? "cde" : c.kind == kEntryProgramName ? "new" : "new.exe";
    host.Keys("Ctrl-Y", typed, "Enter");
    r = Enter(host, c.kind);
    EXPECT_TRUE(r.confirmed) << c.value;
    std::string upper = c.kind == kEntryDriveList ? "CDE" : c.kind == kEntryProgramName ? "NEW" : "NEW.EXE";
    EXPECT_EQ(r.text, upper.substr(0, c.kind == kEntryZipDate ? 6 : 7));
  }
  EXPECT_EQ(host.keyboard.queue.size(), 0u);
}

TEST(EntryDialog, ProgramNamesAndTheDriveListHoldOnlyWhatTheirUseAllows) {
  struct Case {
    EntryKind kind;
    std::string refused;
    std::string taken;
  } cases[] = {
      // No path, blank or redirection in the editor and lister names: DOS file names.
      {kEntryEditorName, "C:\\BIN\\VI.EXE", "VI.EXE"},
      {kEntryEditorName, "VI >OUT", "VI.EXE"},
      {kEntryListerName, "MORE|CAT", "MORE.COM"},
      {kEntryListerName, "LONGLISTER.COM", "LIST.COM"},
      {kEntryProgramName, "PL44.EXE", "PL45"},
      {kEntryScannerName, "SCAN.EXE >NUL", "C:\\TOOLS\\SCAN.EXE /A"},
      {kEntryScannerName, "\"SCAN\"", "SCAN.EXE"},
      {kEntryDriveList, "C:D", "CD"},
      {kEntryDriveList, "CDC", "CDE"},
  };
  TestHost host;
  StartOnThreeFiles(host);
  for (const Case& c : cases) {
    int bells = host.sound.sounds;
    host.Keys("Ctrl-Y", c.refused, "Enter", "Ctrl-Y", c.taken, "Enter");
    EntryResult r = Enter(host, c.kind);
    EXPECT_TRUE(r.confirmed) << c.refused;
    EXPECT_EQ(r.text, c.taken) << c.refused;
    EXPECT_GT(host.sound.sounds, bells) << c.refused;
  }
  EXPECT_EQ(host.keyboard.queue.size(), 0u);
}

TEST(EntryDialog, TheTemporaryDirectoryIsClearedByAnEmptyFieldAndKeptByEsc) {
  TestHost host;
  StartOnThreeFiles(host);
  Session& s = host.session;
  int bells = 0;
  host.screen.SetBellHook([&] { ++bells; });
  s.config.Set(cfg::kTempDirectory, "C:\\TEMP");
  host.Keys("Ctrl-Y", "Esc");
  EntryResult r = Enter(host, kEntryTempDirectory);
  EXPECT_FALSE(r.confirmed);
  EXPECT_EQ(r.text, "C:\\TEMP");
  host.Keys("Ctrl-Y", "Enter");
  r = Enter(host, kEntryTempDirectory);
  EXPECT_FALSE(r.confirmed);
  EXPECT_EQ(r.text, "");
  host.Keys("Enter");
  r = Enter(host, kEntryTempDirectory);
  EXPECT_TRUE(r.confirmed);
  EXPECT_EQ(r.text, "C:\\TEMP");
  // The caution comes with a bell each time, unless beeps and bells are off.
  EXPECT_EQ(bells, 3);
  s.config.Set(cfg::kBeeps, false);
  host.Keys("Esc");
  Enter(host, kEntryTempDirectory);
  EXPECT_EQ(bells, 3);
}

TEST(ArchiveNameDialog, PakShowsTheExeButLooksOnlyForAPak) {
  TestHost host;
  StartOnThreeFiles(host);
  Session& s = host.session;
  s.config.Set(cfg::kHotSystem, kPak);
  host.WriteFile("OUT/NEW.EXE", "x");
  host.Keys("new", "Enter");
  EntryResult r = Enter(host, kEntryArchiveName);
  EXPECT_TRUE(r.confirmed);
  EXPECT_EQ(r.text, "C:\\OUT\\NEW");

  host.WriteFile("OUT/NEW.PAK", "x");
  host.Keys("Ctrl-Y", "new", "Enter");
  OpenAndStop(host, kEntryArchiveName);
  EXPECT_EQ(host.TextAt(7, 10, 22), "Using PAK to compress.");
  EXPECT_EQ(host.TextAt(9, 26, 14), ".PAK (or .EXE)");
  EXPECT_EQ(host.TextAt(11, 10, 25), "NEW.PAK exists in C:\\OUT ");
  EXPECT_TRUE(MatchesGolden(host.screen, "filetools/archive_name_exists", kBytesFree));
}

TEST(ArchiveNameDialog, ReEnterKeepsTheNameEscGivesNothingAndOkTakesIt) {
  TestHost host;
  StartOnThreeFiles(host);
  Session& s = host.session;
  host.WriteFile("OUT/OLD.ZIP", "x");
  // Lower-case r answers too; the question's rows are cleared, the field holds the name with the
  // cursor behind it.
  host.Keys("old", "Enter", "x", "r");
  OpenAndStop(host, kEntryArchiveName);
  EXPECT_EQ(FieldText(host, kEntryArchiveName, 9), "OLD      ");
  EXPECT_EQ(host.screen.CursorRow(), 9);
  EXPECT_EQ(host.screen.CursorCol(), kFieldCol + 3);
  EXPECT_EQ(host.TextAt(11, 10, 30), std::string(30, ' '));
  EXPECT_EQ(host.TextAt(12, 10, 30), std::string(30, ' '));
  EXPECT_EQ(host.TextAt(7, 10, 22), "Using ZIP to compress.");

  // Esc to the question: nothing, but the name is offered again next time.
  host.Keys("Ctrl-Y", "old", "Enter", "Esc");
  EntryResult r = Enter(host, kEntryArchiveName);
  EXPECT_FALSE(r.confirmed);
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(s.entryDialog.lastArchiveName, "OLD");
  host.Keys("Enter", "o");
  r = Enter(host, kEntryArchiveName);
  EXPECT_TRUE(r.confirmed);
  EXPECT_EQ(r.text, "C:\\OUT\\OLD");

  // Esc in the field: nothing, and the last name stays.
  host.Keys("Ctrl-Y", "other", "Esc");
  r = Enter(host, kEntryArchiveName);
  EXPECT_FALSE(r.confirmed);
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(s.entryDialog.lastArchiveName, "OLD");
}

TEST(ArchiveNameDialog, OnlyOneDosNameWithoutExtensionIsTaken) {
  TestHost host;
  StartOnThreeFiles(host, {"C:\\", "C:\\"});
  Session& s = host.session;
  // A blank, a dot or a wildcard beeps and the field stays open.
  host.Keys("a b", "Enter", "Ctrl-Y", "a.b", "Enter", "Ctrl-Y", "a*", "Enter");
  OpenAndStop(host, kEntryArchiveName);
  EXPECT_EQ(host.sound.sounds, 3);
  EXPECT_EQ(FieldText(host, kEntryArchiveName, 3), "A* ");
  EXPECT_EQ(s.entryDialog.lastArchiveName, "");
  // In a root the result has one backslash.
  host.Keys("Ctrl-Y", "new", "Enter");
  EntryResult r = Enter(host, kEntryArchiveName);
  EXPECT_EQ(r.text, "C:\\NEW");
}

TEST(ArchiveNameDialog, TheArchiveTheNewerFilesNamedIsTakenWithoutAQuestion) {
  TestHost host;
  StartOnThreeFiles(host);
  Session& s = host.session;
  host.WriteFile("OUT/OLD.ZIP", "x");
  s.archiveWindow.newerArchiveFlag = true;
  s.archiveWindow.newerArchiveName = "OLD";
  // The archive the tagging read: a ZIP in the RIGHT directory, as the system in use writes.
  s.archiveWindow.newerArchiveExtension = "ZIP";
  s.archiveWindow.newerArchiveDirectory = s.right.Directory();
  host.Keys("old", "Enter");
  EntryResult r = Enter(host, kEntryArchiveName);
  EXPECT_TRUE(r.confirmed);
  EXPECT_EQ(r.text, "C:\\OUT\\OLD");
  EXPECT_EQ(s.entryDialog.lastArchiveName, "");
  EXPECT_FALSE(s.archiveWindow.newerArchiveFlag);

  // Another name is checked as always, and the offer is gone.
  s.archiveWindow.newerArchiveFlag = true;
  host.Keys("old2", "Enter");
  r = Enter(host, kEntryArchiveName);
  EXPECT_EQ(r.text, "C:\\OUT\\OLD2");
  EXPECT_EQ(s.entryDialog.lastArchiveName, "OLD2");
  EXPECT_FALSE(s.archiveWindow.newerArchiveFlag);
  // Any dialog ends the offer.
  s.archiveWindow.newerArchiveFlag = true;
  host.Keys("Esc");
  Enter(host, kEntryTagDate);
  EXPECT_FALSE(s.archiveWindow.newerArchiveFlag);
}

class WindowDirectoryDialog : public ::testing::Test {
 protected:
  WindowDirectoryDialog() : host(Options()) {}
  static TestHostOptions Options() {
    TestHostOptions o;
    o.moreDrives = "D";
    return o;
  }
  void SetUp() override {
    fs::create_directories(host.DriveRoot('D') / "WORK");
    std::ofstream(host.DriveRoot('D') / "A.TXT") << "a";
    host.MakeDir("SUB");
    // The LEFT window on D:, the current drive C:.
    ASSERT_FALSE(RunProgram(host, {"D:\\", "C:\\"}).ended);
    ASSERT_EQ(host.dos->CurrentDrive(), 2);
  }
  EntryResult Typed(std::string_view text) {
    host.Keys(text, "Enter");
    return EntryDialog(host.session, kEntryWindowDirectory);
  }
  TestHost host;
};

TEST_F(WindowDirectoryDialog, PathsAreTakenInFullOnTheWindowsDrive) {
  struct Case {
    std::string_view typed;
    std::string_view result;
  } cases[] = {
      {"\\work", "D:\\WORK"},
      {"\\work\\", "D:\\WORK"},
      {"d:\\work\\..\\work", "D:\\WORK"},
      {"sub", "C:\\SUB"},
      {"c:\\sub", "C:\\SUB"},
      {"\\", "D:\\"},
      // A root is taken without a test, even of a drive that is not there.
      {"e:\\", "E:\\"},
  };
  for (const Case& c : cases) {
    EntryResult r = Typed(c.typed);
    EXPECT_TRUE(r.confirmed) << c.typed;
    EXPECT_EQ(r.text, c.result) << c.typed;
  }
}

TEST_F(WindowDirectoryDialog, APathToNothingEmptiesTheFieldABadNameBeeps) {
  // No such directory, or a file: the field is emptied and the edit goes on.
  for (std::string_view typed : {"\\nowhere", "\\a.txt", "work", "f:\\x"}) {
    host.Keys(typed, "Enter");
    OpenAndStop(host, kEntryWindowDirectory);
    EXPECT_EQ(FieldText(host, kEntryWindowDirectory, 10), std::string(10, ' ')) << typed;
    EXPECT_EQ(host.sound.sounds, 0);
  }
  // Not DOS names: a beep, the text stays.
  host.Keys("\\wo rk", "Enter");
  OpenAndStop(host, kEntryWindowDirectory);
  EXPECT_EQ(FieldText(host, kEntryWindowDirectory, 7), "\\wo rk ");
  EXPECT_EQ(host.sound.sounds, 1);
  host.Keys("Esc");
  EntryResult r = EntryDialog(host.session, kEntryWindowDirectory);
  EXPECT_FALSE(r.confirmed);
  EXPECT_EQ(r.text, "");
}

TEST_F(WindowDirectoryDialog, LongNamesAndLinuxPathsAsTypedInAnyCase) {
  fs::path d = host.DriveRoot('D');
  fs::create_directories(d / "Documents" / "Tax Returns 2026");
  fs::create_directories(d / "Pictures" / "Holiday");
  struct Case {
    std::string typed;
    std::string_view result;
  } cases[] = {
      {"\\DOCUMENTS", "D:\\DOCUME~1"},
      {"\\documents", "D:\\DOCUME~1"},
      {"\\DOCUME~1", "D:\\DOCUME~1"},
      {"d:\\Documents\\tax returns 2026", "D:\\DOCUME~1\\TAXRET~1"},
      {"\\Pictures/Holiday", "D:\\PICTURES\\HOLIDAY"},
      // An absolute Linux path under a drive is that drive's DOS path.
      {(d / "Pictures" / "Holiday").string(), "D:\\PICTURES\\HOLIDAY"},
      {(d / "Pictures" / "Holiday").string() + "/", "D:\\PICTURES\\HOLIDAY"},
      {d.string(), "D:\\"},
      {(host.root / "SUB").string(), "C:\\SUB"},
      // Not a Linux path of a drive: a DOS path with "/" on the window's drive, as DOS takes it.
      {"/work", "D:\\WORK"},
  };
  for (const Case& c : cases) {
    EntryResult r = Typed(c.typed);
    EXPECT_TRUE(r.confirmed) << c.typed;
    EXPECT_EQ(r.text, c.result) << c.typed;
  }
}

TEST_F(WindowDirectoryDialog, ARefusedPathSaysWhyUnderTheField) {
  fs::path d = host.DriveRoot('D');
  fs::create_directories(d / "Pictures");
  const int reasonRow = 5 + 6;  // the sixth row inside the frame
  // A path as long as the field takes: the reason goes on in the rows under it.
  std::string longest = "\\";
  while (longest.size() + 9 <= 79) longest += "ABCDEFGH\\";
  longest += std::string(79 - longest.size(), 'X');
  struct Case {
    std::string typed;
    std::string reason;
    std::string field;  // what stays in the field
  } cases[] = {
      {"\\nowhere", "D:\\NOWHERE: no such directory.", ""},
      {"\\a.txt", "D:\\A.TXT is a file, not a directory.", ""},
      {"f:\\x", "F: is no drive (the drives are set by PL44_DRIVES).", ""},
      {"\\w*", "A directory is named without * and ?.", "\\w*"},
      {"\\My Pictures", "D:\\MY PICTURES: no such directory.", "\\My Pictures"},
      {"/proc/self", "/proc/self lies on no drive.", "/proc/self"},
      {(d / "Pictures" / "Holiday").string(), (d / "Pictures" / "Holiday").string() + ": no such directory.",
       (d / "Pictures" / "Holiday").string()},
      {longest, "D:" + longest + ": no such directory.", ""},
  };
  for (const Case& c : cases) {
    host.Keys(c.typed, "Enter");
    OpenAndStop(host, kEntryWindowDirectory);
    // The rows under the field, read as one text (the breaks fall after a blank or a backslash).
    std::string said, reason;
    for (int row = reasonRow; row < reasonRow + 3; ++row)
      for (char ch : host.TextAt(row, 10, 61))
        if (ch != ' ') said += ch;
    for (char ch : c.reason)
      if (ch != ' ') reason += ch;
    EXPECT_EQ(said, reason) << c.typed;
    EXPECT_EQ(host.TextAt(reasonRow, 10, 61).substr(0, std::min<size_t>(c.reason.size(), 20)),
              c.reason.substr(0, 20))
        << c.typed;
    std::string field = host.TextAt(TopOf(kEntryWindowDirectory) + 4, kFieldCol, 40);
    EXPECT_EQ(field.substr(0, c.field.size()), c.field.substr(0, 40)) << c.typed;
    if (c.field.size() < 40) {
      EXPECT_EQ(field[c.field.size()], ' ') << c.typed;
    }
    host.keyboard.queue.clear();
  }
  // The next edit starts without the old reason once a path is taken.
  host.Keys("\\nowhere", "Enter", "\\work", "Enter");
  EntryResult r = EntryDialog(host.session, kEntryWindowDirectory);
  EXPECT_EQ(r.text, "D:\\WORK");
}

TEST_F(WindowDirectoryDialog, CtrlF5ChangesTheCurrentWindowCtrlF3GoesBack) {
  Session& s = host.session;
  host.Keys("Ctrl-F5", "\\work", "Enter");
  RunProgram(host, {"D:\\", "C:\\"});
  EXPECT_EQ(s.left.Path(), "D:\\WORK\\*.*");
  EXPECT_EQ(s.left.Drive(), "D:");
  EXPECT_EQ(s.loop.previousPath[0], "D:\\*.*");
  host.Keys("Ctrl-F3");
  RunProgram(host, {"D:\\", "C:\\"});
  EXPECT_EQ(s.left.Path(), "D:\\*.*");

  // A root of a drive that is not there: taken, and the window is empty.
  host.Keys("Ctrl-F5", "e:\\", "Enter");
  RunProgram(host, {"D:\\", "C:\\"});
  EXPECT_EQ(s.left.Path(), "E:\\*.*");
  EXPECT_EQ(s.left.Drive(), "E:");
  EXPECT_EQ(s.left.Count(), 0);

  // Esc changes nothing, not even the path to go back to.
  host.Keys("Ctrl-F5", "Esc");
  RunProgram(host, {"D:\\", "C:\\"});
  EXPECT_EQ(s.left.Path(), "D:\\*.*");
  EXPECT_EQ(s.loop.previousPath[0], "D:\\*.*");
  EXPECT_EQ(s.left.Count(), 1);
}

TEST(DirectoryNameDialogs, OneDosNameAndForANewDirectoryABackslashBeforeIt) {
  TestHost host;
  StartOnThreeFiles(host);
  struct Case {
    EntryKind kind;
    std::string_view typed;
    bool taken;
  } cases[] = {
      {kEntryNewDirectory, "\\newdir", true},      {kEntryNewDirectory, "newdir.1", true},
      {kEntryNewDirectory, "\\a\\b", false},       {kEntryNewDirectory, "a b", false},
      {kEntryRenameDirectory, "newname", true},    {kEntryRenameDirectory, "\\newname", false},
      {kEntryRenameDirectory, "c:newname", false}, {kEntryRenameDirectory, "toolongname", false},
  };
  for (const Case& c : cases) {
    int sounds = host.sound.sounds;
    // A refused name stays in the field; Esc then leaves.
    host.Keys(c.typed, "Enter", "Esc");
    EntryResult r = Enter(host, c.kind);
    EXPECT_EQ(r.confirmed, c.taken) << c.typed;
    EXPECT_EQ(r.text, c.taken ? UpperCase(c.typed) : "") << c.typed;
    EXPECT_EQ(host.sound.sounds, sounds + (c.taken ? 0 : 1)) << c.typed;
    host.keyboard.queue.clear();
  }
}

TEST(RenameFile, F6RenamesTheCursorFileAndTheEntryTakesTheNewName) {
  TestHost host;
  MakeThreeFiles(host);
  // README is the cursor entry.
  host.Keys("F6", "notes.txt", "Enter");
  RunProgram(host);
  EXPECT_TRUE(fs::exists(host.Host("notes.txt")));
  EXPECT_FALSE(fs::exists(host.Host("README")));
  const FileEntry& e = host.session.left.list[0];
  EXPECT_EQ(std::string(e.name.data(), 5), "NOTES");
  EXPECT_EQ(e.name[5], '\0');
  EXPECT_EQ(std::string(e.ext.data(), 3), "TXT");
  EXPECT_EQ(LeftRow(host, 1).substr(0, 16), "  NOTES    TXT 0");
}

TEST(RenameFile, ANameWithoutADotFillsOnlyTheNameField) {
  TestHost host;
  host.WriteFile("B.PAS", "b");
  host.Keys("F6", "bpas", "Enter");
  RunProgram(host);
  const FileEntry& b = host.session.left.list[0];
  EXPECT_EQ(std::string(b.name.data(), 4), "BPAS");
  EXPECT_EQ(b.ext, (std::array<char, 3>{}));
  EXPECT_EQ(EntryName(b), "BPAS.");
  EXPECT_EQ(host.ReadFile("bpas"), "b");
}

TEST(RenameFile, ANameInUseIsRefusedWithABeepAndNothingChanges) {
  TestHost host;
  MakeThreeFiles(host);
  host.Keys("F6", "a.txt", "Enter");
  RunProgram(host);
  EXPECT_EQ(host.sound.sounds, 1);
  EXPECT_EQ(EntryName(host.session.left.list[0]), "README.");
  EXPECT_EQ(fs::file_size(host.Host("README")), 1000u);
  EXPECT_EQ(fs::file_size(host.Host("A.TXT")), 1234567u);

  // A name that is no DOS name keeps the dialog open; Esc leaves it without a rename.
  host.Keys("F6", "a b", "Enter", "Esc");
  RunProgram(host);
  EXPECT_EQ(host.sound.sounds, 2);
  EXPECT_EQ(EntryName(host.session.left.list[0]), "README.");

  // With beeps and bells off the refusal is silent.
  host.session.config.Set(cfg::kBeeps, false);
  host.Keys("F6", "b.pas", "Enter");
  RunProgram(host);
  EXPECT_EQ(host.sound.sounds, 2);
  EXPECT_EQ(EntryName(host.session.left.list[0]), "README.");
}

TEST(RenameFile, AReadOnlyFileIsRefusedWithABeepAndKeepsItsName) {
  TestHost host;
  MakeThreeFiles(host);
  fs::permissions(host.Host("README"), fs::perms::owner_write, fs::perm_options::remove);
  host.Keys("F6", "notes", "Enter");
  RunProgram(host);
  EXPECT_EQ(host.sound.sounds, 1);
  EXPECT_EQ(EntryName(host.session.left.list[0]), "README.");
  EXPECT_TRUE(fs::exists(host.Host("README")));
  EXPECT_FALSE(fs::exists(host.Host("notes")));
  fs::permissions(host.Host("README"), fs::perms::owner_write, fs::perm_options::add);
}

TEST(RenameFile, ALongHostNameStaysUntilANewDosNameIsGiven) {
  TestHost host;
  host.WriteFile("My Notes.txt", "m");
  host.Keys("F6", "mynote~1.txt", "Enter");
  RunProgram(host);
  EXPECT_EQ(host.ReadFile("My Notes.txt"), "m");
  EXPECT_EQ(EntryName(host.session.left.list[0]), "MYNOTE~1.TXT");
  host.Keys("F6", "notes.txt", "Enter");
  RunProgram(host);
  EXPECT_EQ(host.ReadFile("notes.txt"), "m");
  EXPECT_FALSE(fs::exists(host.Host("My Notes.txt")));
}

TEST(RenameFile, TheRightWindowsCursorFileToo) {
  TestHost host;
  MakeThreeFiles(host);
  host.WriteFile("OUT/X.ZIP", "z");
  host.Keys("Tab", "F6", "y.zip", "Enter");
  RunProgram(host, {"C:\\", "C:\\OUT"});
  EXPECT_EQ(host.ReadFile("OUT/y.zip"), "z");
  EXPECT_EQ(EntryName(host.session.right.list[0]), "Y.ZIP");
}

TEST(TagDateEntry, AltF5StoresTheDateAndTagsByIt) {
  TestHost host;
  MakeThreeFiles(host);  // all dated 01-05-91
  host.Keys("Alt-F5", "01-05-91", "Enter");
  RunProgram(host);
  EXPECT_EQ(host.session.config.Get(cfg::kTagDate), "01-05-91");
  EXPECT_EQ(host.session.win.taggedCount, 3);
  // Esc keeps the stored date and tags nothing.
  host.Keys("Alt-F5", "Ctrl-Y", "12-31-99", "Esc");
  RunProgram(host);
  EXPECT_EQ(host.session.config.Get(cfg::kTagDate), "01-05-91");
  EXPECT_EQ(host.session.win.taggedCount, 0);
}

}  // namespace
}  // namespace pl
