// The bounded walk's listing of subdirectories (no links followed, no other file system, never the
// host's /proc, /sys or /dev, an unreadable directory empty) and the files kept about a drive in the
// user's cache directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/text.h"
#include "support/test_host.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

std::map<std::string, uint8_t> Subdirectories(Dos& dos, const std::string& dir, int* rc = nullptr) {
  SubdirListing listing;
  int result = dos.ListSubdirectories(dir, listing);
  if (rc) *rc = result;
  std::map<std::string, uint8_t> names;
  for (const auto& e : listing.entries) names[e.name] = e.attr;
  return names;
}

TEST(DosWalk, OnlyRealSubdirectoriesWithTheirAttributesDeviceAndInode) {
  test::TestHost host;
  host.MakeDir("WORK/SRC");
  host.MakeDir(".git/objects");
  host.MakeDir("Long Directory");
  host.MakeDir("ro");
  chmod(host.Host("ro").c_str(), 0555);
  host.WriteFile("F.TXT", "f");
  // A loop, a link to the host's root, a link to a directory of the drive: none is a subdirectory.
  fs::create_directory_symlink(".", host.Host("loop"));
  fs::create_directory_symlink("/", host.Host("slash"));
  fs::create_directory_symlink("WORK", host.Host("worklink"));
  std::map<std::string, uint8_t> expected = {{"BIN", attr::kDirectory},
                                             {"WORK", attr::kDirectory},
                                             {"GIT", attr::kDirectory | attr::kHidden},
                                             {"LONGDI~1", attr::kDirectory},
                                             {"RO", attr::kDirectory | attr::kReadOnly}};
  EXPECT_EQ(Subdirectories(*host.dos, "C:\\"), expected);
  // The file window still sees the links as directories; only the walk leaves them out.
  SearchRec rec;
  ASSERT_EQ(host.dos->FindFirst("C:\\LOOP", attr::kDirectory, rec), 0);

  SubdirListing listing;
  ASSERT_EQ(host.dos->ListSubdirectories("C:\\WORK", listing), 0);
  ASSERT_EQ(listing.entries.size(), 1u);
  struct stat work, src;
  stat(host.Host("WORK").c_str(), &work);
  stat(host.Host("WORK/SRC").c_str(), &src);
  EXPECT_EQ(listing.device, work.st_dev);
  EXPECT_EQ(listing.inode, work.st_ino);
  EXPECT_EQ(listing.entries[0].name, "SRC");
  EXPECT_EQ(listing.entries[0].inode, src.st_ino);
  EXPECT_EQ(listing.entries[0].device, src.st_dev);

  int rc = 0;
  EXPECT_TRUE(Subdirectories(*host.dos, "C:\\NONE", &rc).empty());
  EXPECT_EQ(rc, doserr::kPathNotFound);
  EXPECT_TRUE(Subdirectories(*host.dos, "C:\\F.TXT", &rc).empty());
  EXPECT_EQ(rc, doserr::kPathNotFound);
  chmod(host.Host("ro").c_str(), 0755);
}

TEST(DosWalk, ADirectoryThatMayNotBeReadIsEmpty) {
  test::TestHost host;
  host.MakeDir("SECRET/INNER");
  int rc = -1;
  host.fault = [](std::string_view call, std::string_view path) {
    return call == "listdirs" && path == "C:\\SECRET" ? EACCES : 0;
  };
  EXPECT_TRUE(Subdirectories(*host.dos, "C:\\SECRET", &rc).empty());
  EXPECT_EQ(rc, 0);
  host.fault = nullptr;
  // The same for real, where permissions hold (the superuser reads every directory).
  if (geteuid() != 0) {
    chmod(host.Host("SECRET").c_str(), 0);
    EXPECT_TRUE(Subdirectories(*host.dos, "C:\\SECRET", &rc).empty());
    EXPECT_EQ(rc, 0);
    chmod(host.Host("SECRET").c_str(), 0755);
  }
}

TEST(DosWalk, TheHostRootIsWalkedWithoutProcSysDevOrOtherFileSystems) {
  test::TestHost host;
  PosixDosOptions o;
  o.drives = {{'Z', "/"}, {'Y', "/dev"}};
  o.cacheDir = host.cacheDir.string();
  auto dos = MakePosixDos(o);
  // What the walk must give: the directories of "/" on its own file system, links and the three
  // views of the kernel left out.
  struct stat root;
  ASSERT_EQ(stat("/", &root), 0);
  std::set<std::string> expected;
  for (const auto& e : fs::directory_iterator("/")) {
    struct stat st;
    std::string name = e.path().filename().string();
    if (lstat(e.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != root.st_dev) continue;
    if (name == "proc" || name == "sys" || name == "dev") continue;
    if (!IsValidDosName(name)) continue;  // aliases: not compared
    expected.insert(UpperCase(name));
  }
  std::set<std::string> listed;
  for (const auto& [name, a] : Subdirectories(*dos, "Z:\\")) {
    EXPECT_NE(name, "PROC");
    EXPECT_NE(name, "SYS");
    EXPECT_NE(name, "DEV");
    if (name.find('~') == std::string::npos) listed.insert(name);
  }
  EXPECT_EQ(listed, expected);
  // Asked for them directly through a drive that holds them: nothing.
  EXPECT_TRUE(Subdirectories(*dos, "Z:\\PROC").empty());
  EXPECT_TRUE(Subdirectories(*dos, "Z:\\SYS").empty());
  EXPECT_TRUE(Subdirectories(*dos, "Z:\\DEV").empty());
  // A drive whose own root lies in one of them is walked as any other (on its own file system).
  struct stat dev;
  ASSERT_EQ(stat("/dev", &dev), 0);
  std::set<std::string> inDev, listedDev;
  for (const auto& e : fs::directory_iterator("/dev")) {
    struct stat st;
    std::string name = e.path().filename().string();
    if (lstat(e.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != dev.st_dev) continue;
    if (IsValidDosName(name) && name[0] != '.') inDev.insert(UpperCase(name));
  }
  for (const auto& [name, a] : Subdirectories(*dos, "Y:\\"))
    if (name.find('~') == std::string::npos && !(a & attr::kHidden)) listedDev.insert(name);
  EXPECT_EQ(listedDev, inDev);
}

TEST(DosWalk, ADriveMappedUnderDevShmHasItsTree) {
  std::string templ = "/dev/shm/pl44-walk-XXXXXX";
  if (!fs::is_directory("/dev/shm") || mkdtemp(templ.data()) == nullptr) GTEST_SKIP() << "no /dev/shm to write in";
  fs::path root = templ;
  fs::create_directories(root / "work" / "src");
  fs::create_directories(root / "docs");
  test::TestHost host;
  PosixDosOptions o;
  o.drives = {{'D', root.string()}};
  o.cacheDir = host.cacheDir.string();
  auto dos = MakePosixDos(o);
  std::map<std::string, uint8_t> top = Subdirectories(*dos, "D:\\");
  std::map<std::string, uint8_t> below = Subdirectories(*dos, "D:\\WORK");
  std::error_code ec;
  fs::remove_all(root, ec);
  EXPECT_EQ(top, (std::map<std::string, uint8_t>{{"DOCS", attr::kDirectory}, {"WORK", attr::kDirectory}}));
  EXPECT_EQ(below, (std::map<std::string, uint8_t>{{"SRC", attr::kDirectory}}));
}

TEST(DosWalk, DriveCacheFilesLiveInTheCacheDirectoryAndAreWrittenWhole) {
  test::TestHost host;
  Dos& dos = *host.dos;
  std::string bytes;
  EXPECT_EQ(dos.ReadDriveCacheFile(2, "MARROWBY.LOG", 1000, bytes), doserr::kFileNotFound);
  ASSERT_EQ(dos.WriteDriveCacheFile(2, "MARROWBY.LOG", std::string("\x02\x00log", 5)), 0);
  ASSERT_EQ(dos.ReadDriveCacheFile(2, "MARROWBY.LOG", 1000, bytes), 0);
  EXPECT_EQ(bytes, std::string("\x02\x00log", 5));
  // One file in pelicrate/, named after the drive's root, private to the user; nothing on the drive.
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(host.cacheDir / "pelicrate")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  std::string name = files[0].filename().string();
  EXPECT_NE(name.find("MARROWBY.LOG"), std::string::npos);
  EXPECT_EQ(name.find('/'), std::string::npos);
  struct stat st;
  ASSERT_EQ(stat(files[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(host.Host("MARROWBY.LOG")));
  // A file larger than the reader wants is refused.
  EXPECT_EQ(dos.ReadDriveCacheFile(2, "MARROWBY.LOG", 4, bytes), doserr::kAccessDenied);
  // No such drive: nothing to read, nowhere to write.
  EXPECT_EQ(dos.ReadDriveCacheFile(5, "MARROWBY.LOG", 1000, bytes), doserr::kFileNotFound);
  EXPECT_NE(dos.WriteDriveCacheFile(5, "MARROWBY.LOG", "x"), 0);

  // A link planted in its place is neither read through nor written through.
  fs::path victim = host.cacheDir / "victim";
  std::ofstream(victim) << "keep";
  fs::remove(files[0]);
  fs::create_symlink(victim, files[0]);
  EXPECT_EQ(dos.ReadDriveCacheFile(2, "MARROWBY.LOG", 1000, bytes), doserr::kAccessDenied);
  ASSERT_EQ(dos.WriteDriveCacheFile(2, "MARROWBY.LOG", "new"), 0);
  EXPECT_FALSE(fs::is_symlink(files[0]));
  std::ifstream in(victim);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
  // A FIFO there: refused at once, never waited on.
  fs::remove(files[0]);
  ASSERT_EQ(mkfifo(files[0].c_str(), 0600), 0);
  EXPECT_EQ(dos.ReadDriveCacheFile(2, "MARROWBY.LOG", 1000, bytes), doserr::kAccessDenied);
}

TEST(DosWalk, TheCacheDirectoryComesFromTheEnvironment) {
  test::TestHost host;
  fs::path base = host.cacheDir;
  fs::create_directories(base / "home");
  auto write = [&](const char* xdg) {
    if (xdg)
      setenv("XDG_CACHE_HOME", xdg, 1);
    else
      unsetenv("XDG_CACHE_HOME");
    setenv("HOME", (base / "home").c_str(), 1);
    PosixDosOptions o;
    o.drives = {{'C', host.root.string()}};
    return MakePosixDos(o)->WriteDriveCacheFile(2, "MARROWBY.LOG", "x");
  };
  std::string xdg = (base / "xdg").string();
  ASSERT_EQ(write(xdg.c_str()), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(base / "xdg" / "pelicrate"), fs::directory_iterator()), 1);
  // Unset, or not an absolute path: ~/.cache.
  ASSERT_EQ(write(nullptr), 0);
  ASSERT_EQ(write("relative/cache"), 0);
  EXPECT_EQ(
      std::distance(fs::directory_iterator(base / "home" / ".cache" / "pelicrate"), fs::directory_iterator()),
      1);
  // A cache directory that cannot be made: the write fails, nothing else happens.
  std::ofstream(base / "plainfile") << "x";
  EXPECT_NE(write((base / "plainfile").c_str()), 0);
}

}  // namespace
}  // namespace pl
