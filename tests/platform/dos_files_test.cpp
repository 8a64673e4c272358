#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/test_host.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

// Reads from the current position to the end, which Read marks by returning 0 with a count of 0.
// An error ends the loop as well, so a failed read shows up as a text that is too short.
std::string ReadAll(Dos& dos, FileHandle h) {
  std::string out;
  char buf[7];  // small, so that reads take several blocks
  size_t got = 0;
  while (dos.Read(h, buf, sizeof buf, got) == 0 && got > 0) out.append(buf, got);
  return out;
}

// Copies by blocks, as the copy command does.
int CopyThroughDos(Dos& dos, const std::string& from, const std::string& to, bool exclusive) {
  FileHandle in, out;
  if (int rc = dos.Open(from, openmode::kRead | openmode::kDenyNone, in)) return rc;
  CreateOptions o;
  o.exclusive = exclusive;
  // Tells Create which file is being copied. If source and target have the same DOS name, the copy
  // then gets the long host name of the source and not the lower-case DOS name.
  o.hostNameOf = from;
  if (int rc = dos.Create(to, o, out)) {
    // The source is already open at this point, so a refused target must not leave its handle
    // behind.
    dos.Close(in);
    return rc;
  }
  char buf[4096];
  size_t got = 0, written = 0;
  while (dos.Read(in, buf, sizeof buf, got) == 0 && got > 0) dos.Write(out, buf, got, written);
  dos.Close(out);
  dos.Close(in);
  return 0;
}

TEST(DosFiles, CreateWriteSeekReadClose) {
  test::TestHost host;
  Dos& dos = *host.dos;
  FileHandle h;
  ASSERT_EQ(dos.Create("C:\\Notes.Txt", {}, h), 0);
  // DOS keeps handles 0 to 4 for the standard devices, so files start at 5.
  EXPECT_GE(h, 5);
  size_t written = 0;
  ASSERT_EQ(dos.Write(h, "hello, world", 12, written), 0);
  EXPECT_EQ(written, 12u);
  int64_t pos = -1;
  ASSERT_EQ(dos.Seek(h, 7, SeekFrom::Start, pos), 0);
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(ReadAll(dos, h), "world");
  // ReadAll has left the position at the end, 12. Counted from there, 12 - 5 = 7, the same place
  // as the seek from the start.
  ASSERT_EQ(dos.Seek(h, -5, SeekFrom::End, pos), 0);
  EXPECT_EQ(pos, 7);
  int64_t size = 0;
  ASSERT_EQ(dos.FileSize(h, size), 0);
  EXPECT_EQ(size, 12);
  // A write of no bytes ends the file where it stands.
  ASSERT_EQ(dos.Write(h, "", 0, written), 0);
  // The position was still 7, as FileSize does not move it. The empty write therefore cut off
  // "world" and left the 7 bytes of "hello, ".
  ASSERT_EQ(dos.FileSize(h, size), 0);
  EXPECT_EQ(size, 7);
  ASSERT_EQ(dos.Close(h), 0);
  EXPECT_EQ(dos.Close(h), doserr::kInvalidHandle);
  // Made under its DOS name in lower case.
  EXPECT_EQ(host.ReadFile("notes.txt"), "hello, ");
  // Create is exclusive unless told otherwise, and it finds the existing file whatever the case of
  // the name. With exclusive off, the same host file is emptied and no second one appears beside
  // it.
  EXPECT_EQ(dos.Create("C:\\NOTES.TXT", {}, h), doserr::kFileExists);
  CreateOptions replace;
  replace.exclusive = false;
  ASSERT_EQ(dos.Create("C:\\NOTES.TXT", replace, h), 0);
  dos.Close(h);
  EXPECT_EQ(host.ReadFile("notes.txt"), "");
  EXPECT_FALSE(fs::exists(host.Host("NOTES.TXT")));
}

TEST(DosFiles, OpenErrorsAreDosCodes) {
  test::TestHost host;
  host.WriteFile("WORK/A.TXT", "a");
  Dos& dos = *host.dos;
  FileHandle h;
  // The code depends on what is missing. If the last part does not exist it is file not found; a
  // missing directory, a file used as a directory and a drive that is not mapped are path not
  // found.
  EXPECT_EQ(dos.Open("C:\\WORK\\MISSING.TXT", openmode::kRead, h), doserr::kFileNotFound);
  EXPECT_EQ(dos.Open("C:\\NOWHERE\\A.TXT", openmode::kRead, h), doserr::kPathNotFound);
  EXPECT_EQ(dos.Open("C:\\WORK\\A.TXT\\B", openmode::kRead, h), doserr::kPathNotFound);
  EXPECT_EQ(dos.Open("C:\\WORK", openmode::kRead, h), doserr::kAccessDenied);
  // The low three bits of the mode hold the access: 0 read, 1 write, 2 both. 5 is none of these.
  EXPECT_EQ(dos.Open("C:\\WORK\\A.TXT", 5, h), doserr::kInvalidAccess);
  EXPECT_EQ(dos.Open("Q:\\A.TXT", openmode::kRead, h), doserr::kPathNotFound);
  size_t got;
  char c;
  EXPECT_EQ(dos.Read(99, &c, 1, got), doserr::kInvalidHandle);
  ASSERT_EQ(dos.Open("c:\\work\\a.txt", openmode::kRead, h), 0);
  size_t written = 0;
  EXPECT_EQ(dos.Write(h, "x", 1, written), doserr::kAccessDenied);
  dos.Close(h);
}

// Root ignores permissions, DOS does not: a read-only file stays unchanged.
TEST(DosFiles, ReadOnlyFilesAreNotWrittenOrErased) {
  test::TestHost host;
  host.WriteFile("RO.TXT", "keep");
  chmod(host.Host("RO.TXT").c_str(), 0444);
  Dos& dos = *host.dos;
  FileHandle h;
  EXPECT_EQ(dos.Open("C:\\RO.TXT", openmode::kReadWrite, h), doserr::kAccessDenied);
  CreateOptions replace;
  replace.exclusive = false;
  EXPECT_EQ(dos.Create("C:\\RO.TXT", replace, h), doserr::kAccessDenied);
  // The host would allow this even without root, since removing a file depends on the permissions
  // of its directory. Dos has to look at the file's own mode.
  EXPECT_EQ(dos.Erase("C:\\RO.TXT"), doserr::kAccessDenied);
  EXPECT_EQ(host.ReadFile("RO.TXT"), "keep");
  // The new attributes lack the read-only bit, so this gives the write permission back and the
  // same Erase now goes through.
  ASSERT_EQ(dos.SetAttr("C:\\RO.TXT", attr::kArchive), 0);
  EXPECT_EQ(dos.Erase("C:\\RO.TXT"), 0);
}

TEST(DosFiles, CopyKeepsALongMixedCaseName) {
  test::TestHost host;
  host.WriteFile("SRC/Quarterly Report (Final).Draft.odt", "figures");
  host.MakeDir("DST");
  Dos& dos = *host.dos;
  SearchRec rec;
  ASSERT_EQ(dos.FindFirst("C:\\SRC\\*.*", 0, rec), 0);
  // The last dot starts the extension, and the first six letters of the rest get ~1.
  EXPECT_EQ(rec.name, "QUARTE~1.ODT");
  ASSERT_EQ(CopyThroughDos(dos, "C:\\SRC\\QUARTE~1.ODT", "C:\\DST\\QUARTE~1.ODT", true), 0);
  EXPECT_EQ(host.ReadFile("DST/Quarterly Report (Final).Draft.odt"), "figures");
  // One entry in all: the copy must not leave a second file named after the alias.
  EXPECT_EQ(std::distance(fs::directory_iterator(host.Host("DST")), fs::directory_iterator()), 1);
  // Copied again without leave to replace: the name that would really be written exists.
  EXPECT_EQ(CopyThroughDos(dos, "C:\\SRC\\QUARTE~1.ODT", "C:\\DST\\QUARTE~1.ODT", true), doserr::kFileExists);
  // Under another DOS name the copy takes that name.
  ASSERT_EQ(CopyThroughDos(dos, "C:\\SRC\\QUARTE~1.ODT", "C:\\DST\\REPORT.ODT", true), 0);
  EXPECT_EQ(host.ReadFile("DST/report.odt"), "figures");
}

TEST(DosFiles, CopyOntoItselfThroughTwoNamesIsRefused) {
  test::TestHost host;
  host.WriteFile("SUB/Long Name File.txt", "precious");
  // D: is a directory inside C:, so one file has two DOS names.
  PosixDosOptions o;
  o.drives = {{'C', host.root.string()}, {'D', host.Host("SUB").string()}};
  auto dos = MakePosixDos(o);
  EXPECT_TRUE(dos->SameFile("C:\\SUB\\LONGNA~1.TXT", "D:\\LONGNA~1.TXT"));
  EXPECT_FALSE(dos->SameFile("C:\\SUB\\LONGNA~1.TXT", "C:\\BIN\\PL44.EXE"));
  // The copy may replace its target, so without a refusal Create would empty the file before its
  // first block was read, and the contents would be lost.
  EXPECT_EQ(CopyThroughDos(*dos, "C:\\SUB\\LONGNA~1.TXT", "D:\\LONGNA~1.TXT", false), doserr::kAccessDenied);
  EXPECT_EQ(host.ReadFile("SUB/Long Name File.txt"), "precious");
}

TEST(DosFiles, AliasThatMovedToAnotherFileIsNotActedOn) {
  test::TestHost host;
  host.WriteFile("D/longfile_b.txt", "b");
  Dos& dos = *host.dos;
  SearchRec rec;
  // This search shows the alias to the user while it stands for longfile_b.txt. The calls below
  // are held to that meaning.
  ASSERT_EQ(dos.FindFirst("C:\\D\\*.*", 0, rec), 0);
  EXPECT_EQ(rec.name, "LONGFI~1.TXT");
  // A sibling appears and takes the alias (aliases go in host-name order).
  host.WriteFile("D/longfile_a.txt", "a");
  // The alias now leads to longfile_a.txt, a file that was not listed under it. Acting on it would
  // hit the wrong file, so erasing, renaming and replacing are all refused until the directory is
  // read again.
  EXPECT_EQ(dos.Erase("C:\\D\\LONGFI~1.TXT"), doserr::kAccessDenied);
  EXPECT_EQ(dos.Rename("C:\\D\\LONGFI~1.TXT", "C:\\D\\NEW.TXT"), doserr::kAccessDenied);
  CreateOptions replace;
  replace.exclusive = false;
  FileHandle h;
  EXPECT_EQ(dos.Create("C:\\D\\LONGFI~1.TXT", replace, h), doserr::kAccessDenied);
  EXPECT_EQ(host.ReadFile("D/longfile_a.txt"), "a");
  EXPECT_EQ(host.ReadFile("D/longfile_b.txt"), "b");
  // After a new read the names are what the user sees again.
  ASSERT_EQ(dos.FindFirst("C:\\D\\LONGFI~1.TXT", 0, rec), 0);
  // The search just made ties the alias to longfile_a.txt, so that is the file that goes.
  EXPECT_EQ(dos.Erase("C:\\D\\LONGFI~1.TXT"), 0);
  EXPECT_FALSE(fs::exists(host.Host("D/longfile_a.txt")));
  EXPECT_TRUE(fs::exists(host.Host("D/longfile_b.txt")));
}

TEST(DosFiles, RenameKeepsOrGivesNames) {
  test::TestHost host;
  host.WriteFile("A/Mixed Case Name.md", "m");
  host.WriteFile("A/.profile", "p");
  host.WriteFile("A/X.TXT", "x");
  host.MakeDir("B");
  host.MakeDir("A/Old Dir");
  Dos& dos = *host.dos;
  // Moved under the same DOS name: the long host name goes along.
  ASSERT_EQ(dos.Rename("C:\\A\\MIXEDC~1.MD", "C:\\B\\MIXEDC~1.MD"), 0);
  EXPECT_EQ(host.ReadFile("B/Mixed Case Name.md"), "m");
  // A new DOS name is written in lower case; a dot-file keeps its dot (it stays hidden).
  ASSERT_EQ(dos.Rename("C:\\B\\MIXEDC~1.MD", "C:\\B\\NOTES.MD"), 0);
  EXPECT_EQ(host.ReadFile("B/notes.md"), "m");
  // The host file is .profile, whose DOS name is PROFILE without the dot.
  ASSERT_EQ(dos.Rename("C:\\A\\PROFILE", "C:\\A\\PROFILE2"), 0);
  EXPECT_EQ(host.ReadFile("A/.profile2"), "p");
  // Only a change of case: nothing to do.
  EXPECT_EQ(dos.Rename("C:\\A\\X.TXT", "C:\\A\\x.txt"), 0);
  EXPECT_EQ(host.ReadFile("A/X.TXT"), "x");
  // Rename does not overwrite: notes.md is there from the step above, so the call is refused with
  // access denied and not with file exists.
  EXPECT_EQ(dos.Rename("C:\\A\\X.TXT", "C:\\B\\NOTES.MD"), doserr::kAccessDenied);
  EXPECT_EQ(dos.Rename("C:\\A\\MISSING", "C:\\B\\Y"), doserr::kFileNotFound);
  EXPECT_EQ(dos.Rename("C:\\A\\X.TXT", "C:\\NOWHERE\\Y"), doserr::kPathNotFound);
  // A new name that is not valid in DOS, here for its blank, fails like a path that does not
  // exist.
  EXPECT_EQ(dos.Rename("C:\\A\\X.TXT", "C:\\A\\BAD NAME"), doserr::kPathNotFound);
  // Directories are renamed in place, never moved.
  ASSERT_EQ(dos.Rename("C:\\A\\OLDDIR~1", "C:\\A\\NEWDIR"), 0);
  EXPECT_TRUE(fs::is_directory(host.Host("A/newdir")));
  EXPECT_EQ(dos.Rename("C:\\A\\NEWDIR", "C:\\B\\NEWDIR"), doserr::kAccessDenied);
}

TEST(DosFiles, RenameToAnotherDriveIsNotTheSameDevice) {
  test::TestHost host;
  host.WriteFile("A.TXT", "a");
  host.MakeDir("OTHER");
  PosixDosOptions o;
  o.drives = {{'C', host.root.string()}, {'D', host.Host("OTHER").string()}};
  auto dos = MakePosixDos(o);
  // OTHER is a folder on C:, so the host could do this rename without trouble. The different drive
  // letters alone make it two devices.
  EXPECT_EQ(dos->Rename("C:\\A.TXT", "D:\\A.TXT"), doserr::kNotSameDevice);
}

TEST(DosFiles, DirectoriesAreMadeAndRemoved) {
  test::TestHost host;
  Dos& dos = *host.dos;
  ASSERT_EQ(dos.MakeDir("C:\\Projects"), 0);
  EXPECT_TRUE(fs::is_directory(host.Host("projects")));
  // The directory was made as projects and is found whatever the case. One that exists gives
  // access denied, whereas Create answers file exists for a file.
  EXPECT_EQ(dos.MakeDir("C:\\PROJECTS"), doserr::kAccessDenied);
  EXPECT_EQ(dos.MakeDir("C:\\NOWHERE\\SUB"), doserr::kPathNotFound);
  EXPECT_EQ(dos.MakeDir("C:\\TWO WORDS"), doserr::kPathNotFound);
  host.WriteFile("projects/F.TXT");
  EXPECT_EQ(dos.RemoveDir("C:\\PROJECTS"), doserr::kAccessDenied);  // not empty
  EXPECT_EQ(dos.RemoveDir("C:\\PROJECTS\\F.TXT"), doserr::kPathNotFound);
  EXPECT_EQ(dos.Erase("C:\\PROJECTS\\F.TXT"), 0);
  ASSERT_EQ(dos.ChangeDir("C:\\PROJECTS"), 0);
  // The directory is empty by now, so the refusal comes from its being the current one, and it has
  // a code of its own. Changing to the root sets it free.
  EXPECT_EQ(dos.RemoveDir("C:\\PROJECTS"), doserr::kCurrentDirectory);
  ASSERT_EQ(dos.ChangeDir("C:\\"), 0);
  EXPECT_EQ(dos.RemoveDir("C:\\PROJECTS"), 0);
  EXPECT_FALSE(fs::exists(host.Host("projects")));
  EXPECT_EQ(dos.RemoveDir("C:\\PROJECTS"), doserr::kPathNotFound);
  EXPECT_EQ(dos.Erase("C:\\GONE.TXT"), doserr::kFileNotFound);
  // Erase is for files; a directory is denied even though it exists.
  EXPECT_EQ(dos.Erase("C:\\BIN"), doserr::kAccessDenied);
}

TEST(DosFiles, SearchErrorsAreDosCodes) {
  test::TestHost host;
  host.WriteFile("WORK/A.TXT");
  Dos& dos = *host.dos;
  SearchRec rec;
  // A plain name that is missing gives file not found, but a pattern without a match gives no more
  // files. A path that ends in a backslash counts as the second kind.
  EXPECT_EQ(dos.FindFirst("C:\\WORK\\MISSING.TXT", 0xF7, rec), doserr::kFileNotFound);
  EXPECT_EQ(dos.FindFirst("C:\\WORK\\*.ZIP", 0xF7, rec), doserr::kNoMoreFiles);
  EXPECT_EQ(dos.FindFirst("C:\\NOWHERE\\*.*", 0xF7, rec), doserr::kPathNotFound);
  EXPECT_EQ(dos.FindFirst("C:\\NOWHERE\\A.TXT", 0xF7, rec), doserr::kPathNotFound);
  EXPECT_EQ(dos.FindFirst("C:\\WORK\\", 0xF7, rec), doserr::kNoMoreFiles);
  ASSERT_EQ(dos.FindFirst("C:\\WORK\\A.TXT", 0xF7, rec), 0);
  EXPECT_EQ(dos.FindNext(rec), doserr::kNoMoreFiles);
  // A finished search may be asked again and stays finished.
  EXPECT_EQ(dos.FindNext(rec), doserr::kNoMoreFiles);
  // A drive that is not mapped fails as a drive that is not ready.
  EXPECT_EQ(dos.FindFirst("Q:\\*.*", 0xF7, rec), doserr::kCriticalBase + criterr::kDriveNotReady);
  // The fault is told twice, within the code that FindFirst returned and as the recorded critical
  // error. The second take shows that the first one cleared the record.
  EXPECT_EQ(dos.TakeCriticalError(), criterr::kDriveNotReady);
  EXPECT_EQ(dos.TakeCriticalError(), 0);
}

TEST(DosFiles, OnlyFilesAndDirectoriesExist) {
  test::TestHost host;
  host.WriteFile("K/REAL.TXT", "r");
  host.MakeDir("K/DIR");
  ASSERT_EQ(symlink("REAL.TXT", host.Host("K/LINK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("DIR", host.Host("K/DIRLINK").c_str()), 0);
  ASSERT_EQ(symlink("NOTHING", host.Host("K/DANGLING").c_str()), 0);
  // Opening a FIFO for reading waits until somebody writes to it, and reading /dev/zero does not
  // end. Neither may be listed or opened, or a copy of the directory would hang.
  ASSERT_EQ(mkfifo(host.Host("K/FIFO").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", host.Host("K/ZERO").c_str()), 0);
  Dos& dos = *host.dos;
  std::map<std::string, int> seen;
  SearchRec rec;
  for (int rc = dos.FindFirst("C:\\K\\*.*", 0xF7, rec); rc == 0; rc = dos.FindNext(rec))
    seen[rec.name] = rec.attr;
  // 0x10 marks a directory and 0x20 is the archive attribute of a file. A link is listed with the
  // attribute of its target, and one without a target is left out.
  std::map<std::string, int> expected = {{".", 0x10},        {"..", 0x10},  {"REAL.TXT", 0x20},
                                         {"LINK.TXT", 0x20}, {"DIR", 0x10}, {"DIRLINK", 0x10}};
  EXPECT_EQ(seen, expected);
  FileHandle h;
  EXPECT_EQ(dos.Open("C:\\K\\FIFO", openmode::kRead, h), doserr::kFileNotFound);
  EXPECT_EQ(dos.Open("C:\\K\\ZERO", openmode::kRead, h), doserr::kFileNotFound);
  ASSERT_EQ(dos.Open("C:\\K\\LINK.TXT", openmode::kRead, h), 0);
  EXPECT_EQ(ReadAll(dos, h), "r");
  dos.Close(h);
  ASSERT_EQ(dos.ChangeDir("C:\\K\\DIRLINK"), 0);
  std::string cwd;
  dos.GetCurrentDir(-1, cwd);
  // The path keeps the name of the link and is not resolved to C:\K\DIR.
  EXPECT_EQ(cwd, "C:\\K\\DIRLINK");
}

// A large directory is looked at all at once (on several threads) after the first result; what it
// gives must be what each name gives alone, each mask keeping the entries whose hidden, system and
// directory bits it holds, and a file removed after the first result is not listed.
TEST(DosFiles, ALargeDirectoryIsSearchedAsEachNameIsFoundAlone) {
  test::TestHost host;
  for (int i = 0; i < 300; ++i) {
    std::string name = i % 3 == 0 ? "Long name " + std::to_string(i) + ".text" : "F" + std::to_string(i) + ".TXT";
    host.WriteFile("BIG/" + name, std::string(static_cast<size_t>(i % 7), 'x'));
    host.SetTime("BIG/" + name, 1990 + i % 30, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60);
  }
  for (int i = 0; i < 5; ++i) host.MakeDir("BIG/D" + std::to_string(i));
  ASSERT_EQ(symlink("F1.TXT", host.Host("BIG/LINK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("NOTHING", host.Host("BIG/DANGLING").c_str()), 0);
  ASSERT_EQ(mkfifo(host.Host("BIG/FIFO").c_str(), 0600), 0);
  host.WriteFile("BIG/.hidden");
  Dos& dos = *host.dos;
  ASSERT_EQ(dos.SetAttr("C:\\BIG\\F2.TXT", attr::kReadOnly), 0);
  dos.SetAttr("C:\\BIG\\F4.TXT", attr::kHidden);  // where the host keeps extended attributes
  dos.SetAttr("C:\\BIG\\F5.TXT", attr::kSystem);

  auto search = [&](const std::string& pattern, uint8_t mask) {
    std::vector<SearchRec> found;
    SearchRec rec;
    for (int rc = dos.FindFirst("C:\\BIG\\" + pattern, mask, rec); rc == 0; rc = dos.FindNext(rec)) {
      found.push_back(rec);
      found.back().state.reset();
    }
    return found;
  };
  auto same = [](const SearchRec& a, const SearchRec& b) {
    return a.name == b.name && a.attr == b.attr && a.time == b.time && a.date == b.date && a.size == b.size;
  };
  const std::vector<SearchRec> all = search("*.*", 0xF7);
  ASSERT_EQ(all.size(), 2u + 300 + 5 + 2);  // ".", "..", the files, the directories, the link and the dot-file
  for (const SearchRec& f : all) {
    SearchRec alone;
    ASSERT_EQ(dos.FindFirst("C:\\BIG\\" + f.name, 0xF7, alone), 0) << f.name;
    EXPECT_TRUE(same(f, alone)) << f.name;
  }
  for (uint8_t mask : {uint8_t{0x00}, uint8_t{attr::kDirectory}, uint8_t{attr::kHidden | attr::kSystem}}) {
    std::vector<SearchRec> kept;
    for (const SearchRec& f : all)
      if ((f.attr & (attr::kHidden | attr::kSystem | attr::kDirectory) & ~mask) == 0) kept.push_back(f);
    const std::vector<SearchRec> found = search("*.*", mask);
    ASSERT_EQ(found.size(), kept.size()) << int{mask};
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_TRUE(same(found[i], kept[i])) << int{mask} << " " << kept[i].name;
  }
  // A long name is found by its host name too, as its alias; a name that is not there is not.
  for (int i = 0; i < 300; i += 3) {
    SearchRec byHost;
    const std::string host = "Long name " + std::to_string(i) + ".text";
    ASSERT_EQ(dos.FindFirst("C:\\BIG\\" + host, 0xF7, byHost), 0) << host;
    SearchRec byAlias;
    ASSERT_EQ(dos.FindFirst("C:\\BIG\\" + byHost.name, 0xF7, byAlias), 0) << byHost.name;
    EXPECT_TRUE(same(byHost, byAlias)) << host;
  }
  SearchRec none;
  EXPECT_EQ(dos.FindFirst("C:\\BIG\\Long name 1.text", 0xF7, none), doserr::kFileNotFound);
  EXPECT_EQ(dos.FindFirst("C:\\BIG\\F3.TXT", 0xF7, none), doserr::kFileNotFound);
  const std::vector<SearchRec> some = search("F1*.*", 0xF7);
  EXPECT_EQ(some.size(), 75u);  // F1, F10..F19 and F100..F199, less those of a multiple of 3

  size_t before = search("*.TXT", 0).size();
  std::vector<std::string> names;
  SearchRec rec;
  int rc = dos.FindFirst("C:\\BIG\\*.TXT", 0, rec);
  ASSERT_EQ(rc, 0);
  const std::string first = rec.name;
  ASSERT_EQ(unlink(host.Host("BIG/F8.TXT").c_str()), 0);
  for (rc = dos.FindNext(rec); rc == 0; rc = dos.FindNext(rec)) names.push_back(rec.name);
  EXPECT_NE(first, "F8.TXT");
  EXPECT_EQ(std::count(names.begin(), names.end(), "F8.TXT"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "F7.TXT"), 1);
  EXPECT_EQ(names.size(), before - 2);  // less the first and the one removed
}

TEST(DosFiles, FilesOfFourGigabytesAndMoreKeepTheirSize) {
  test::TestHost host;
  host.WriteFile("BIG.IMG");
  ASSERT_EQ(truncate(host.Host("BIG.IMG").c_str(), 5LL << 30), 0);  // sparse
  SearchRec rec;
  ASSERT_EQ(host.dos->FindFirst("C:\\BIG.IMG", 0, rec), 0);
  EXPECT_EQ(rec.size, uint64_t{5} << 30);
  FileHandle h;
  ASSERT_EQ(host.dos->Open("C:\\BIG.IMG", openmode::kRead, h), 0);
  int64_t size = 0;
  ASSERT_EQ(host.dos->FileSize(h, size), 0);
  EXPECT_EQ(size, 5LL << 30);
  host.dos->Close(h);
}

// The windows name a file without extension with a trailing dot ("README."), as DOS takes it.
TEST(DosFiles, NamesWithATrailingDotAreTheNameWithoutExtension) {
  test::TestHost host;
  host.WriteFile("SRC/Makefile", "all:");
  host.MakeDir("DST");
  Dos& dos = *host.dos;
  FileHandle h;
  ASSERT_EQ(dos.Open("C:\\SRC\\MAKEFILE.", openmode::kRead, h), 0);
  EXPECT_EQ(ReadAll(dos, h), "all:");
  dos.Close(h);
  SearchRec rec;
  ASSERT_EQ(dos.FindFirst("C:\\SRC\\MAKEFILE.", 0, rec), 0);
  EXPECT_EQ(rec.name, "MAKEFILE");
  // The dot is dropped on both sides, so the two DOS names still agree and the copy gets the host
  // name Makefile.
  ASSERT_EQ(CopyThroughDos(dos, "C:\\SRC\\MAKEFILE.", "C:\\DST\\MAKEFILE.", true), 0);
  EXPECT_EQ(host.ReadFile("DST/Makefile"), "all:");
  ASSERT_EQ(dos.Create("C:\\DST\\NOTES.", {}, h), 0);
  dos.Close(h);
  EXPECT_TRUE(fs::exists(host.Host("DST/notes")));
}

// ReplaceFile moves the first file into the place of the second, which may exist. The target keeps
// its host name and its permissions, and the name of the new file disappears. The last argument
// says whether a symbolic link at the target is followed.
TEST(DosFiles, ReplaceFilePutsANewCopyInPlace) {
  test::TestHost host;
  host.WriteFile("Settings.Config.bin", "old");
  // A mode that a new file would not usually get, so that the check below can tell the old
  // permissions were carried over.
  chmod(host.Host("Settings.Config.bin").c_str(), 0640);
  host.WriteFile("BIN/pl44-real", "program");
  ASSERT_EQ(symlink("pl44-real", host.Host("BIN/pl44").c_str()), 0);
  Dos& dos = *host.dos;
  FileHandle h;
  size_t written;
  ASSERT_EQ(dos.Create("C:\\PL44TMP.$$$", {}, h), 0);
  dos.Write(h, "new", 3, written);
  dos.Close(h);
  // Rename refuses an existing name, as DOS does; ReplaceFile is for our own files.
  EXPECT_EQ(dos.Rename("C:\\PL44TMP.$$$", "C:\\SETTIN~1.BIN"), doserr::kAccessDenied);
  ASSERT_EQ(dos.ReplaceFile("C:\\PL44TMP.$$$", "C:\\SETTIN~1.BIN", false), 0);
  EXPECT_EQ(host.ReadFile("Settings.Config.bin"), "new");
  EXPECT_FALSE(fs::exists(host.Host("pl44tmp.$$$")));
  struct stat st;
  ASSERT_EQ(stat(host.Host("Settings.Config.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A symbolic link is followed: the real file is replaced and the link stays.
  ASSERT_EQ(dos.Create("C:\\BIN\\NEW.TMP", {}, h), 0);
  dos.Write(h, "program 2", 9, written);
  dos.Close(h);
  ASSERT_EQ(dos.ReplaceFile("C:\\BIN\\NEW.TMP", "C:\\BIN\\PL44", true), 0);
  EXPECT_EQ(host.ReadFile("BIN/pl44-real"), "program 2");
  EXPECT_TRUE(fs::is_symlink(host.Host("BIN/pl44")));
  // Not asked to follow: a link planted in the place of a settings file is replaced, not its target.
  host.WriteFile("precious.txt", "mine");
  ASSERT_EQ(symlink("precious.txt", host.Host("plconfig.bin").c_str()), 0);
  ASSERT_EQ(dos.Create("C:\\CFG.TMP", {}, h), 0);
  dos.Write(h, "settings", 8, written);
  dos.Close(h);
  ASSERT_EQ(dos.ReplaceFile("C:\\CFG.TMP", "C:\\PLCONFIG.BIN", false), 0);
  EXPECT_EQ(host.ReadFile("precious.txt"), "mine");
  EXPECT_FALSE(fs::is_symlink(host.Host("plconfig.bin")));
  EXPECT_EQ(host.ReadFile("plconfig.bin"), "settings");
  // The next step needs a target that does not exist.
  ASSERT_EQ(dos.Erase("C:\\PLCONFIG.BIN"), 0);
  // A missing target is made; a missing new file is not found.
  ASSERT_EQ(dos.Create("C:\\X.TMP", {}, h), 0);
  dos.Close(h);
  EXPECT_EQ(dos.ReplaceFile("C:\\X.TMP", "C:\\PLCONFIG.BIN", false), 0);
  EXPECT_TRUE(fs::exists(host.Host("plconfig.bin")));
  // X.TMP was used up by the call before. That the target exists must not hide the missing source.
  EXPECT_EQ(dos.ReplaceFile("C:\\X.TMP", "C:\\PLCONFIG.BIN", false), doserr::kFileNotFound);
}

}  // namespace
}  // namespace pl
