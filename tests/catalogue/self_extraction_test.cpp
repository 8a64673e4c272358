// The recogniser of self-extracting DOS programs: which archive a program holds, the stand-in run
// that unpacks it (for Exec and plcmd alike), and Exec handing such a program to that run.
#include "formats/self_extraction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "archive_builders.h"
#include "support/test_host.h"

namespace pl::test {
namespace {

// Takes `a` by value, so the append changes only this copy and a temporary such as a stub can be
// passed straight in.
Bytes Concat(Bytes a, const Bytes& b) {
  Append(a, b);
  return a;
}

// The start also goes to BuildZip as its base, so the stored offsets count from the file's start,
// not the archive's. The LZH and PAK builders below need no such base.
Bytes ZipAt(size_t start) {
  return Concat(Stub(start), BuildZip({{"INSIDE.TXT", Text("inside")}}, static_cast<uint32_t>(start)));
}
Bytes LzhAt(size_t start) {
  return Concat(Stub(start), BuildLzh({{"INSIDE.TXT", Text("inside")}}));
}
Bytes PakAt(size_t start) {
  return Concat(Stub(start), BuildArc({{"INSIDE.TXT", Text("inside")}}));
}

// A program whose code holds "-lh5-" as a header would, with a checksum that is not right.
Bytes FalseLzhHeader(size_t length) {
  Bytes b = Stub(length);
  const Bytes bait = LzhHeader({.name = "BAIT.TXT", .data = Text("bait")});
  std::copy(bait.begin(), bait.end(), b.begin() + 500);
  b[501] ^= 0x5A;
  return b;
}

TEST(ArchiveInProgram, FindsTheArchiveWhereEachKindOfProgramPutsIt) {
  Bytes notAHeader = Stub(4000);
  notAHeader[2934] = 'P';
  notAHeader[2935] = 'K';  // "PK" but no local header after it
  struct Case {
    const char* what;
    Bytes bytes;
    bool com;
    ProgramArchive want;
  } cases[] = {
      {"ZIP program", ZipAt(2934), false, ProgramArchive::Zip},
      {"ZIP behind a stub of another size", ZipAt(5000), false, ProgramArchive::Zip},
      {"LZH .EXE", LzhAt(1870), false, ProgramArchive::Lzh},
      {"LZH .COM", LzhAt(1263), true, ProgramArchive::Lzh},
      {"LZH at a .COM offset in an .EXE: found by the search", LzhAt(1263), false, ProgramArchive::Lzh},
      {"LZH behind a stub of LHA 2.13's size", LzhAt(1636), false, ProgramArchive::Lzh},
      {"a false -lh5- in a plain program", FalseLzhHeader(9000), false, ProgramArchive::None},
      {"PAK program", PakAt(8601), false, ProgramArchive::Pak},
      {"a plain DOS program", Stub(9000), false, ProgramArchive::None},
      {"PK without a header", notAHeader, false, ProgramArchive::None},
      {"too short to hold anything", Stub(2), false, ProgramArchive::None},
  };
  for (const Case& c : cases) {
    MemorySource source(std::move(Bytes(c.bytes)));
    EXPECT_EQ(ArchiveInProgram(source, c.com), c.want) << c.what;
  }
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  // An output stream creates no directories, so the parents must exist first; ones already there
  // are left alone.
  std::filesystem::create_directories(path.parent_path());
  // The stream is a temporary that closes when the statement ends, so the bytes are written out
  // before a test reads the file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

class SelfExtractionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(host.Host("WORK/ZIPSFX.EXE"), ZipAt(2934));
    WriteBytes(host.Host("WORK/LZHSFX.COM"), LzhAt(1263));
    WriteBytes(host.Host("WORK/PAKSFX.EXE"), PakAt(8601));
    WriteBytes(host.Host("WORK/PLAIN.EXE"), Stub(9000));
    WriteBytes(host.Host("WORK/my self extractor.exe"), ZipAt(2934));
    host.MakeDir("OUT");
    // OUT must exist by now. It differs from WORK, so results show the program's directory apart
    // from the current one. A failure here keeps the test body from running.
    ASSERT_EQ(host.dos->ChangeDir("C:\\OUT"), 0);
  }
  std::optional<SelfExtraction> Find(std::string_view hostName, std::string_view params) {
    return FindSelfExtraction(*host.dos, host.Host("WORK/" + std::string(hostName)).string(), params);
  }
  TestHost host;
};

TEST_F(SelfExtractionRun, EachFamilysStandInUnpacksIntoTheCurrentDirectory) {
  struct Case {
    const char* file;
    const char* params;
    std::string program, line;
  } cases[] = {
      {"ZIPSFX.EXE", "", "C:\\BIN\\PKUNZIP.EXE", "C:\\WORK\\ZIPSFX.EXE C:\\OUT"},
      {"ZIPSFX.EXE", " -sPw", "C:\\BIN\\PKUNZIP.EXE", "-sPw C:\\WORK\\ZIPSFX.EXE C:\\OUT"},
      {"ZIPSFX.EXE", "/SPW", "C:\\BIN\\PKUNZIP.EXE", "-sPW C:\\WORK\\ZIPSFX.EXE C:\\OUT"},
      {"PAKSFX.EXE", " -sPw", "C:\\BIN\\PAK.EXE", "E /WP /GPw C:\\WORK\\PAKSFX.EXE C:\\OUT"},
      // LHARC archives take no password.
      {"LZHSFX.COM", " -sPw", "C:\\BIN\\LHARC.EXE", "x C:\\WORK\\LZHSFX.COM"},
      // A long Linux name reaches the stand-in as its DOS name.
      {"my self extractor.exe", "", "C:\\BIN\\PKUNZIP.EXE", "C:\\WORK\\MYSELF~1.EXE C:\\OUT"},
      // A password that would change the stand-in's line is left out; other words are not ours.
      {"ZIPSFX.EXE", " -sa|b D:\\ELSE -o", "C:\\BIN\\PKUNZIP.EXE", "C:\\WORK\\ZIPSFX.EXE C:\\OUT"},
  };
  for (const Case& c : cases) {
    auto run = Find(c.file, c.params);
    // Stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(run) << c.file;
    EXPECT_EQ(run->program, c.program) << c.file;
    EXPECT_EQ(run->params, c.line) << c.file << c.params;
  }
  // A program without an archive and a path without a file both give an empty result.
  EXPECT_FALSE(Find("PLAIN.EXE", ""));
  EXPECT_FALSE(FindSelfExtraction(*host.dos, "/nonexistent/X.EXE", ""));
}

TEST_F(SelfExtractionRun, ExecHandsTheProgramToTheStandInInTheCurrentDirectory) {
  // A recorder in the place of the PKUNZIP stand-in, beside the program.
  host.WriteFile("BIN/pkunzip",
                 "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"arg=[$a]\"; done; } > \"$(dirname \"$0\")/record.txt\"\n");
  // The script must be executable for Exec to start it.
  chmod(host.Host("BIN/pkunzip").c_str(), 0755);
  PosixExecOptions options;
  options.findSelfExtraction = [this](const std::string& hostPath, std::string_view params) {
    return FindSelfExtraction(*host.dos, hostPath, params);
  };
  auto exec = MakePosixExec(*host.dos, options);
  ASSERT_EQ(exec->Execute("C:\\WORK\\ZIPSFX.EXE", " -sPw"), 0);
  // The first line is the directory the script ran in, the host's OUT for C:\OUT. The brackets
  // mark where each argument ends, showing that the parameter line arrives split into three.
  EXPECT_EQ(host.ReadFile("BIN/record.txt"),
            host.Host("OUT").string() + "\narg=[-sPw]\narg=[C:\\WORK\\ZIPSFX.EXE]\narg=[C:\\OUT]\n");
}

}  // namespace
}  // namespace pl::test
