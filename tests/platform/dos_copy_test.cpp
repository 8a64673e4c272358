// The Dos calls behind copy, move and delete: directories held open, copies made beside their
// target and renamed into place, moves that never replace, and names that lead to the file their
// search listed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>

#include "platform/dos/dos_time.h"
#include "platform/dos/posix_dos.h"
#include "support/test_host.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::TestHost;

// Sorted because directory iteration has no set order. Every entry is included, so an exact
// comparison also shows a temporary file left behind by a copy.
std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct stat StatOf(const fs::path& p) {
  // lstat describes a symbolic link itself, not its target. Its result is not checked, hence the
  // zeroed start.
  struct stat st {};
  lstat(p.c_str(), &st);
  return st;
}

std::string Xattr(const fs::path& p) {
  char buf[16] = {};
  ssize_t n = getxattr(p.c_str(), "user.DOSATTRIB", buf, sizeof buf - 1);
  // A missing attribute and an empty one both come back as an empty string.
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

bool XattrsWork(const fs::path& p) {
  if (setxattr(p.c_str(), "user.pl44test", "1", 1, 0) != 0) return false;
  removexattr(p.c_str(), "user.pl44test");
  return true;
}

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // The i / 7 term breaks the 256-byte cycle that i * 31 alone would have: byte 0 is 0, but byte
  // 256 is 36. A block written twice, dropped or out of order therefore shows up in a comparison.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 31 + i / 7);
  return s;
}

// C:\SRC and C:\DST held open, listed once as the file windows list them.
struct Held {
  // Only makes the directories, so that a test can add its files before Open lists them. Held
  // keeps a reference into the host, so the TestHost must be declared first and so outlive it.
  explicit Held(TestHost& host) : dos(*host.dos) {
    host.MakeDir("SRC");
    host.MakeDir("DST");
  }
  // Listing comes first because it ties short names such as LONGFI~1.TXT to host files, and the
  // later calls through the handles rely on that. A failed ASSERT here leaves only Open, not the
  // test that called it.
  void Open() {
    List("C:\\SRC\\*.*");
    List("C:\\DST\\*.*");
    ASSERT_EQ(dos.OpenDirectory("C:\\SRC", from), 0);
    ASSERT_EQ(dos.OpenDirectory("C:\\DST", to), 0);
  }
  void List(const std::string& pattern) {
    SearchRec rec;
    // The body is empty on purpose: the search is run to its end for what it makes Dos remember,
    // not for the records.
    for (int rc = dos.FindFirst(pattern, attr::kAnyFile, rec); rc == 0; rc = dos.FindNext(rec)) {
    }
  }
  // A small buffer: a file of any size takes many blocks.
  CopyRequest Request(bool replace = false, uint16_t date = 0, uint16_t time = 0) {
    // A zero date leaves the copy with the source's own time. Requests from one Held share its
    // buffer, so they are meant to be used one after another.
    CopyRequest r;
    r.replace = replace;
    r.date = date;
    r.time = time;
    r.buffer = buffer;
    r.bufferSize = sizeof buffer;
    return r;
  }
  ~Held() {
    dos.CloseDirectory(from);
    dos.CloseDirectory(to);
  }
  Dos& dos;
  DirHandle from = -1, to = -1;
  char buffer[7];
};

TEST(DosCopy, EveryByteUnderTheLongNameWithTheListedDateAndTheSourcesAttributes) {
  TestHost host;
  Held held(host);
  // With the 7-byte buffer, 10007 bytes make 1429 full blocks and a last one of 4, so the short
  // final block is covered too.
  host.WriteFile("SRC/Long File Name.txt", Pattern(10007));
  bool xattrs = XattrsWork(host.Host("SRC/Long File Name.txt"));
  // Set before the chmod below, since user attributes can only be written on a file its owner may
  // write to.
  if (xattrs) setxattr(host.Host("SRC/Long File Name.txt").c_str(), "user.DOSATTRIB", "0x04", 4, 0);
  chmod(host.Host("SRC/Long File Name.txt").c_str(), 0444);
  held.Open();
  CopyRequest r = held.Request(false, PackDate(1991, 1, 5), PackTime(9, 5, 0));
  ASSERT_EQ(held.dos.CopyFileTo(held.from, "LONGFI~1.TXT", held.to, r), 0);
  EXPECT_EQ(NamesIn(host.Host("DST")), std::vector<std::string>{"Long File Name.txt"});
  EXPECT_TRUE(host.ReadFile("DST/Long File Name.txt") == Pattern(10007));
  struct stat st = StatOf(host.Host("DST/Long File Name.txt"));
  EXPECT_EQ(st.st_mtime, UnpackDosTime(PackTime(9, 5, 0), PackDate(1991, 1, 5)));
  EXPECT_EQ(st.st_mode & S_IWUSR, 0u);  // read-only, as the source
  if (xattrs) {
    // The source's text says 0x04 (system) and its mode 0444 adds read-only 0x01, so the copy
    // records both as 0x05.
    EXPECT_EQ(Xattr(host.Host("DST/Long File Name.txt")), "0x05");
  }
  // The source as it was.
  EXPECT_EQ(StatOf(host.Host("SRC/Long File Name.txt")).st_mode & 0777, 0444u);
  if (xattrs) {
    EXPECT_EQ(Xattr(host.Host("SRC/Long File Name.txt")), "0x04");
  }

  // Without a date the copy keeps the source's own time.
  host.WriteFile("SRC/B.TXT", "b");
  host.SetTime("SRC/B.TXT", 2003, 3, 4, 5, 6, 8);
  ASSERT_EQ(held.dos.CopyFileTo(held.from, "B.TXT", held.to, held.Request()), 0);
  EXPECT_EQ(StatOf(host.Host("DST/B.TXT")).st_mtime, StatOf(host.Host("SRC/B.TXT")).st_mtime);
}

TEST(DosCopy, AnExistingTargetIsReplacedOnlyWhenAllowedAndKeepsItsOwnAttributes) {
  TestHost host;
  Held held(host);
  host.WriteFile("SRC/A.TXT", "new");
  host.WriteFile("DST/A.TXT", "old");
  // An unusual mode and an explicit "0x00" make the target's attributes distinct from the
  // source's, so the checks after the replacement can tell whose were kept.
  chmod(host.Host("DST/A.TXT").c_str(), 0640);
  bool xattrs = XattrsWork(host.Host("DST/A.TXT"));
  if (xattrs) setxattr(host.Host("DST/A.TXT").c_str(), "user.DOSATTRIB", "0x00", 4, 0);
  held.Open();
  TargetInfo t;
  ASSERT_EQ(held.dos.TargetOf(held.from, "A.TXT", held.to, t), 0);
  EXPECT_TRUE(t.exists);
  EXPECT_FALSE(t.sameFile);
  EXPECT_EQ(t.dosName, "A.TXT");
  EXPECT_EQ(held.dos.CopyFileTo(held.from, "A.TXT", held.to, held.Request(false)), doserr::kAccessDenied);
  EXPECT_EQ(host.ReadFile("DST/A.TXT"), "old");
  ASSERT_EQ(held.dos.CopyFileTo(held.from, "A.TXT", held.to, held.Request(true)), 0);
  EXPECT_EQ(host.ReadFile("DST/A.TXT"), "new");
  EXPECT_EQ(StatOf(host.Host("DST/A.TXT")).st_mode & 0777, 0640u);
  if (xattrs) {
    EXPECT_EQ(Xattr(host.Host("DST/A.TXT")), "0x00");
  }
  // A single name also shows that neither the refused nor the completed copy left a temporary file
  // behind.
  EXPECT_EQ(NamesIn(host.Host("DST")), std::vector<std::string>{"A.TXT"});
}

TEST(DosCopy, TheFileItselfIsNeverItsOwnTarget) {
  TestHost host;
  Held held(host);
  host.WriteFile("SRC/A.TXT", "only copy");
  host.WriteFile("SRC/B.TXT", "b");
  // Two ways for a name in DST to lead to the source: A.TXT shares its inode, B.TXT is a symbolic
  // link resolved relative to DST.
  fs::create_hard_link(host.Host("SRC/A.TXT"), host.Host("DST/A.TXT"));
  fs::create_symlink("../SRC/B.TXT", host.Host("DST/B.TXT"));
  held.Open();
  for (const char* name : {"A.TXT", "B.TXT"}) {
    TargetInfo t;
    ASSERT_EQ(held.dos.TargetOf(held.from, name, held.to, t), 0);
    EXPECT_TRUE(t.sameFile) << name;
    // Replacing is allowed here, so the refusal comes from source and target being one file, not
    // from the name being taken.
    EXPECT_EQ(held.dos.CopyFileTo(held.from, name, held.to, held.Request(true)), doserr::kAccessDenied) << name;
    EXPECT_EQ(held.dos.MoveFileTo(held.from, name, held.to, held.Request(true)), doserr::kAccessDenied) << name;
    // And in its own directory.
    EXPECT_EQ(held.dos.CopyFileTo(held.from, name, held.from, held.Request(true)), doserr::kAccessDenied) << name;
  }
  EXPECT_EQ(host.ReadFile("SRC/A.TXT"), "only copy");
  EXPECT_EQ(host.ReadFile("DST/A.TXT"), "only copy");
  // Both links must survive. A plain POSIX rename between two hard links of one file does nothing
  // and reports success, so a move relying on it would claim to be done with the source still
  // there.
  EXPECT_EQ(StatOf(host.Host("SRC/A.TXT")).st_nlink, 2u);
  EXPECT_TRUE(fs::is_symlink(host.Host("DST/B.TXT")));
  EXPECT_EQ(NamesIn(host.Host("SRC")), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(NamesIn(host.Host("DST")), (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

TEST(DosCopy, ANameLeadsToTheFileItsSearchListed) {
  TestHost host;
  Held held(host);
  host.WriteFile("SRC/Long File B.txt", "b");
  host.WriteFile("SRC/X.TXT", "x");
  held.Open();  // "Long File B.txt" is listed as LONGFI~1.TXT
  // A sibling that sorts first would take that alias in a new read of the directory.
  host.WriteFile("SRC/Long File A.txt", "a");
  TargetInfo t;
  ASSERT_EQ(held.dos.TargetOf(held.from, "LONGFI~1.TXT", held.to, t), 0);
  EXPECT_EQ(t.hostName, "Long File B.txt");
  ASSERT_EQ(held.dos.CopyFileTo(held.from, "LONGFI~1.TXT", held.to, held.Request()), 0);
  EXPECT_EQ(NamesIn(host.Host("DST")), std::vector<std::string>{"Long File B.txt"});
  ASSERT_EQ(held.dos.EraseIn(held.from, "LONGFI~1.TXT"), 0);
  // Long File A.txt is the one left, so the erase followed the listing and not a newly worked out
  // alias.
  EXPECT_EQ(NamesIn(host.Host("SRC")), (std::vector<std::string>{"Long File A.txt", "X.TXT"}));

  // Another file under the listed name (made before the old one goes, so that it cannot get the
  // freed inode number back): it may be read, not moved or erased.
  host.WriteFile("SRC/X.NEW", "another x");
  fs::rename(host.Host("SRC/X.NEW"), host.Host("SRC/X.TXT"));
  // The name still resolves, but to a different inode from the one listed. Erasing or moving would
  // lose a file the user never picked, while copying leaves it intact and is allowed below.
  EXPECT_EQ(held.dos.EraseIn(held.from, "X.TXT"), doserr::kAccessDenied);
  EXPECT_EQ(held.dos.MoveFileTo(held.from, "X.TXT", held.to, held.Request()), doserr::kAccessDenied);
  ASSERT_EQ(held.dos.CopyFileTo(held.from, "X.TXT", held.to, held.Request()), 0);
  EXPECT_EQ(host.ReadFile("DST/X.TXT"), "another x");
  EXPECT_EQ(host.ReadFile("SRC/X.TXT"), "another x");
}

TEST(DosCopy, AHeldDirectoryStaysTheOneThatWasOpened) {
  TestHost host;
  Held held(host);
  host.WriteFile("SRC/X.TXT", "the tagged one");
  held.Open();
  // The open handle follows the directory to its new name OLD, while C:\SRC now leads to a new
  // directory. A lookup by path would copy and erase the stranger.
  fs::rename(host.Host("SRC"), host.Host("OLD"));
  host.WriteFile("SRC/X.TXT", "a stranger");
  ASSERT_EQ(held.dos.CopyFileTo(held.from, "X.TXT", held.to, held.Request()), 0);
  EXPECT_EQ(host.ReadFile("DST/X.TXT"), "the tagged one");
  ASSERT_EQ(held.dos.EraseIn(held.from, "X.TXT"), 0);
  EXPECT_FALSE(fs::exists(host.Host("OLD/X.TXT")));
  EXPECT_EQ(host.ReadFile("SRC/X.TXT"), "a stranger");

  DirHandle h = -1;
  host.WriteFile("FILE.TXT", "f");
  // A file and a missing name give the same error, because neither is a directory that can be
  // opened.
  EXPECT_EQ(held.dos.OpenDirectory("C:\\FILE.TXT", h), doserr::kPathNotFound);
  EXPECT_EQ(held.dos.OpenDirectory("C:\\NOWHERE", h), doserr::kPathNotFound);
  // One directory under two names is the same directory.
  fs::create_directory_symlink("OLD", host.Host("LINK"));
  DirHandle old = -1, link = -1;
  ASSERT_EQ(held.dos.OpenDirectory("C:\\OLD", old), 0);
  ASSERT_EQ(held.dos.OpenDirectory("C:\\LINK", link), 0);
  // The two paths differ, so the comparison has to rest on the directory each handle refers to.
  EXPECT_TRUE(held.dos.SameDirectory(old, link));
  EXPECT_FALSE(held.dos.SameDirectory(old, held.to));
  held.dos.CloseDirectory(old);
  held.dos.CloseDirectory(link);
}

TEST(DosMove, OnOneFileSystemTheEntryMovesAndNeverReplaces) {
  TestHost host;
  Held held(host);
  host.WriteFile("SRC/Long Name.txt", "moving");
  host.WriteFile("SRC/B.TXT", "new b");
  host.WriteFile("DST/B.TXT", "old b");
  // The read-only target serves two checks: it does not block a replacement that was allowed, and
  // its mode must still be 0444 afterwards.
  chmod(host.Host("DST/B.TXT").c_str(), 0444);
  held.Open();
  // Taken before the move: the same inode in DST afterwards proves that the entry was renamed and
  // not copied.
  ino_t inode = StatOf(host.Host("SRC/Long Name.txt")).st_ino;
  ASSERT_EQ(held.dos.MoveFileTo(held.from, "LONGNA~1.TXT", held.to, held.Request()), 0);
  EXPECT_EQ(StatOf(host.Host("DST/Long Name.txt")).st_ino, inode);
  EXPECT_FALSE(fs::exists(host.Host("SRC/Long Name.txt")));
  // An existing target: refused, both kept; allowed, the copy replaces it and the source goes.
  EXPECT_EQ(held.dos.MoveFileTo(held.from, "B.TXT", held.to, held.Request(false)), doserr::kAccessDenied);
  EXPECT_EQ(host.ReadFile("SRC/B.TXT"), "new b");
  EXPECT_EQ(host.ReadFile("DST/B.TXT"), "old b");
  ASSERT_EQ(held.dos.MoveFileTo(held.from, "B.TXT", held.to, held.Request(true)), 0);
  EXPECT_EQ(host.ReadFile("DST/B.TXT"), "new b");
  EXPECT_EQ(StatOf(host.Host("DST/B.TXT")).st_mode & 0777, 0444u);  // the target's own attributes
  EXPECT_TRUE(NamesIn(host.Host("SRC")).empty());
  EXPECT_EQ(NamesIn(host.Host("DST")), (std::vector<std::string>{"B.TXT", "Long Name.txt"}));
}

TEST(DosMove, AcrossFileSystemsTheSourceGoesOnlyAfterItsCopyIsInPlace) {
  // Fails just the renames whose path starts with the seven characters C:\SRC\, as if DST were on
  // another file system. The rename that puts the finished copy in place inside DST does not match
  // and still works.
  auto exdev = [](std::string_view call, std::string_view path) {
    return call == "rename" && path.substr(0, 7) == "C:\\SRC\\" ? EXDEV : 0;
  };
  TestHost host;
  Held held(host);
  host.WriteFile("SRC/A.TXT", Pattern(5000));
  host.fault = exdev;
  held.Open();
  ino_t inode = StatOf(host.Host("SRC/A.TXT")).st_ino;
  ASSERT_EQ(held.dos.MoveFileTo(held.from, "A.TXT", held.to, held.Request(false, PackDate(1999, 9, 9))), 0);
  EXPECT_FALSE(fs::exists(host.Host("SRC/A.TXT")));
  EXPECT_TRUE(host.ReadFile("DST/A.TXT") == Pattern(5000));
  // A new inode shows that the data was copied. The source is erased only once the copy exists, so
  // the copy cannot have received the source's freed number.
  EXPECT_NE(StatOf(host.Host("DST/A.TXT")).st_ino, inode);
  // The request gives a date but no time, so the expected stamp is midnight on 9 September 1999.
  EXPECT_EQ(StatOf(host.Host("DST/A.TXT")).st_mtime, UnpackDosTime(0, PackDate(1999, 9, 9)));

  // The erase fails: the copy is there and so is the source.
  TestHost stuck;
  Held held2(stuck);
  stuck.WriteFile("SRC/A.TXT", "a");
  // Erase fails with EIO while renames out of SRC still fail with EXDEV, so the move gets as far
  // as removing the source and stops there.
  stuck.fault = [&](std::string_view call, std::string_view path) {
    return call == "erase" ? EIO : exdev(call, path);
  };
  held2.Open();
  // A host I/O error comes back as a critical error: kCriticalFirst plus the error's code.
  // TakeCriticalError then yields the code alone.
  EXPECT_EQ(held2.dos.MoveFileTo(held2.from, "A.TXT", held2.to, held2.Request()),
            doserr::kCriticalFirst + criterr::kWriteFault);
  EXPECT_EQ(held2.dos.TakeCriticalError(), criterr::kWriteFault);
  EXPECT_EQ(stuck.ReadFile("SRC/A.TXT"), "a");
  EXPECT_EQ(stuck.ReadFile("DST/A.TXT"), "a");

  // The source replaced while it was copied is not the file that was copied: it stays.
  TestHost swapped;
  Held held3(swapped);
  swapped.WriteFile("SRC/A.TXT", "first");
  bool done = false;
  swapped.fault = [&](std::string_view call, std::string_view path) {
    // The swap happens once, at the first read, when the source is already open. The copy goes on
    // reading the opened file, which is why DST ends up with "first". NEW.TMP is written while the
    // old file still exists, so its inode differs.
    if (call == "read" && !done) {
      done = true;
      swapped.WriteFile("SRC/NEW.TMP", "second");
      fs::rename(swapped.Host("SRC/NEW.TMP"), swapped.Host("SRC/A.TXT"));
    }
    return exdev(call, path);
  };
  held3.Open();
  // The move reports failure although the copy is in place, because erasing the source now would
  // destroy "second", which was never copied.
  EXPECT_EQ(held3.dos.MoveFileTo(held3.from, "A.TXT", held3.to, held3.Request()), doserr::kAccessDenied);
  EXPECT_EQ(swapped.ReadFile("SRC/A.TXT"), "second");
  EXPECT_EQ(swapped.ReadFile("DST/A.TXT"), "first");
}

TEST(DosErase, OnlyFilesThatMayGoAreErased) {
  TestHost host;
  Held held(host);
  host.WriteFile("SRC/A.TXT", "a");
  host.WriteFile("SRC/RO.TXT", "r");
  chmod(host.Host("SRC/RO.TXT").c_str(), 0444);
  host.WriteFile("SRC/SUB/INNER.TXT", "i");
  held.Open();
  // The host would allow this, as POSIX deletion depends on the directory's permissions and not on
  // the file's mode. The refusal has to come from EraseIn's own check.
  EXPECT_EQ(held.dos.EraseIn(held.from, "RO.TXT"), doserr::kAccessDenied);  // even for root
  EXPECT_EQ(held.dos.EraseIn(held.from, "SUB"), doserr::kAccessDenied);
  EXPECT_EQ(held.dos.EraseIn(held.from, "NONE.TXT"), doserr::kFileNotFound);
  // Replacing is allowed in both calls, so they are refused because SUB is a directory.
  EXPECT_EQ(held.dos.CopyFileTo(held.from, "SUB", held.to, held.Request(true)), doserr::kAccessDenied);
  EXPECT_EQ(held.dos.MoveFileTo(held.from, "SUB", held.to, held.Request(true)), doserr::kAccessDenied);
  ASSERT_EQ(held.dos.EraseIn(held.from, "A.TXT"), 0);
  // The name was in the listing, but its file is gone by now, so the result is "not found" and not
  // a refusal.
  EXPECT_EQ(held.dos.EraseIn(held.from, "A.TXT"), doserr::kFileNotFound);
  EXPECT_EQ(NamesIn(host.Host("SRC")), (std::vector<std::string>{"RO.TXT", "SUB"}));
  EXPECT_TRUE(NamesIn(host.Host("DST")).empty());
}

TEST(DosRename, NoReplaceRefusesATakenName) {
  TestHost host;
  host.WriteFile("A.TXT", "a");
  host.WriteFile("B.TXT", "b");
  // A plain rename would silently replace B.TXT. The result is an errno value, not a DOS error
  // code, and a refusal leaves both files as they were.
  EXPECT_EQ(RenameNoReplace(AT_FDCWD, host.Host("A.TXT").string(), AT_FDCWD, host.Host("B.TXT").string()), EEXIST);
  EXPECT_EQ(host.ReadFile("A.TXT"), "a");
  EXPECT_EQ(host.ReadFile("B.TXT"), "b");
  EXPECT_EQ(RenameNoReplace(AT_FDCWD, host.Host("A.TXT").string(), AT_FDCWD, host.Host("C.TXT").string()), 0);
  EXPECT_EQ(host.ReadFile("C.TXT"), "a");
}

}  // namespace
}  // namespace pl
