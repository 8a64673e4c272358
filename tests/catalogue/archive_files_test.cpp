// The readers on files opened through Dos.
#include "catalogue/archive_files.h"

#include <gtest/gtest.h>

#include "archive_builders.h"
#include "memory_dos.h"
#include "support/fakes.h"

namespace pl::test {
namespace {

// A session over fakes with the in-memory Dos; the archive tables for 80 members.
struct DosSession {
  MemoryDos dos;
  Dos* dosPointer = &dos;
  Screen screen;
  FakeKeyboard keyboard;
  FakeSound sound;
  FakeClock clock;
  FakePrinter printer;
  FakeDosScreen dosScreen;
  FakeExec exec{dosPointer};
  Platform platform{screen, keyboard, dos, exec, dosScreen, printer, sound, clock, DisplayInfo{}};
  Session session{platform};
  DosSession() { session.archive.Allocate(80); }
};

TEST(ArchiveFiles, OpenedReadOnlyDenyNoneAboveDos3AndClosedAgain) {
  DosSession s;
  s.dos.files["C:\\ARC\\PLAIN.ZIP"] = Fixture("plain.zip");
  EXPECT_EQ(ReadZipDirectory(s.session, "C:\\ARC\\PLAIN.ZIP"), 4);
  EXPECT_EQ(s.session.archive.Name(2), "MAIN.C");
  ASSERT_FALSE(s.dos.opens.empty());
  for (const auto& [path, mode] : s.dos.opens) EXPECT_EQ(mode, openmode::kRead | openmode::kDenyNone) << path;
  EXPECT_EQ(s.dos.closes, static_cast<int>(s.dos.opens.size()));

  s.dos.version = 0x0300;
  s.dos.opens.clear();
  EXPECT_EQ(ReadZipDirectory(s.session, "C:\\ARC\\PLAIN.ZIP"), 4);
  for (const auto& [path, mode] : s.dos.opens) EXPECT_EQ(mode, openmode::kRead) << path;
}

TEST(ArchiveFiles, EachReaderAndEachSelfExtractingTestByPath) {
  DosSession s;
  s.dos.files["C:\\A.ARC"] = Fixture("plain.arc");
  s.dos.files["C:\\A.LZH"] = Fixture("plain.lzh");
  Bytes com(1263, 0x90);
  com[0] = 0xE9;
  Append(com, Fixture("plain.lzh"));
  s.dos.files["C:\\SFX.COM"] = com;
  s.dos.files["C:\\SFX.EXE"] = com;
  Bytes pak = Stub(8601);
  Append(pak, Fixture("plain.arc"));
  s.dos.files["C:\\PAKSFX.EXE"] = pak;

  EXPECT_EQ(ReadArcDirectory(s.session, "C:\\A.ARC"), 4);
  EXPECT_EQ(ReadLzhDirectory(s.session, "C:\\A.LZH"), 4);
  EXPECT_EQ(ReadLzhDirectory(s.session, "C:\\SFX.COM"), 4);
  EXPECT_EQ(ReadLzhDirectory(s.session, "C:\\SFX.EXE"), 4);  // found by the search, not an offset
  EXPECT_EQ(LzhSfxStart(s.dos, "C:\\SFX.COM"), 1263);
  EXPECT_TRUE(IsComPath("c:\\work\\sfx.com"));
  EXPECT_FALSE(IsComPath("C:\\WORK\\SFX.EXE"));
  EXPECT_EQ(LzhSfxStart(s.dos, "C:\\SFX.EXE"), 1263);
  EXPECT_EQ(PakSfxStart(s.dos, "C:\\PAKSFX.EXE"), 8601);
  EXPECT_EQ(ZipSfxStart(s.dos, "C:\\PAKSFX.EXE"), std::nullopt);
  EXPECT_EQ(ZipSfxStart(s.dos, "C:\\A.ARC"), 0);  // no "MZ": taken as a plain ZIP at 0
  EXPECT_EQ(ZipSfxStart(s.dos, "C:\\MISSING.EXE"), std::nullopt);

  EXPECT_EQ(ArchiveKindOfEntry(s.session, "C:\\SFX.COM", "COM", true), LzhKind);
  EXPECT_EQ(ArchiveKindOfEntry(s.session, "C:\\SFX.EXE", "EXE", true), LzhKind);
  EXPECT_EQ(ArchiveKindOfEntry(s.session, "C:\\PAKSFX.EXE", "EXE", true), ArcKind);
  EXPECT_EQ(s.session.archive.Count(), 4);
  EXPECT_EQ(ArchiveKindOfEntry(s.session, "C:\\MISSING.ZIP", "ZIP", false), ZipKind);
  EXPECT_EQ(ArchiveKindOfEntry(s.session, "C:\\A.TXT", "TXT", false), std::nullopt);
  // Every file opened is closed; a ZIP by its extension is not even opened.
  EXPECT_EQ(s.dos.closes, static_cast<int>(s.dos.opens.size()) - 1);  // MISSING.EXE
}

TEST(ArchiveFiles, AFileThatCannotBeOpenedOrReadGivesNoMembers) {
  DosSession s;
  s.dos.files["C:\\A.ZIP"] = Fixture("plain.zip");
  ASSERT_EQ(ReadZipDirectory(s.session, "C:\\A.ZIP"), 4);
  EXPECT_EQ(ReadZipDirectory(s.session, "C:\\NONE.ZIP"), 0);
  EXPECT_EQ(s.session.archive.Count(), 0);
  EXPECT_EQ(s.session.archive.PackedTotal(), 0);
  EXPECT_EQ(ReadArchiveOfEntry(s.session, "C:\\NONE.ZIP", "ZIP", false).count, 0);
  // A read error in the middle of a walk ends it with what was read (the read-ahead block holds
  // the whole of this small file, so the error comes at the first read).
  s.dos.failReadsAfter = 0;
  EXPECT_EQ(ReadZipDirectory(s.session, "C:\\A.ZIP"), 0);
}

TEST(ArchiveFiles, ALargeArchiveIsReadInBlocksNotHeaderByHeader) {
  DosSession s;
  std::vector<ZipMember> members;
  for (int i = 0; i < 800; ++i)
    members.push_back({.name = "F" + std::to_string(i) + ".TXT", .data = Bytes(100, 'x')});
  s.dos.files["C:\\BIG.ZIP"] = BuildZip(members);
  s.session.archive.Allocate(800);
  ASSERT_EQ(ReadZipDirectory(s.session, "C:\\BIG.ZIP"), 800);
  EXPECT_EQ(s.session.archive.PackedTotal(), 80000);
  // 800 headers and names in about 110 KB of file: a handful of 64 KB blocks.
  EXPECT_LT(s.dos.reads, 10);
}

}  // namespace
}  // namespace pl::test
