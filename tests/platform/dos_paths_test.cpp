/*
 * Checks how DOS drives map onto host directories. Drive table text is first parsed, formatted and
 * checked for faults; then a Dos built from such a table translates paths, tracks a current
 * directory per drive, measures free space and chooses where to start. TestHost supplies the
 * directory tree, and answers given in DOS terms are compared with what the host itself reports.
 * The process's working directory is shared state: Dos moves it when the current drive's directory
 * changes, and MakePosixDos reads it, so tests set it before building a Dos.
 */
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>

#include "platform/dos/drive_table.h"
#include "support/test_host.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

std::string HostCwd() {
  return fs::current_path().string();
}

// Parsing is lenient: unusable entries are dropped and the rest keep their order.
// "C=/a;C=/b;E=relative;F;1=/c;G=/g" leaves C=/a, the first of the two, and G=/g. When nothing
// usable remains, C: becomes the home directory, or "/" without one, and Z: becomes "/".
TEST(DosPaths, DriveTableFromTheEnvironmentText) {
  struct Case {
    const char* text;
    const char* home;
    std::string expected;
  } cases[] = {
      {nullptr, "/home/ann", "C=/home/ann;Z=/"},
      {nullptr, nullptr, "C=/;Z=/"},
      {"", "/home/ann", "C=/home/ann;Z=/"},
      {"C=/home/ann;D=/mnt/usb", "/x", "C=/home/ann;D=/mnt/usb"},
      {"d=/mnt/usb/;c:=/home//ann", "/x", "D=/mnt/usb;C=/home/ann"},
      {"C=/a;C=/b;E=relative;F;1=/c;G=/g", "/x", "C=/a;G=/g"},
      {"junk", "/home/ann", "C=/home/ann;Z=/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDriveTable(ParseDriveTable(c.text, c.home)), c.expected) << (c.text ? c.text : "(unset)");
  }
}

// The strict counterpart of the parse above: a second entry for C:, which parsing drops silently,
// is a fault here. An unset or empty text is no fault, since the default table then applies.
TEST(DosPaths, ADriveTableWithAFaultIsRefusedWhole) {
  struct Case {
    const char* text;
    const char* fault;  // "" when the table can be used
  } cases[] = {
      {nullptr, ""},
      {"", ""},
      {"C=/home/ann;D=/mnt/usb", ""},
      {"c:=/home/ann;;d=/mnt/usb;", ""},  // lower case, "C:", empty entries
      {"garbage", "(no \"=\" in \"garbage\")"},
      {"C=/a;E=relative", "(\"relative\" is not an absolute directory)"},
      {"C=", "(\"\" is not an absolute directory)"},
      {"1=/c", "(\"1\" is not a drive letter A-Z)"},
      {"CD=/c", "(\"CD\" is not a drive letter A-Z)"},
      {"C=/a;c=/b", "(the letter C is given twice)"},
  };
  for (const auto& c : cases) {
    std::string problem = DriveTableProblem(c.text);
    const char* shown = c.text ? c.text : "(unset)";
    // Leaving here also keeps the null text of the first case away from the std::string built
    // below.
    if (!*c.fault) {
      EXPECT_EQ(problem, "") << shown;
      continue;
    }
    // One line: the value, what is wrong with it, and the form it must have.
    EXPECT_EQ(problem.find('\n'), std::string::npos) << shown;
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(problem.rfind("PL44_DRIVES=\"" + std::string(c.text) + "\" cannot be used ", 0), 0u) << problem;
    EXPECT_NE(problem.find(c.fault), std::string::npos) << problem;
    EXPECT_NE(problem.find("for example \"C=/home/ann;D=/mnt/usb\""), std::string::npos) << problem;
  }
}

TEST(DosPaths, TheRealDosRefusesABadTableFromTheEnvironment) {
  const char* old = std::getenv("PL44_DRIVES");
  // The text is copied because setenv may invalidate what getenv returned. Afterwards the old
  // pointer only tells a variable that was unset from one that was empty.
  std::string saved = old ? old : "";
  setenv("PL44_DRIVES", "C=/a;C=/b", 1);
  // EXPECT rather than ASSERT, so that the variable is restored below even when this check fails.
  EXPECT_THROW(MakePosixDos(), DriveTableError);
  if (old) {
    setenv("PL44_DRIVES", saved.c_str(), 1);
  } else {
    unsetenv("PL44_DRIVES");
  }
}

TEST(DosPaths, DosAndHostPathsBothWays) {
  test::TestHost host;
  host.WriteFile("Work/Long File Name.txt", "x");
  host.WriteFile("Work/.hidden/SUB/A.TXT", "x");
  PosixDosOptions o;
  // The roots overlap: D: lies inside C:, and both lie inside Z:. A host path in Work therefore
  // has three possible drives, and the reverse translation has to choose.
  o.drives = {{'C', host.root.string()}, {'D', host.Host("Work").string()}, {'Z', "/"}};
  auto dos = MakePosixDos(o);
  std::string root = host.root.string();
  struct Case {
    std::string dos;
    std::string host;
  } cases[] = {
      {"C:\\", root},
      {"C:\\BIN\\PL44.EXE", root + "/BIN/PL44.EXE"},
      {"D:\\LONGFI~1.TXT", root + "/Work/Long File Name.txt"},
      {"D:\\HIDDEN\\SUB\\A.TXT", root + "/Work/.hidden/SUB/A.TXT"},
      {"Z:\\", "/"},
  };
  // Each pair is checked in both directions, so the DOS side must be spelled as Dos writes it:
  // upper case, with the alias for a long or hidden name.
  for (const auto& c : cases) {
    EXPECT_EQ(dos->HostPath(c.dos), c.host) << c.dos;
    EXPECT_EQ(dos->DosPathOfHost(c.host), c.dos) << c.host;
  }
  // The longest root names a host path: a file in Work is on D:, not C: or Z:.
  EXPECT_EQ(dos->DosPathOfHost(root + "/Work"), "D:\\");
  EXPECT_EQ(dos->DosPathOfHost(root + "/BIN/../Work/./Long File Name.txt"), "D:\\LONGFI~1.TXT");
  // Names not there yet are written as they would be created.
  EXPECT_EQ(dos->HostPath("C:\\WORK\\NEW\\FILE.TXT"), root + "/Work/new/file.txt");
  // Case is ignored and ".." is resolved, while the result carries the spelling found on the host.
  EXPECT_EQ(dos->HostPath("c:\\work\\..\\bin\\pl44.exe"), root + "/BIN/PL44.EXE");
  EXPECT_EQ(dos->HostPath("C:/BIN/PL44.EXE"), root + "/BIN/PL44.EXE");
  EXPECT_FALSE(dos->HostPath("Q:\\X"));
  EXPECT_FALSE(dos->HostPath("C:\\A B"));
  EXPECT_FALSE(dos->DosPathOfHost(root + "/Work/Not There Yet"));

  // Without a Z: drive at "/", a host path outside C:'s root has no DOS name.
  PosixDosOptions narrow;
  narrow.drives = {{'C', host.root.string()}};
  EXPECT_FALSE(MakePosixDos(narrow)->DosPathOfHost("/usr"));
}

TEST(DosPaths, CurrentDirectoryPerDriveFollowsTheHost) {
  test::TestHost host;
  host.MakeDir("ONE/TWO");
  host.MakeDir("OTHER/DEEP");
  PosixDosOptions o;
  o.drives = {{'C', host.root.string()}, {'D', host.Host("OTHER").string()}};
  auto dos = MakePosixDos(o);
  // Drives are numbered from A: as 0, so C: is 2 and D: is 3; -1 asks for the current drive.
  EXPECT_EQ(dos->CurrentDrive(), 2);
  std::string dir;
  ASSERT_EQ(dos->GetCurrentDir(-1, dir), 0);
  EXPECT_EQ(dir, "C:\\");
  ASSERT_EQ(dos->ChangeDir("ONE"), 0);
  ASSERT_EQ(dos->ChangeDir("two"), 0);
  dos->GetCurrentDir(-1, dir);
  EXPECT_EQ(dir, "C:\\ONE\\TWO");
  EXPECT_EQ(HostCwd(), host.Host("ONE/TWO").string());
  ASSERT_EQ(dos->ChangeDir(".."), 0);
  dos->GetCurrentDir(2, dir);
  EXPECT_EQ(dir, "C:\\ONE");
  // Another drive's directory changes without touching the host working directory.
  ASSERT_EQ(dos->ChangeDir("D:\\DEEP"), 0);
  EXPECT_EQ(HostCwd(), host.Host("ONE").string());
  dos->GetCurrentDir(3, dir);
  EXPECT_EQ(dir, "D:\\DEEP");
  // Selecting a drive moves the host working directory to the one remembered for that drive, here
  // the D:\DEEP set while C: was still current.
  ASSERT_TRUE(dos->SetCurrentDrive(3));
  EXPECT_EQ(HostCwd(), host.Host("OTHER/DEEP").string());
  // Number 16 is Q:, which is not in the table; the refusal must leave D: current.
  EXPECT_FALSE(dos->SetCurrentDrive(16));
  EXPECT_EQ(dos->CurrentDrive(), 3);
  // "C:NAME" is relative to C:'s own current directory.
  host.WriteFile("ONE/HERE.TXT");
  uint8_t a = 0;
  // D: is current by now, so the file can be found only through C:'s remembered directory, C:\ONE.
  EXPECT_EQ(dos->GetAttr("C:HERE.TXT", a), 0);
  EXPECT_EQ(dos->GetAttr("\\DEEP", a), 0);
  EXPECT_EQ(a, attr::kDirectory);
  // A missing directory, a file, a step above the root and an unknown drive all give the same
  // error from ChangeDir.
  EXPECT_EQ(dos->ChangeDir("C:\\MISSING"), doserr::kPathNotFound);
  EXPECT_EQ(dos->ChangeDir("C:\\BIN\\PL44.EXE"), doserr::kPathNotFound);
  EXPECT_EQ(dos->ChangeDir("C:\\.."), doserr::kPathNotFound);
  EXPECT_EQ(dos->ChangeDir("Q:\\"), doserr::kPathNotFound);
  EXPECT_EQ(dos->GetCurrentDir(16, dir), doserr::kInvalidDrive);
  EXPECT_TRUE(dos->DriveExists(2));
  EXPECT_TRUE(dos->DriveExists(3));
  EXPECT_FALSE(dos->DriveExists(0));
  EXPECT_FALSE(dos->DriveExists(25));
  EXPECT_GT(dos->DiskFree(2), 0);
  EXPECT_EQ(dos->DiskFree(0), -1);
  EXPECT_EQ(dos->Version(), 0x0500);
}

TEST(DosPaths, FreeSpaceIsThatOfTheFileSystemHoldingTheDirectory) {
  test::TestHost host;
  host.MakeDir("WORK");
  // A directory of drive C: on another file system (tmpfs), reached through a link.
  std::string other = (fs::path("/dev/shm") / ("pl44-free-" + std::to_string(getpid()))).string();
  std::error_code ec;
  bool mounted = fs::create_directory(other, ec);
  if (mounted) fs::create_directory_symlink(other, host.Host("SHM"));
  // Other processes may use or free space between two measurements, so values less than 64 MiB
  // apart count as equal.
  auto within = [](int64_t a, int64_t b) { return std::llabs(a - b) < (int64_t{1} << 26); };
  int64_t drive = host.dos->DiskFree(2);
  EXPECT_TRUE(within(host.dos->DiskFreeAt("C:\\WORK"), drive));
  EXPECT_TRUE(within(host.dos->DiskFreeAt("C:\\WORK\\"), drive));
  EXPECT_TRUE(within(host.dos->DiskFreeAt("C:\\GONE\\"), drive));  // gone: the drive's
  EXPECT_EQ(host.dos->DiskFreeAt("Q:\\"), -1);
  if (mounted) {
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(other.c_str(), &vfs), 0);
    // f_bavail counts blocks of f_frsize bytes; both are widened first so that the product is
    // computed in 64 bits.
    int64_t shm = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
    EXPECT_TRUE(within(host.dos->DiskFreeAt("C:\\SHM"), shm)) << host.dos->DiskFreeAt("C:\\SHM") << " " << shm;
    fs::remove_all(other, ec);
  }
}

TEST(DosPaths, StartsInTheDosNameOfTheHostDirectory) {
  test::TestHost host;
  host.MakeDir("Start Here/inner");
  fs::current_path(host.Host("Start Here/inner"));
  PosixDosOptions o;
  // D: comes first but its root is missing; C: is still chosen because the host directory lies
  // under it.
  o.drives = {{'D', "/nonexistent-drive-root"}, {'C', host.root.string()}};
  auto dos = MakePosixDos(o);
  EXPECT_EQ(dos->CurrentDrive(), 2);
  std::string dir;
  dos->GetCurrentDir(-1, dir);
  EXPECT_EQ(dir, "C:\\STARTH~1\\INNER");
  // Under no drive: the first drive's root.
  fs::current_path("/");
  PosixDosOptions other;
  // E: is listed before C:, which shows that the order of the table decides, not the letter.
  other.drives = {{'E', host.Host("Start Here").string()}, {'C', host.root.string()}};
  auto dos2 = MakePosixDos(other);
  EXPECT_EQ(dos2->CurrentDrive(), 4);
  dos2->GetCurrentDir(-1, dir);
  EXPECT_EQ(dir, "E:\\");
  EXPECT_EQ(HostCwd(), host.Host("Start Here").string());
  // A drive whose directory is missing is not ready.
  SearchRec rec;
  EXPECT_EQ(dos->FindFirst("D:\\*.*", 0xF7, rec), doserr::kCriticalBase + criterr::kDriveNotReady);
  EXPECT_EQ(dos->TakeCriticalError(), criterr::kDriveNotReady);
}

TEST(DosPaths, NoDirectoryPastSeventyNineCharacters) {
  test::TestHost host;
  // C: and eight levels of "\DIRNAMEn" make 74 characters; the ninth passes 79.
  std::string rel, dos = "C:";
  for (int i = 0; i < 9; ++i) {
    rel += "DIRNAME" + std::to_string(i) + "/";
    dos += "\\DIRNAME" + std::to_string(i);
    host.MakeDir(rel);
    // The path is given in full each time, so the refused ninth level, at 83 characters, leaves
    // the eighth current.
    int rc = host.dos->ChangeDir(dos);
    if (dos.size() <= 79) {
      EXPECT_EQ(rc, 0) << dos;
    } else {
      EXPECT_EQ(rc, doserr::kPathNotFound) << dos;
    }
  }
  std::string dir;
  host.dos->GetCurrentDir(-1, dir);
  EXPECT_EQ(dir, "C:\\DIRNAME0\\DIRNAME1\\DIRNAME2\\DIRNAME3\\DIRNAME4\\DIRNAME5\\DIRNAME6\\DIRNAME7");
  EXPECT_EQ(dir.size(), 74u);
  // Starting inside such a directory starts at its deepest ancestor that can be entered.
  fs::current_path(host.Host(rel));
  PosixDosOptions o;
  o.drives = {{'C', host.root.string()}};
  auto dos2 = MakePosixDos(o);
  dos2->GetCurrentDir(-1, dir);
  EXPECT_EQ(dir.size(), 74u);
  EXPECT_EQ(HostCwd(),
            host.Host("DIRNAME0/DIRNAME1/DIRNAME2/DIRNAME3/DIRNAME4/DIRNAME5/DIRNAME6/DIRNAME7").string());
}

TEST(DosPaths, RenamingTheCurrentDirectoryKeepsItCurrent) {
  test::TestHost host;
  host.MakeDir("OLD/SUB");
  Dos& dos = *host.dos;
  ASSERT_EQ(dos.ChangeDir("C:\\OLD\\SUB"), 0);
  // The renamed directory is a parent of the current one, so the remembered path has to change in
  // its first part.
  ASSERT_EQ(dos.Rename("C:\\OLD", "C:\\NEW"), 0);
  std::string dir;
  dos.GetCurrentDir(-1, dir);
  EXPECT_EQ(dir, "C:\\NEW\\SUB");
  // The host spelling is "new" because a new DOS name is created in lower case; SUB was not
  // renamed and keeps its case.
  host.WriteFile("new/SUB/F.TXT");
  uint8_t a;
  EXPECT_EQ(dos.GetAttr("F.TXT", a), 0);
}

}  // namespace
}  // namespace pl
