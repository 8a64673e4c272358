// The PKZIP family's stand-ins when things go wrong: a backend killed half way or stopped at its time
// bound, a full disk, a read-only directory, an unknown switch, members whose names climb out of the
// directory extracted into. Whatever happens, the old archive stays byte for byte as it was and every
// source file stays in place.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>

#include "common/child_process.h"
#include "standins/pkzip_world.h"
#include "standins/small_mount.h"

namespace pl::test {
namespace {

const std::time_t kTime = LocalTime(2020, 1, 2, 10);
const std::time_t kOldTime = LocalTime(2000, 1, 1, 0);

// Bytes that do not compress.
std::string Noise(size_t size) {
  std::mt19937 gen(44);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(gen());
  return out;
}

class PkzipFault : public ::testing::Test {
 protected:
  void SetUp() override {
    w.tree.MakeDir("TMP");
    w.extraEnv.push_back("TMPDIR=" + w.tree.Path("TMP"));
    w.File("C/LEFT/A.TXT", "alpha\n", kTime);
    w.File("C/LEFT/BIG.DAT", Noise(400 * 1024), kTime);
    w.File("SEED/A.TXT", "old alpha\n", kOldTime);
    w.File("SEED/OLD.TXT", "old file\n", kOldTime);
    ChildResult r = RunChild("/usr/bin/zip", {"-q", "-X", w.tree.Path("D/OUT/X.ZIP"), "A.TXT", "OLD.TXT"},
                             {"PATH=/usr/bin:/bin"}, w.tree.Path("SEED"));
    ASSERT_EQ(r.status, 0) << r.err;
    oldX = w.tree.Read("D/OUT/X.ZIP");
  }

  // Runs the line and checks that nothing was changed: the archive as it was, no new archive, the
  // sources in place, no temporary left behind, and one line saying so.
  void ExpectNothingChanged(const std::string& line, const std::string& input = {}) {
    ChildResult r = w.Run(line, input);
    SCOPED_TRACE(line + "\n--- out:\n" + r.out + "--- err:\n" + r.err);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("; nothing was changed.\n"), std::string::npos);
    EXPECT_EQ(w.tree.Read(outDir + "/X.ZIP"), oldX);
    EXPECT_EQ(w.Names(outDir), std::vector<std::string>{"X.ZIP"});
    EXPECT_EQ(w.tree.Read("C/LEFT/A.TXT"), "alpha\n");
    EXPECT_TRUE(w.tree.Exists("C/LEFT/BIG.DAT"));
    EXPECT_EQ(w.Names("TMP"), std::vector<std::string>{});
  }

  // The changing command lines, each with the response file it needs; those that make the archive
  // larger, for a disk that cannot take the growth.
  void ExpectEveryChangeRefused(bool shrinkingToo = true) {
    ExpectNothingChanged("PKZIP -a  -o D:\\OUT\\X " + w.List({"A.TXT", "BIG.DAT"}));
    ExpectNothingChanged("PKZIP -m  -o D:\\OUT\\X " + w.List({"A.TXT", "BIG.DAT"}));
    ExpectNothingChanged("PKZIP -u D:\\OUT\\X.ZIP C:\\LEFT\\BIG.DAT");
    if (shrinkingToo) ExpectNothingChanged("PKZIP -d D:\\OUT\\X.ZIP " + w.List({"OLD.TXT"}));
  }

  ZipWorld w;
  std::string oldX;
  std::string outDir = "D/OUT";
};

TEST_F(PkzipFault, ABackendKilledHalfWayChangesNothing) {
  // A zip that writes part of its archive and kills itself.
  w.tree.Script("FAKE/zip",
                "for a in \"$@\"; do case \"$a\" in *.ZIP|*.zip) out=\"$a\";; esac; done\n"
                "printf 'PK\\003\\004 half an archive' > \"$out\"\nkill -KILL $$\n");
  ExpectEveryChangeRefused();
  ExpectNothingChanged("PKZIP -a  -o D:\\OUT\\NEW " + w.List({"A.TXT"}));
  // The same for zipnote, which writes the comments.
  std::filesystem::remove(w.tree.Path("FAKE/zip"));
  w.tree.Script("FAKE/zipnote", "printf 'PK\\003\\004 half' > \"$2\"\nkill -KILL $$\n");
  ExpectNothingChanged("PKZIP -c D:\\OUT\\X.ZIP", "a comment\n");
}

// An unzip that says it is done and wrote nothing: the member is named as not written, not as
// damaged, and the file there stays.
TEST_F(PkzipFault, AMemberUnzipDidNotWriteIsSaidSo) {
  w.File("D/EXT/A.TXT", "mine\n", kOldTime);
  w.tree.Script("FAKE/unzip", "exit 0\n");
  const ChildResult r = w.Run("PKUNZIP -o D:\\OUT\\X.ZIP " + w.List({"A.TXT"}) + " D:\\EXT");
  EXPECT_NE(r.err.find("PKUNZIP: D:\\EXT\\A.TXT: not extracted, unzip did not write it; the file there is kept.\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("size or CRC"), std::string::npos) << r.err;
  EXPECT_EQ(w.tree.Read("D/EXT/A.TXT"), "mine\n");
}

TEST_F(PkzipFault, ABackendStoppedAtItsTimeBoundChangesNothing) {
  w.tree.Script("FAKE/zip",
                "for a in \"$@\"; do case \"$a\" in *.ZIP|*.zip) out=\"$a\";; esac; done\n"
                "printf 'PK\\003\\004 half an archive' > \"$out\"\nexec sleep 60\n");
  w.extraEnv.push_back("PL44_STANDIN_SECONDS=1");
  ChildResult r = w.Run("PKZIP -m  -o D:\\OUT\\X " + w.List({"A.TXT"}));
  EXPECT_NE(r.err.find("did not finish within 1 seconds; nothing was changed.\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(w.tree.Read("D/OUT/X.ZIP"), oldX);
  EXPECT_EQ(w.tree.Read("C/LEFT/A.TXT"), "alpha\n");
  EXPECT_EQ(w.Names("D/OUT"), std::vector<std::string>{"X.ZIP"});
}

TEST_F(PkzipFault, AnArchiveThatFailsItsTestTakesNoPlaceAndMovesNothing) {
  // zip succeeds, but a byte of the first member's data is spoiled afterwards.
  w.tree.Script("FAKE/zip",
                "/usr/bin/zip \"$@\"; rc=$?\n"
                "for a in \"$@\"; do case \"$a\" in *.ZIP|*.zip) out=\"$a\";; esac; done\n"
                "printf 'X' | dd of=\"$out\" bs=1 seek=40 conv=notrunc 2>/dev/null\nexit $rc\n");
  ExpectNothingChanged("PKZIP -m  -o D:\\OUT\\X " + w.List({"A.TXT"}));
  ChildResult r = w.Run("PKZIP -m  -o D:\\OUT\\X " + w.List({"A.TXT"}));
  EXPECT_NE(r.err.find("PKZIP: the new archive fails its test; nothing was changed.\n"),
            std::string::npos)
      << r.err;
}

TEST_F(PkzipFault, CtrlCWhileCommentsAreAskedForChangesNothing) {
  // The stand-in itself, its input a pipe that stays open: it waits at the first question.
  std::string list = w.List({"A.TXT"});
  int in[2], err[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
  tools::ChildStart start;
  start.program = PL_BIN_DIR "/pkzip";
  start.argv = {start.program, "-a", "-o", "-c", "D:\\OUT\\X", list};
  start.env = w.Env();
  start.stdinFd = in[0];
  start.stderrFd = err[1];
  start.workDir = w.tree.Path("C/LEFT");
  pid_t pid;
  ASSERT_EQ(tools::StartChild(start, pid), 0);
  close(in[0]);
  close(err[1]);
  std::string said;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (said.find("Comment for A.TXT: ") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd p{err[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char part[512];
      ssize_t n = read(err[0], part, sizeof part);
      if (n <= 0) break;
      said.append(part, static_cast<size_t>(n));
    }
  }
  ASSERT_NE(said.find("Comment for A.TXT: "), std::string::npos) << said;
  // Meanwhile the archive's temporary copy waits beside it.
  EXPECT_EQ(w.Names("D/OUT").size(), 2u);
  kill(pid, SIGINT);
  char buf[512];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
  int status = tools::WaitChild(pid);
  close(in[1]);
  close(err[0]);
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("PKZIP: stopped while the comments were asked for; nothing was changed.\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(w.tree.Read("D/OUT/X.ZIP"), oldX);
  EXPECT_EQ(w.Names("D/OUT"), std::vector<std::string>{"X.ZIP"});
  EXPECT_EQ(w.Names("TMP"), std::vector<std::string>{});
}

TEST_F(PkzipFault, AFullDiskChangesNothing) {
  // A disk that the old archive fits on but the new one does not.
  {
    SmallMount disk(w.tree.Path("D/OUT"), "size=96k");
    if (disk.Mounted()) {
      w.tree.Write("D/OUT/X.ZIP", oldX);
      ExpectEveryChangeRefused(false);
    } else {
      std::cout << "[  NOTE    ] no small tmpfs can be mounted here; the full disk is RLIMIT_FSIZE only\n";
    }
  }
  // A limit on the size of the files the run may write.
  w.tree.Write("D/OUT/X.ZIP", oldX);
  rlimit old{}, limit{};
  getrlimit(RLIMIT_FSIZE, &old);
  limit = old;
  limit.rlim_cur = 96 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  ExpectEveryChangeRefused(false);
  setrlimit(RLIMIT_FSIZE, &old);
}

TEST_F(PkzipFault, AReadOnlyDirectoryChangesNothing) {
  std::optional<SmallMount> disk;
  if (geteuid() == 0) {
    // Root writes whatever the modes say: a file system mounted read-only stops it.
    disk.emplace(w.tree.Path("D/OUT"), "size=1m");
    if (!disk->Mounted()) GTEST_SKIP() << "root, and no file system can be mounted read-only here";
    w.tree.Write("D/OUT/X.ZIP", oldX);
    ASSERT_TRUE(disk->MakeReadOnly());
  } else {
    chmod(w.tree.Path("D/OUT").c_str(), 0555);
  }
  ExpectEveryChangeRefused();
  chmod(w.tree.Path("D/OUT").c_str(), 0755);
}

// A ZIP member's name holds "/" between its folders, and every reader (this one's PKUNZIP too) takes
// a backslash for one as well: a file whose Linux name holds one would not come back as it went in.
TEST_F(PkzipFault, AFileNameWithABackslashIsRefused) {
  w.File("C/LEFT/back\\slash.txt", "bs\n", kTime);
  for (const char* command : {"-a", "-m"}) {
    ExpectNothingChanged(std::string("PKZIP ") + command + " -o D:\\OUT\\X " + w.List({"A.TXT", "BACK_S~1.TXT"}));
    EXPECT_TRUE(w.tree.Exists("C/LEFT/back\\slash.txt"));
  }
  const ChildResult r = w.Run("PKZIP -a D:\\OUT\\X " + w.List({"BACK_S~1.TXT"}));
  EXPECT_NE(r.err.find("back\\slash.txt cannot be stored as a member name"), std::string::npos) << r.err;
}

// An update or a move with update (as a conversion packs) into an archive that is not there yet
// makes it as an add does, without zip's warning about its own scratch copy, a path of no drive.
TEST_F(PkzipFault, AnUpdateThatMakesANewArchiveSaysNoWarning) {
  for (const char* command : {"-u", "-mu"}) {
    SCOPED_TRACE(command);
    const ChildResult r = w.Run(std::string("PKZIP ") + command + " D:\\OUT\\NEW.ZIP C:\\LEFT\\A.TXT");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
    EXPECT_EQ(w.StoredNames("D/OUT/new.zip"), std::vector<std::string>{"A.TXT"});  // a new name, in small letters
    std::filesystem::remove(w.tree.Path("D/OUT/new.zip"));
    w.File("C/LEFT/A.TXT", "alpha\n", kTime);
  }
}

// A file name may hold a line end: the line that names it stays one line, the end shown as ^J.
TEST_F(PkzipFault, ANameWithALineEndIsSaidOnOneLine) {
  w.File("C/LEFT/new\nline.txt", "nl\n", kTime);
  ExpectNothingChanged("PKZIP -a -o D:\\OUT\\X " + w.List({"A.TXT", "NEW_LI~1.TXT"}));
  const ChildResult r = w.Run("PKZIP -a -o D:\\OUT\\X " + w.List({"NEW_LI~1.TXT"}));
  EXPECT_EQ(r.err, "PKZIP: new^Jline.txt cannot be stored as a member name; nothing was changed.\n");
}

// An archive another zip made may hold such a name: it is the file SLASH.TXT in the folder BACK,
// as the archive window shows it, and comes out as that file, picked by its name or with the rest.
TEST_F(PkzipFault, AMemberWhoseNameHoldsABackslashIsExtractedUnderItsFilePart) {
  w.File("SEED/back\\slash.txt", "bs\n", kOldTime);
  ChildResult z = RunChild("/usr/bin/zip", {"-q", "-X", w.tree.Path("D/OUT/X.ZIP"), "back\\slash.txt"},
                           {"PATH=/usr/bin:/bin"}, w.tree.Path("SEED"));
  ASSERT_EQ(z.status, 0) << z.err;
  for (const std::string& line : {"PKUNZIP -o D:\\OUT\\X.ZIP " + w.List({"SLASH.TXT"}) + " D:\\EXT",
                                 std::string("PKUNZIP -o D:\\OUT\\X.ZIP D:\\EXT")}) {
    SCOPED_TRACE(line);
    std::filesystem::remove(w.tree.Path("D/EXT/slash.txt"));
    const ChildResult r = w.Run(line);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("not extracted"), std::string::npos) << r.err;
    EXPECT_EQ(w.tree.Read("D/EXT/slash.txt"), "bs\n");
    EXPECT_FALSE(w.tree.Exists("D/EXT/back\\slash.txt"));
  }
}

TEST_F(PkzipFault, AnUnknownSwitchChangesNothing) {
  ChildResult r = w.Run("PKZIP -a -q -o D:\\OUT\\X " + w.List({"A.TXT"}));
  EXPECT_EQ(r.err, "PKZIP: unknown switch -q; nothing was changed.\n");
  EXPECT_EQ(r.status, 1);
  ExpectNothingChanged("PKZIP -m -Y D:\\OUT\\X " + w.List({"A.TXT"}));
  ExpectNothingChanged("PKZIP -a -t1231 D:\\OUT\\X " + w.List({"A.TXT"}));
  r = w.Run("PKUNZIP -en -x D:\\OUT\\X.ZIP D:\\EXT");
  EXPECT_EQ(r.err, "PKUNZIP: unknown switch -x; nothing was changed.\n");
  EXPECT_EQ(w.Names("D/EXT"), std::vector<std::string>{});
  r = w.Run("PKZIPFIX -y D:\\OUT\\X.ZIP");
  EXPECT_EQ(r.err, "PKZIPFIX: unknown switch -y; nothing was changed.\n");
  EXPECT_EQ(w.Names("C/LEFT"), (std::vector<std::string>{"A.TXT", "BIG.DAT"}));
}

TEST_F(PkzipFault, AnEmptyListAsksForNothing) {
  // Not for the whole directory or every member, as no names at all would.
  ExpectNothingChanged("PKZIP -m  -o D:\\OUT\\X " + w.List({}));
  ExpectNothingChanged("PKZIP -d D:\\OUT\\X.ZIP " + w.List({}));
  ExpectNothingChanged("PKUNZIP -d D:\\OUT\\X.ZIP " + w.List({}) + " D:\\EXT");
  ChildResult r = w.Run("PKUNZIP -en D:\\OUT\\X.ZIP " + w.List({}) + " D:\\EXT");
  EXPECT_EQ(r.err, "PKUNZIP: the list of names is empty; nothing was changed.\n");
  EXPECT_EQ(w.Names("D/EXT"), std::vector<std::string>{});
}

TEST_F(PkzipFault, ADeleteTakesExactlyTheMemberANameAnswersTo) {
  // SUB/A.TXT comes after A.TXT: it answers to A~1.TXT, as the archive window shows it.
  w.File("SEED/SUB/A.TXT", "another A\n", kOldTime);
  ChildResult z = RunChild("/usr/bin/zip", {"-q", "-X", "-D", w.tree.Path("D/OUT/X.ZIP"), "SUB/A.TXT"},
                           {"PATH=/usr/bin:/bin"}, w.tree.Path("SEED"));
  ASSERT_EQ(z.status, 0);
  std::vector<std::string> before = w.StoredNames("D/OUT/X.ZIP");
  ASSERT_NE(std::find(before.begin(), before.end(), "A.TXT"), before.end());
  ChildResult r = w.Run("PKZIP -d D:\\OUT\\X.ZIP " + w.List({"A~1.TXT"}));
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> after = w.StoredNames("D/OUT/X.ZIP");
  before.erase(std::find(before.begin(), before.end(), "SUB/A.TXT"));
  EXPECT_EQ(after, before);
}

// Members that climb out of the directory they are extracted into, made with zip and renamed by
// zipnote: relative climbs with either separator, an absolute path, and a link with a member behind it.
class ClimbingMembers : public PkzipFault {
 protected:
  void SetUp() override {
    PkzipFault::SetUp();
    w.tree.MakeDir("OUTSIDE");
    for (const char* name : {"ok.txt", "x1", "x2", "x3"}) w.File(std::string("SEED/") + name, name, kOldTime);
    ASSERT_EQ(symlink(w.tree.Path("OUTSIDE").c_str(), w.tree.Path("SEED/LINK").c_str()), 0);
    w.File("SEED/REAL/EVIL.TXT", "evil", kOldTime);
    std::string zip = w.tree.Path("D/OUT/Z.ZIP");
    std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
    ASSERT_EQ(
        RunChild("/usr/bin/zip", {"-q", zip, "ok.txt", "x1", "x2", "x3"}, env, w.tree.Path("SEED")).status,
        0);
    ASSERT_EQ(RunChild("/usr/bin/zip", {"-q", "-y", zip, "LINK"}, env, w.tree.Path("SEED")).status, 0);
    ASSERT_EQ(RunChild("/usr/bin/zip", {"-q", zip, "REAL/EVIL.TXT"}, env, w.tree.Path("SEED")).status, 0);
    absolute = w.tree.Path("ABS/x2");
    std::string renames = "@ x1\n@=../../x1\n@ (comment above this line)\n@ x2\n@=" + absolute +
                          "\n@ (comment above this line)\n@ x3\n@=..\\..\\x3\n@ (comment above this line)\n"
                          "@ REAL/EVIL.TXT\n@=LINK/EVIL.TXT\n@ (comment above this line)\n";
    ASSERT_EQ(RunChild("/usr/bin/zipnote", {"-w", zip}, env, w.tree.root, renames).status, 0);
  }
  void ExpectNothingOutside() {
    EXPECT_FALSE(w.tree.Exists("x1"));
    EXPECT_FALSE(w.tree.Exists("D/x1"));
    EXPECT_FALSE(w.tree.Exists("ABS"));
    EXPECT_EQ(w.Names("OUTSIDE"), std::vector<std::string>{});
    EXPECT_EQ(w.Names("D"), (std::vector<std::string>{"EXT", "OUT"}));
  }
  std::string absolute;
};

TEST_F(ClimbingMembers, AreRefusedWithAMessage) {
  for (std::string line : {"PKUNZIP -o -d D:\\OUT\\Z.ZIP D:\\EXT", "PKUNZIP -en D:\\OUT\\Z.ZIP D:\\EXT"}) {
    ChildResult r = w.Run(line);
    SCOPED_TRACE(line + "\n--- out:\n" + r.out + "--- err:\n" + r.err);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find("PKUNZIP: the member ../../x1 climbs out of its directory with ..; it is left alone.\n"),
        std::string::npos);
    EXPECT_NE(r.err.find("PKUNZIP: the member " + absolute + " is an absolute path; it is left alone.\n"),
              std::string::npos);
    EXPECT_NE(
        r.err.find("PKUNZIP: the member ..\\..\\x3 climbs out of its directory with ..; it is left alone.\n"),
        std::string::npos);
    EXPECT_NE(r.err.find("PKUNZIP: the member LINK is a symbolic link; it is left alone.\n"),
              std::string::npos);
    EXPECT_EQ(w.tree.Read("D/EXT/ok.txt"), "ok.txt");
    ExpectNothingOutside();
  }
  // The member of the same name as a link the target already holds is not written through it.
  std::filesystem::remove_all(w.tree.Path("D/EXT"));
  w.tree.MakeDir("D/EXT");
  ASSERT_EQ(symlink(w.tree.Path("OUTSIDE").c_str(), w.tree.Path("D/EXT/LINK").c_str()), 0);
  ChildResult r = w.Run("PKUNZIP -o -d D:\\OUT\\Z.ZIP D:\\EXT");
  EXPECT_NE(r.err.find("PKUNZIP: D:\\EXT\\LINK is a link; the member LINK/EVIL.TXT is left alone.\n"),
            std::string::npos)
      << r.err;
  ExpectNothingOutside();
}

}  // namespace
}  // namespace pl::test
