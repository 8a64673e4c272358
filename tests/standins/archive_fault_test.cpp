// Faults across the archiver families, with the backends run for real: a disk that fills up while a
// member is unpacked over an older file, a member whose data is damaged, a backend killed half way,
// an archive name that is a link leading nowhere, and two writers on one archive at once. Whatever
// happens, the user's old files stay byte for byte, nothing is left behind, the line names what
// failed, and a moved file is in the archive or still on disk, never neither.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "common/child_process.h"
#include "standins/pkzip_world.h"
#include "standins/small_mount.h"

namespace pl::test {
namespace {

const std::time_t kNew = LocalTime(2020, 1, 2, 10);
const std::time_t kOld = LocalTime(2000, 1, 1, 0);

std::string Noise(size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(gen());
  return out;
}

// One family: how its archive of C:\LEFT\M1.BIN is made in D:\OUT, and the line that unpacks it
// over D:\EXT (run in `cwd`).
struct Family {
  const char* name;
  const char* archive;  // the archive in the tree
  const char* pack;     // makes it
  const char* unpack;   // unpacks it into D:\EXT, replacing an older file
  const char* cwd;
  const char* backend;  // the Linux tool that unpacks
};

const Family kFamilies[] = {
    {"PKUNZIP -o", "D/OUT/X.ZIP", "PKZIP -a D:\\OUT\\X C:\\LEFT\\M1.BIN", "PKUNZIP -o D:\\OUT\\X.ZIP D:\\EXT",
     "C/LEFT", "unzip"},
    {"PKUNZIP -e -o", "D/OUT/X.ZIP", "PKZIP -a D:\\OUT\\X C:\\LEFT\\M1.BIN",
     "PKUNZIP -e -o D:\\OUT\\X.ZIP D:\\EXT", "C/LEFT", "unzip"},
    {"PKUNZIP -f", "D/OUT/X.ZIP", "PKZIP -a D:\\OUT\\X C:\\LEFT\\M1.BIN", "PKUNZIP -f D:\\OUT\\X.ZIP D:\\EXT",
     "C/LEFT", "unzip"},
    {"LHARC x /m /c", "D/OUT/X.LZH", "LHARC a /n D:\\OUT\\X C:\\LEFT\\M1.BIN", "LHARC x /m /c /n D:\\OUT\\X.LZH",
     "D/EXT", "lhasa"},
    {"ARCE /R", "D/OUT/X.ARC", "ARC a D:\\OUT\\X C:\\LEFT\\M1.BIN", "ARCE D:\\OUT\\X.ARC D:\\EXT /R", "C/LEFT",
     "arc"},
};

class ArchiveFault : public ::testing::TestWithParam<Family> {
 protected:
  void SetUp() override {
    w.tree.MakeDir("TMP");
    w.extraEnv.push_back("TMPDIR=" + w.tree.Path("TMP"));
  }

  // The archive of a new M1.BIN (`newBytes`), and the user's older, valuable M1.BIN in D:\EXT.
  void MakeArchiveAndOldFile(const std::string& newBytes) {
    const Family& f = GetParam();
    w.File("C/LEFT/M1.BIN", newBytes, kNew);
    ChildResult made = w.Run(f.pack);
    // A new archive takes the name as the host writes new names.
    std::vector<std::string> names = w.Names("D/OUT");
    ASSERT_EQ(names.size(), 1u) << made.err;
    archive = "D/OUT/" + names[0];
    w.File("D/EXT/M1.BIN", oldBytes, kOld);
  }

  // The old file is as it was, nothing else is in D:\EXT, and the line names M1.BIN.
  void ExpectOldFileKept(const ChildResult& r) {
    EXPECT_TRUE(w.tree.Read("D/EXT/M1.BIN") == oldBytes);
    EXPECT_EQ(w.Names("D/EXT"), std::vector<std::string>{"M1.BIN"});
    EXPECT_NE(r.err.find("M1.BIN"), std::string::npos);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(w.Names("TMP"), std::vector<std::string>{});
  }

  ZipWorld w;
  std::string archive;
  std::string oldBytes = Noise(300 * 1000, 1);
};

TEST_P(ArchiveFault, AFullDiskWhileUnpackingKeepsTheOlderFile) {
  const Family& f = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeArchiveAndOldFile(Noise(900 * 1000, 2)));
  {
    SmallMount disk(w.tree.Path("D/EXT"), "size=1m");
    if (disk.Mounted()) {
      w.File("D/EXT/M1.BIN", oldBytes, kOld);
      ChildResult r = w.Run(f.unpack, {}, f.cwd);
      SCOPED_TRACE(std::string(f.unpack) + "\n--- out:\n" + r.out + "--- err:\n" + r.err);
      ExpectOldFileKept(r);
    } else {
      std::cout << "[  NOTE    ] no small tmpfs can be mounted here; the full disk is RLIMIT_FSIZE only\n";
    }
  }
  // A limit on the size of the files the run may write.
  w.File("D/EXT/M1.BIN", oldBytes, kOld);
  rlimit old{}, limit{};
  getrlimit(RLIMIT_FSIZE, &old);
  limit = old;
  limit.rlim_cur = 500 * 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  ChildResult r = w.Run(f.unpack, {}, f.cwd);
  setrlimit(RLIMIT_FSIZE, &old);
  SCOPED_TRACE(std::string(f.unpack) + " (RLIMIT_FSIZE)\n--- out:\n" + r.out + "--- err:\n" + r.err);
  ExpectOldFileKept(r);
}

TEST_P(ArchiveFault, AMemberWithADamagedDataIsNotWritten) {
  const Family& f = GetParam();
  // Noise is stored as it is by every family: its bytes can be found in the archive and spoiled.
  std::string bytes = Noise(20000, 3);
  ASSERT_NO_FATAL_FAILURE(MakeArchiveAndOldFile(bytes));
  std::string spoiled = w.tree.Read(archive);
  size_t at = spoiled.find(bytes.substr(0, 64));
  ASSERT_NE(at, std::string::npos);
  for (size_t k = 0; k < 100; ++k) spoiled[at + 1000 + k * 7] ^= 0x5A;
  w.tree.Write(archive, spoiled);
  ChildResult r = w.Run(f.unpack, {}, f.cwd);
  SCOPED_TRACE(std::string(f.unpack) + "\n--- out:\n" + r.out + "--- err:\n" + r.err);
  ExpectOldFileKept(r);
}

TEST_P(ArchiveFault, ABackendKilledHalfWayWritesNothing) {
  const Family& f = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeArchiveAndOldFile(Noise(20000, 4)));
  // The backend writes half a file wherever it was started, under every name it might use, and
  // dies.
  w.tree.Script(std::string("FAKE/") + f.backend,
                "printf 'half a file' > M1.BIN; printf 'half a file' > m1.bin; kill -KILL $$\n");
  ChildResult r = w.Run(f.unpack, {}, f.cwd);
  SCOPED_TRACE(std::string(f.unpack) + "\n--- out:\n" + r.out + "--- err:\n" + r.err);
  EXPECT_TRUE(w.tree.Read("D/EXT/M1.BIN") == oldBytes);
  EXPECT_EQ(w.Names("D/EXT"), std::vector<std::string>{"M1.BIN"});
  EXPECT_NE(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, ArchiveFault, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// ---------------------------------------------------------------------------------------------
// An archive name that is a link leading nowhere, or round in a loop.

TEST(ArchiveLinks, ALinkThatLeadsNowhereIsRefusedAndNothingIsMadeBesideIt) {
  struct Case {
    const char* line;
    const char* link;
  } cases[] = {
      {"PKZIP -a D:\\OUT\\D C:\\LEFT\\A.TXT", "D.ZIP"},   {"PKZIP -m D:\\OUT\\D C:\\LEFT\\A.TXT", "D.ZIP"},
      {"LHARC a /n D:\\OUT\\D C:\\LEFT\\A.TXT", "D.LZH"}, {"ARC a D:\\OUT\\D C:\\LEFT\\A.TXT", "D.ARC"},
      {"PKPAK -a D:\\OUT\\D C:\\LEFT\\A.TXT", "D.ARC"},   {"PAK a D:\\OUT\\D.PAK C:\\LEFT\\A.TXT", "D.PAK"},
      {"ARCA D:\\OUT\\D C:\\LEFT\\A.TXT /D", "D.ARC"},
  };
  for (const Case& c : cases) {
    for (const char* target : {"NOWHERE", "SELF"}) {
      ZipWorld w;
      w.File("C/LEFT/A.TXT", "alpha\n", kNew);
      std::string link = w.tree.Path(std::string("D/OUT/") + c.link);
      ASSERT_EQ(symlink(std::string(target) == "SELF" ? link.c_str() : "NOWHERE", link.c_str()), 0);
      ChildResult r = w.Run(c.line);
      SCOPED_TRACE(std::string(c.line) + " -> " + target + "\n--- out:\n" + r.out + "--- err:\n" + r.err);
      EXPECT_NE(r.status, 0);
      EXPECT_NE(r.err.find("leads nowhere"), std::string::npos);
      EXPECT_EQ(w.Names("D/OUT"), std::vector<std::string>{c.link});
      EXPECT_EQ(w.tree.Read("C/LEFT/A.TXT"), "alpha\n");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Two writers on one archive.

// The archive's listing by the Debian tool, upper-cased: whether a name is in it is all we ask.
std::string Listing(const ZipWorld& w, const std::string& tool, std::vector<std::string> args) {
  ChildResult r = w.Tool(tool, args);
  std::string text = r.out;
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

TEST(ArchiveLock, TwoWritersMovingIntoOneArchiveLoseNoFile) {
  struct Case {
    const char* family;
    const char* archive;
    std::string (*list)(const ZipWorld&, const std::string&);
  } cases[] = {
      {"PKZIP -m", "D/OUT/X.ZIP",
       [](const ZipWorld& w, const std::string& a) { return Listing(w, "unzip", {"-Z1", w.tree.Path(a)}); }},
      {"LHARC m /n", "D/OUT/X.LZH",
       [](const ZipWorld& w, const std::string& a) { return Listing(w, "lhasa", {"l", w.tree.Path(a)}); }},
      {"ARC m", "D/OUT/X.ARC",
       [](const ZipWorld& w, const std::string& a) { return Listing(w, "arc", {"l", w.tree.Path(a)}); }},
  };
  for (const Case& c : cases) {
    for (int offsetMs : {0, 3, 10, 30}) {
      ZipWorld w;
      SCOPED_TRACE(std::string(c.family) + ", second writer " + std::to_string(offsetMs) + " ms later");
      const int kWriters = 3;
      for (int i = 1; i <= kWriters; ++i)
        w.File("C/LEFT/F" + std::to_string(i) + ".BIN", Noise(200 * 1000, 10 + i), kNew);
      std::vector<pid_t> pids;
      int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
      for (int i = 1; i <= kWriters; ++i) {
        tools::ChildStart start;
        start.program = PL_BIN_DIR "/plcmd";
        std::string line = std::string(c.family) + " D:\\OUT\\X C:\\LEFT\\F" + std::to_string(i) + ".BIN";
        start.argv = {start.program, "/C", line};
        start.env = w.Env();
        start.workDir = w.tree.Path("C/LEFT");
        start.stdinFd = devNull;
        pid_t pid;
        ASSERT_EQ(tools::StartChild(start, pid), 0);
        pids.push_back(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(offsetMs));
      }
      for (pid_t pid : pids) tools::WaitChild(pid);
      close(devNull);
      std::vector<std::string> made = w.Names("D/OUT");
      ASSERT_EQ(made.size(), 1u) << ::testing::PrintToString(made);
      std::string listing = c.list(w, "D/OUT/" + made[0]);
      for (int i = 1; i <= kWriters; ++i) {
        std::string name = "F" + std::to_string(i) + ".BIN";
        bool onDisk = w.tree.Exists("C/LEFT/" + name);
        bool archived = listing.find(name) != std::string::npos;
        EXPECT_TRUE(onDisk || archived) << name << " is gone\n" << listing;
      }
    }
  }
}

}  // namespace
}  // namespace pl::test

namespace pl::test {
namespace {

// ---------------------------------------------------------------------------------------------
// PKZIPFIX keeps only what tests good, and names what it could not save.

TEST(ArchiveMend, AMemberCutByTheDamageIsNamedAndLeftOutOfTheMendedCopy) {
  ZipWorld w;
  w.File("SEED/A.BIN", Noise(5000, 20), kNew);
  w.File("SEED/B.BIN", Noise(5000, 21), kNew);
  ChildResult zipped = RunChild("/usr/bin/zip", {"-q", "-0", w.tree.Path("SEED/X.ZIP"), "A.BIN", "B.BIN"},
                                {"PATH=/usr/bin:/bin"}, w.tree.Path("SEED"));
  ASSERT_EQ(zipped.status, 0) << zipped.err;
  std::string whole = w.tree.Read("SEED/X.ZIP");
  size_t second = whole.find("B.BIN");
  ASSERT_NE(second, std::string::npos);
  w.tree.Write("C/LEFT/BAD.ZIP", whole.substr(0, second + 5 + 2000));  // B.BIN's data cut
  ChildResult r = w.Run("PKZIPFIX C:\\LEFT\\BAD.ZIP");
  SCOPED_TRACE(r.err);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("PKZIPFIX: B.BIN could not be saved: it is damaged; it is not in the mended copy.\n"),
            std::string::npos);
  EXPECT_EQ(w.StoredNames("C/LEFT/pkfixed.zip"), std::vector<std::string>{"A.BIN"});
  EXPECT_EQ(w.UnzipTest("C/LEFT/pkfixed.zip"), 0);
}

// ---------------------------------------------------------------------------------------------
// What a killed run left is swept by the next run in that directory; a living run's is not.

TEST(ArchiveLeftovers, TheNextRunRemovesWhatAKilledRunLeft) {
  ZipWorld w;
  w.File("C/LEFT/A.TXT", "alpha\n", kNew);
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  tools::WaitChild(gone);
  std::string dead = ".pl44-" + std::to_string(gone) + "-new-abcdef";
  std::string living = ".pl44-" + std::to_string(getpid()) + "-new-abcdef";
  w.tree.Write("D/OUT/" + dead + "/X.ZIP", std::string(1000, 'x'));
  w.tree.Write("D/OUT/" + living + "/X.ZIP", std::string(1000, 'x'));
  ChildResult r = w.Run("PKZIP -a D:\\OUT\\X C:\\LEFT\\A.TXT");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(w.tree.Exists("D/OUT/" + dead));
  EXPECT_TRUE(w.tree.Exists("D/OUT/" + living));
}

}  // namespace
}  // namespace pl::test

namespace pl::test {
namespace {

// A ZIP cut in half gives the members before the cut, as the archive window lists them; the member
// the cut went through is named and not written.
TEST(ArchiveDamage, AZipCutInHalfGivesTheMembersBeforeTheCut) {
  ZipWorld w;
  std::vector<std::string> names;
  for (int i = 1; i <= 6; ++i) {
    names.push_back("F" + std::to_string(i) + ".BIN");
    w.File("SEED/" + names.back(), Noise(20000, 30 + i), kNew);
  }
  std::vector<std::string> args = {"-q", "-0", w.tree.Path("SEED/X.ZIP")};
  args.insert(args.end(), names.begin(), names.end());
  ASSERT_EQ(RunChild("/usr/bin/zip", args, {"PATH=/usr/bin:/bin"}, w.tree.Path("SEED")).status, 0);
  std::string whole = w.tree.Read("SEED/X.ZIP");
  size_t third = whole.find("F3.BIN");
  w.tree.Write("C/LEFT/HALF.ZIP", whole.substr(0, third + 6 + 10000));  // F3.BIN's data cut
  ChildResult r = w.Run("PKUNZIP -o C:\\LEFT\\HALF.ZIP D:\\EXT");
  SCOPED_TRACE(r.out + r.err);
  EXPECT_NE(r.err.find("PKUNZIP: C:\\LEFT\\HALF.ZIP is damaged; the members before the damage are read.\n"),
            std::string::npos);
  EXPECT_NE(r.err.find("F3.BIN: not extracted"), std::string::npos);
  EXPECT_EQ(w.Names("D/EXT"), (std::vector<std::string>{"F1.BIN", "F2.BIN"}));
  EXPECT_TRUE(w.tree.Read("D/EXT/F2.BIN") == w.tree.Read("SEED/F2.BIN"));
  EXPECT_NE(r.status, 0);
}

}  // namespace
}  // namespace pl::test

namespace pl::test {
namespace {

// An archive named without a directory, in a directory that cannot be written: the line names the
// directory as the user knows it.
TEST(ArchiveMessages, AReadOnlyCurrentDirectoryIsNamed) {
  for (const char* line : {"LHARC a /n X A.TXT", "PKZIP -a X A.TXT", "ARC a X A.TXT"}) {
    ZipWorld w;
    w.File("C/LEFT/A.TXT", "alpha\n", kNew);
    SmallMount disk(w.tree.Path("C/LEFT"), "size=1m");
    if (!disk.Mounted()) GTEST_SKIP() << "no file system can be mounted read-only here";
    w.File("C/LEFT/A.TXT", "alpha\n", kNew);
    ASSERT_TRUE(disk.MakeReadOnly());
    ChildResult r = w.Run(line);
    EXPECT_NE(r.err.find("cannot write in C:\\LEFT (Read-only file system); nothing was changed."), std::string::npos)
        << line << "\n" << r.err;
  }
}

}  // namespace
}  // namespace pl::test
