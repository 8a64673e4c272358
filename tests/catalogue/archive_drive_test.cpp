// The readers on archives in the test drive, read by their DOS paths through the real Dos.
#include <gtest/gtest.h>

#include <cerrno>

#include "archive_builders.h"
#include "catalogue/archive_files.h"
#include "core/file_entry.h"
#include "support/test_host.h"

namespace pl::test {
namespace {

// Built from the iterator range, so zero bytes inside an archive do not end the string.
std::string AsText(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// Every test gets its own host, and with it a fresh drive, session and set of archive tables.
class ArchiveOnDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<TestHost>();
    Session& s = host->session;
    // Tables that were never allocated have room for no member, and the readers would return 0 for
    // good archives.
    s.archive.Allocate(s.config.Get(cfg::kArchiveLimitInUse));
  }
  // Owns the session. The references the tests take to host->session are valid only as long as
  // this host is.
  std::unique_ptr<TestHost> host;
};

TEST_F(ArchiveOnDrive, FixturesCopiedIntoTheDriveAreReadByPath) {
  host->WriteFile("ARC/PLAIN.ZIP", AsText(Fixture("plain.zip")));
  host->WriteFile("ARC/STREAMED.ZIP", AsText(Fixture("streamed.zip")));
  host->WriteFile("ARC/PLAIN.ARC", AsText(Fixture("plain.arc")));
  host->WriteFile("ARC/X.SDN", AsText(Fixture("plain.arc")));
  host->WriteFile("ARC/PLAIN.LZH", AsText(Fixture("plain.lzh")));
  host->WriteFile("ARC/NOTZIP.ZIP", AsText(Fixture("notzip.zip")));
  Session& s = host->session;
  EXPECT_EQ(ReadZipDirectory(s, "C:\\ARC\\PLAIN.ZIP"), 4);
  EXPECT_EQ(s.archive.Name(2), "MAIN.C");
  EXPECT_EQ(ReadZipDirectory(s, "C:\\ARC\\STREAMED.ZIP"), 4);
  EXPECT_EQ(s.archive.Unpacked(1), 2191);
  EXPECT_EQ(ReadArcDirectory(s, "C:\\ARC\\X.SDN"), 4);
  EXPECT_EQ(ReadArchiveOfEntry(s, "C:\\ARC\\X.SDN", "SDN", false).kind, ArcKind);
  EXPECT_EQ(ReadLzhDirectory(s, "C:\\ARC\\PLAIN.LZH"), 4);
  EXPECT_EQ(s.archive.Name(2), "MAIN.C");
  // Name gives the last part of the path, StoredName the path as the archive holds it.
  EXPECT_EQ(s.archive.StoredName(2), "SRC\\MAIN.C");
  // A file that is no ZIP and a file that does not exist both give 0, so the count alone does not
  // tell them apart.
  EXPECT_EQ(ReadZipDirectory(s, "C:\\ARC\\NOTZIP.ZIP"), 0);
  EXPECT_EQ(ReadZipDirectory(s, "C:\\ARC\\ABSENT.ZIP"), 0);
}

TEST_F(ArchiveOnDrive, AHostFileWithALongNameIsReadByTheNameItIsListedUnder) {
  host->WriteFile("Old Sources 1991.zip", AsText(Fixture("plain.zip")));
  SearchRec rec;
  ASSERT_EQ(host->dos->FindFirst("C:\\*.ZIP", attr::kAnyFile, rec), doserr::kOk);
  // The long name does not fit 8.3, so the test takes the name FindFirst reports instead of
  // assuming one.
  const std::string path = "C:\\" + rec.name;
  EXPECT_EQ(ReadZipDirectory(host->session, path), 4) << path;
  FileEntry entry;
  SetEntryName(entry, rec.name);
  EXPECT_EQ(ArchiveKindOfEntry(host->session, path, entry, false), ZipKind);
}

TEST_F(ArchiveOnDrive, SelfExtractingProgramsInTheDrive) {
  // The stub is 1263 bytes of filler with a jump opcode in front, not "MZ", so the LZH archive
  // begins at 1263.
  Bytes com(1263, 0x90);
  com[0] = 0xE9;
  Append(com, Fixture("plain.lzh"));
  host->WriteFile("SFX/LZHSFX.COM", AsText(com));
  host->WriteFile("SFX/LZHSFX.EXE", AsText(com));
  Bytes zip = Stub(12784);
  // The fixture is appended unchanged: the offsets inside it still count from its own start and
  // are 12784 too small for the whole program.
  Append(zip, Fixture("plain.zip"));
  host->WriteFile("SFX/ZIPSFX.EXE", AsText(zip));
  Session& s = host->session;
  EXPECT_EQ(LzhSfxStart(*host->dos, "C:\\SFX\\LZHSFX.COM"), 1263);
  EXPECT_EQ(ArchiveKindOfEntry(s, "C:\\SFX\\LZHSFX.COM", "COM", true), LzhKind);
  // Named .EXE, the program's archive is at none of the .EXE offsets: the search finds it.
  EXPECT_EQ(LzhSfxStart(*host->dos, "C:\\SFX\\LZHSFX.EXE"), 1263);
  EXPECT_EQ(ArchiveKindOfEntry(s, "C:\\SFX\\LZHSFX.EXE", "EXE", true), LzhKind);
  EXPECT_EQ(ZipSfxStart(*host->dos, "C:\\SFX\\ZIPSFX.EXE"), 12784);
  FileEntry zipSfx;
  SetEntryName(zipSfx, "ZIPSFX.EXE");
  EXPECT_EQ(ArchiveKindOfEntry(s, "C:\\SFX\\ZIPSFX.EXE", zipSfx, true), ZipKind);
  // Finding the kind of a program runs the readers on it, so the tables hold its members
  // afterwards.
  EXPECT_EQ(s.archive.Count(), 4);
  // A stub of a size no fixed offset knows: found by the central directory.
  host->WriteFile("SFX/ODD.EXE", AsText(Fixture("sfx-odd.exe")));
  EXPECT_EQ(ZipSfxStart(*host->dos, "C:\\SFX\\ODD.EXE"), 5000);
  EXPECT_EQ(ArchiveKindOfEntry(s, "C:\\SFX\\ODD.EXE", "EXE", true), ZipKind);
  EXPECT_EQ(s.archive.Count(), 4);
  EXPECT_EQ(s.archive.Name(4), "DATA.DAT");
}

TEST_F(ArchiveOnDrive, TheLimitInUseAndAFailingRead) {
  host->WriteFile("MANY.ZIP", AsText(Fixture("many.zip")));
  Session& s = host->session;
  ASSERT_EQ(s.archive.Limit(), 5000);  // the default limit in use
  s.config.Set(cfg::kArchiveLimitInUse, 80);
  // Allocate is called again after the setting changes, so that the tables are sized for 80
  // members. The read below then stops at 80.
  s.archive.Allocate(s.config.Get(cfg::kArchiveLimitInUse));
  EXPECT_EQ(ReadZipDirectory(s, "C:\\MANY.ZIP"), 80);
  // Returns an error number for the call that is to fail and 0 to let a call through. Only reads
  // fail, so the file still opens.
  host->fault = [](std::string_view call, std::string_view) { return call == "read" ? EIO : 0; };
  EXPECT_EQ(ReadZipDirectory(s, "C:\\MANY.ZIP"), 0);
  // The 80 members of the read before must be gone, totals included, even though this read got no
  // data.
  EXPECT_EQ(s.archive.PackedTotal(), 0);
}

}  // namespace
}  // namespace pl::test
