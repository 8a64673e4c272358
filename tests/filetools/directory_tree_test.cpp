// The drive's tree and its log: the scan (breadth first, plain directories only, bounded), where the
// log is kept and when it is written, read, distrusted and rewritten.
#include "filetools/directory_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/file_fixtures.h"
#include "support/run_program.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;
using test::TestHost;
using test::TestHostOptions;

std::vector<std::string> Paths(const DirectoryTree& t) {
  std::vector<std::string> paths;
  for (int i = 1; i <= t.Count(); ++i) paths.push_back(t.TreePath(i));
  return paths;
}

// The log the program keeps for a drive, as bytes; empty when there is none.
std::string CachedLog(const TestHost& host) {
  fs::path dir = host.cacheDir / "pelicrate";
  if (!fs::exists(dir)) return {};
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  return {};
}
int CachedLogCount(const TestHost& host) {
  fs::path dir = host.cacheDir / "pelicrate";
  return fs::exists(dir)
             ? static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()))
             : 0;
}
void WriteCachedLog(TestHost& host, const std::string& bytes) {
  ASSERT_EQ(host.dos->WriteDriveCacheFile(2, kTreeLogName, bytes), 0);
}

TEST(DirectoryTree, TheScanIsBreadthFirstInNameOrderAndTakesOnlyPlainDirectories) {
  TestHost host;
  host.MakeDir("WORK/SRC/OLD");
  host.MakeDir("WORK/DOC");
  host.MakeDir("DOS");
  host.MakeDir(".git/objects");  // hidden
  host.MakeDir(".cache/fonts");  // hidden
  host.MakeDir("ro/inner");      // read-only
  fs::permissions(host.Host("ro"), fs::perms::owner_write, fs::perm_options::remove);
  fs::create_directory_symlink("..", host.Host("WORK/up"));  // a loop
  fs::create_directory_symlink("/", host.Host("WORK/slash"));
  // A path DOS cannot hold: "C:\\DEEP" and nine levels of "\\DIRECTRY" are 88 characters, eight 79.
  std::string deep = "DEEP";
  for (int i = 0; i < 9; ++i) deep += "/DIRECTRY";
  host.MakeDir(deep);
  auto levels = [](int k) {
    std::string p = "\\DEEP";
    for (int i = 0; i < k; ++i) p += "\\DIRECTRY";
    return p;
  };
  ScanResult r = ScanDrive(host.session, 3);
  EXPECT_TRUE(r.complete);
  EXPECT_FALSE(r.limitReached);
  EXPECT_FALSE(r.driveFailed);
  std::vector<std::string> expected = {"\\BIN",       levels(0),     "\\DOS",   "\\WORK",          levels(1),
                                       "\\WORK\\DOC", "\\WORK\\SRC", levels(2), "\\WORK\\SRC\\OLD"};
  for (int k = 3; k <= 8; ++k) expected.push_back(levels(k));
  EXPECT_EQ(Paths(host.session.tree.table), expected);
  EXPECT_EQ(host.session.tree.tableDrive, 'C');
  fs::permissions(host.Host("ro"), fs::perms::owner_write, fs::perm_options::add);
}

TEST(DirectoryTree, TheFirstF5OnCWritesTheLogAndADirectoryMadeOutsideShowsOnlyAfterCtrlR) {
  TestHost host;
  host.MakeDir("WORK");
  host.Keys("F5", "Esc");
  RunProgram(host);
  // The log is ours, in the cache directory: nothing is written to the drive.
  std::string log = CachedLog(host);
  EXPECT_EQ(log, TreeLogBytes(host.session.tree.table));
  EXPECT_EQ(host.session.tree.table.Count(), 2);  // BIN, WORK
  EXPECT_FALSE(fs::exists(host.Host("MARROWBY.LOG")));

  host.MakeDir("LATER");
  host.Keys("F5", "Esc");
  RunProgram(host);
  EXPECT_EQ(Paths(host.session.tree.table), (std::vector<std::string>{"\\BIN", "\\WORK"}));
  EXPECT_EQ(CachedLog(host), log);

  host.Keys("Ctrl-R", "Esc");
  RunProgram(host);
  EXPECT_EQ(Paths(host.session.tree.table), (std::vector<std::string>{"\\BIN", "\\LATER", "\\WORK"}));
  EXPECT_EQ(CachedLog(host), TreeLogBytes(host.session.tree.table));
  EXPECT_EQ(CachedLogCount(host), 1);
}

TEST(DirectoryTree, NoLogIsEverWrittenForDriveA) {
  TestHostOptions o;
  o.moreDrives = "A";
  TestHost host(o);
  fs::create_directories(host.DriveRoot('A') / "floppy");
  host.Keys("F5", "Esc", "Ctrl-R", "Esc");
  RunProgram(host, {"A:\\", "C:\\"});
  EXPECT_EQ(host.session.tree.tableDrive, 'A');
  EXPECT_EQ(host.session.tree.table.Count(), 1);
  EXPECT_EQ(CachedLogCount(host), 0);
  EXPECT_FALSE(fs::exists(host.DriveRoot('A') / "MARROWBY.LOG"));
  EXPECT_FALSE(fs::exists(host.DriveRoot('A') / "marrowby.log"));
  // Nothing kept for the run either: the next F5 on A reads the floppy again.
  fs::create_directories(host.DriveRoot('A') / "second");
  LoadDriveTree(host.session, 'A');
  EXPECT_EQ(host.session.tree.table.Count(), 2);
}

TEST(DirectoryTree, ADamagedOrCyclicLogMeansARescanAndARewrite) {
  DirectoryTree ghost;
  ghost.AddNode(0, "GHOST");
  std::string cyclic = TreeLogBytes(ghost);
  cyclic[2 + 19] = 1;  // GHOST is its own next sibling
  const std::string damaged[] = {
      "garbage",
      TreeLogBytes(ghost).substr(0, 10),  // cut short
      cyclic,
  };
  for (const std::string& bytes : damaged) {
    TestHost host;
    host.MakeDir("REAL");
    WriteCachedLog(host, bytes);
    LoadDriveTree(host.session, 'C');
    EXPECT_EQ(Paths(host.session.tree.table), (std::vector<std::string>{"\\BIN", "\\REAL"}));
    EXPECT_EQ(CachedLog(host), TreeLogBytes(host.session.tree.table));
  }
  // A sound one is believed, whatever the drive holds now.
  TestHost host;
  WriteCachedLog(host, TreeLogBytes(ghost));
  LoadDriveTree(host.session, 'C');
  EXPECT_EQ(Paths(host.session.tree.table), std::vector<std::string>{"\\GHOST"});
}

TEST(DirectoryTree, ALogInTheDrivesRootIsReadWhenTheCacheHasNone) {
  TestHost host;
  DirectoryTree old;
  old.AddNode(0, "OLDLOG");
  host.WriteFile("MARROWBY.LOG", TreeLogBytes(old));
  LoadDriveTree(host.session, 'C');
  EXPECT_EQ(Paths(host.session.tree.table), std::vector<std::string>{"\\OLDLOG"});
  // Read, not rewritten: the cache gets a log only when the tree changes or is scanned.
  EXPECT_EQ(CachedLogCount(host), 0);
  EXPECT_EQ(host.ReadFile("MARROWBY.LOG"), TreeLogBytes(old));
  // Ours comes first once there is one.
  RescanDriveTree(host.session, 3, 'C');
  LoadDriveTree(host.session, 'C');
  EXPECT_EQ(Paths(host.session.tree.table), std::vector<std::string>{"\\BIN"});
  // A damaged root log is no log either.
  TestHost other;
  other.WriteFile("MARROWBY.LOG", "bad");
  LoadDriveTree(other.session, 'C');
  EXPECT_EQ(Paths(other.session.tree.table), std::vector<std::string>{"\\BIN"});
}

TEST(DirectoryTree, ALogThatCannotBeWrittenKeepsTheTreeForTheRunWithoutAMessage) {
  TestHost host;
  host.MakeDir("WORK");
  int scans = 0;
  host.fault = [&](std::string_view call, std::string_view path) {
    if (call == "listdirs" && path == "C:\\") ++scans;
    return call == "writecache" ? EACCES : 0;
  };
  LoadDriveTree(host.session, 'C');
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(host.sound.sounds, 0);  // no message box: it would sound the alarm
  host.MakeDir("LATER");
  LoadDriveTree(host.session, 'C');
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(Paths(host.session.tree.table), (std::vector<std::string>{"\\BIN", "\\WORK"}));
  // Another drive's tree does not replace the one kept.
  host.session.tree.table.Clear();
  host.session.tree.tableDrive = 'D';
  LoadDriveTree(host.session, 'C');
  EXPECT_EQ(host.session.tree.table.Count(), 2);
  // Once the log can be written, Ctrl-R writes it and the kept tree goes.
  host.fault = nullptr;
  RescanDriveTree(host.session, 3, 'C');
  EXPECT_TRUE(host.session.tree.unlogged.empty());
  EXPECT_EQ(CachedLog(host), TreeLogBytes(host.session.tree.table));
}

TEST(DirectoryTree, AFullTableSaysSoOnceAndKeepsTheFirstDirectories) {
  TestHost host;
  for (const char* d : {"A1", "A2", "A3", "A4"}) host.MakeDir(std::string(d) + "/SUB");
  host.Keys("Enter");
  ScanResult r = ScanDrive(host.session, 3, 3);
  EXPECT_TRUE(r.limitReached);
  EXPECT_EQ(Paths(host.session.tree.table), (std::vector<std::string>{"\\A1", "\\A2", "\\A3"}));
  EXPECT_EQ(host.keyboard.reads, 1);  // one note, one key
  try {
    ScanDrive(host.session, 3, 3);
  } catch (const KeysExhausted&) {
  }
  EXPECT_NE(host.ScreenDump().find("Only the first 3 directories of C: are"), std::string::npos);
  EXPECT_NE(host.ScreenDump().find("Any key continues...."), std::string::npos);
}

TEST(DirectoryTree, EscStopsALongScanAndWhatItFoundIsNeverLogged) {
  TestHost host;
  for (int i = 0; i < 30; ++i) host.MakeDir("D" + std::to_string(i) + "/SUB");
  // Every directory read takes 50 ms on this clock: after half a second the scan listens for Esc.
  // Esc is pressed once the box that says so is on the screen.
  bool boxSeen = false;
  host.fault = [&](std::string_view call, std::string_view) {
    if (call == "listdirs") host.clock.monotonicMs += 50;
    if (!boxSeen && host.ScreenDump().find("Reading the directories of C:") != std::string::npos) {
      boxSeen = true;
      host.keyboard.Push(key::kEsc);
    }
    return 0;
  };
  ScanResult r = ScanDrive(host.session, 3);
  EXPECT_FALSE(r.complete);
  EXPECT_TRUE(boxSeen);
  EXPECT_EQ(host.keyboard.reads, 1);
  int found = host.session.tree.table.Count();
  EXPECT_GT(found, 0);
  EXPECT_LT(found, 61);
  EXPECT_FALSE(WriteTreeLog(host.session, 'C'));
  EXPECT_EQ(CachedLogCount(host), 0);
  // Ctrl-R stopped the same way: the chooser shows what was found, the log stays as it was.
  host.keyboard.Push(key::kEsc);
  RescanDriveTree(host.session, 3, 'C');
  EXPECT_EQ(CachedLogCount(host), 0);
  EXPECT_EQ(host.session.tree.rescanned, 'C');
}

TEST(DirectoryTree, ADriveThatIsNotReadyFindsNothingAndWritesNoLog) {
  TestHostOptions o;
  o.moreDrives = "D";
  TestHost host(o);
  fs::remove_all(host.DriveRoot('D'));
  host.Keys("Enter");
  ScanResult r = ScanDrive(host.session, 4);
  EXPECT_TRUE(r.driveFailed);
  EXPECT_TRUE(host.session.tree.table.Empty());
  EXPECT_EQ(host.keyboard.reads, 1);  // "Drive not ready." was shown
  host.Keys("Enter");
  LoadDriveTree(host.session, 'D');
  EXPECT_EQ(CachedLogCount(host), 0);
  EXPECT_TRUE(host.session.tree.unlogged.empty());
  // A drive logged while it was there, then taken away: no tree from the log, the message again.
  fs::create_directories(host.DriveRoot('D') / "stick");
  LoadDriveTree(host.session, 'D');
  ASSERT_EQ(CachedLogCount(host), 1);
  fs::remove_all(host.DriveRoot('D'));
  EXPECT_THROW(LoadDriveTree(host.session, 'D'), KeysExhausted);
  EXPECT_NE(host.ScreenDump().find("Drive not ready."), std::string::npos);
  EXPECT_TRUE(host.session.tree.table.Empty());
  EXPECT_EQ(CachedLogCount(host), 1);
}

}  // namespace
}  // namespace pl
