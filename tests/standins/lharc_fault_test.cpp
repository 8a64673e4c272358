// The LHARC stand-in when things go wrong: a run stopped half way, a full disk, a read-only target,
// members named to climb out of the target, switches it does not know, the self-extracting program
// it cannot make; and the self-extracting programs it reads and rewrites.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "catalogue/archive_builders.h"
#include "formats/checksums.h"
#include "lzh/lh5_codec.h"
#include "standins/lharc_test_support.h"

namespace pl::test {
namespace {

using namespace std::chrono_literals;

// What a run must leave as it found: the archive's bytes, and the files named.
struct Untouched {
  // Paths here and in `files` are relative to the tree, so the same text serves for reading and
  // for the failure messages.
  std::string archive;
  Bytes archiveBytes;
  // Each file's path with the whole of its content, since an equal size or date would not prove
  // that it is unchanged.
  std::vector<std::pair<std::string, Bytes>> files;
};

class LharcFaults : public LharcTest {
 public:
  // Reads everything at once, so it has to be called after the test's files are in place and
  // before the run.
  Untouched Note(const std::string& archive, const std::vector<std::string>& files) {
    Untouched u{archive, ReadBytes(tree.Path(archive)), {}};
    for (const auto& f : files) u.files.emplace_back(f, ReadBytes(tree.Path(f)));
    return u;
  }
  void ExpectAsItWas(const Untouched& u) {
    // The comparison is made inside EXPECT_TRUE so that a difference prints the name and not
    // megabytes of bytes.
    EXPECT_TRUE(ReadBytes(tree.Path(u.archive)) == u.archiveBytes) << u.archive << " changed";
    for (const auto& [f, bytes] : u.files) {
      // A missing file ends this function at once; reading it would only add a second, misleading
      // failure.
      ASSERT_TRUE(tree.Exists(f)) << f << " was lost";
      EXPECT_TRUE(ReadBytes(tree.Path(f)) == bytes) << f << " changed";
    }
  }
  void ExpectNothingLeftBehind(const std::string& dir) {
    // `rfind` with position 0 looks only at the start of the name, so 0 means that it begins with
    // .pl44.
    for (const auto& name : DirNames(dir)) EXPECT_NE(name.rfind(".pl44", 0), 0u) << "left behind: " << name;
  }

  // plcmd running `line` in a process group of its own; its messages go to the tree's ERR.TXT.
  pid_t Start(const std::string& line, const std::string& cwd) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, tree.Path("ERR.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The change of directory happens in the child alone; the test's own current directory stays.
    posix_spawn_file_actions_addchdir_np(&fa, tree.Path(cwd).c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group whose number is its pid. A signal to -pid
    // then reaches plcmd and what it started, but not the test.
    posix_spawnattr_setpgroup(&attr, 0);
    // These strings must live until the spawn returns, because argv and envp only point into them.
    std::vector<std::string> args = {PL_BIN_DIR "/plcmd", "/C", line}, env = Env();
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    // posix_spawn takes no counts, so both lists need a null pointer at their end.
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    // The caller owns the child and has to wait for it; -1 means that none was started.
    return rc == 0 ? pid : -1;
  }

  // True once `done` holds, checked until the deadline.
  static bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      // The condition is tried before the clock is looked at, so it gets at least one try whatever
      // the limit.
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  // The temporary of a rewrite of D:\OUT\OLD.LZH exists.
  bool RewriteUnderWay() {
    // The rewrite builds the new archive under its final name in a .pl44- directory beside the old
    // one, so finding that file there means writing has begun and the old archive has not been
    // replaced by it yet.
    for (const auto& name : DirNames("D/OUT"))
      if (name.rfind(".pl44-", 0) == 0 && tree.Exists("D/OUT/" + name + "/OLD.LZH")) return true;
    return false;
  }

  // The stand-in's line, as it runs without the privilege to write where the owner may not: root
  // gives it up for the run (setpriv); nothing when it cannot.
  std::optional<std::vector<std::string>> WithoutOverride(const std::string& line) {
    std::vector<std::string> run = {PL_BIN_DIR "/plcmd", "/C", line};
    // An ordinary user is already bound by the permission bits, so the line runs as it is.
    if (geteuid() != 0) return run;
    if (!std::filesystem::exists("/usr/bin/setpriv")) return std::nullopt;
    // Root passes over permission bits through these two capabilities. Taken out of the bounding
    // set, they are not regained when plcmd is executed, and a mode such as 0555 then holds for
    // root too.
    run.insert(run.begin(), {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search"});
    return run;
  }
  ChildResult RunArgs(const std::vector<std::string>& run, const std::string& cwd) {
    return RunChild(run[0], std::vector<std::string>(run.begin() + 1, run.end()), Env(), tree.Path(cwd), {},
                    120);
  }
};

TEST_F(LharcFaults, ARunStoppedHalfWayLeavesTheArchiveAndTheFiles) {
  // Four megabytes of random bytes hardly shrink, which keeps the rewrite busy long enough to be
  // caught at work.
  contents["big"] = RandomBytes(4 << 20, 11);
  for (int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    Put("C/LEFT/BIG.BIN", "big", kDate1996);
    const Untouched before = Note("D/OUT/OLD.LZH", {"C/LEFT/BIG.BIN", "C/LEFT/A.TXT"});
    // The move command puts both sides at risk: it rewrites the archive and afterwards deletes the
    // files it packed.
    const pid_t pid = Start("LHARC m /n /a D:\\OUT\\OLD A.TXT BIG.BIN", "C/LEFT");
    ASSERT_GT(pid, 0);
    // Stopped while it writes the new archive (the temporary is there; the big file takes a while).
    const bool underWay = WaitFor([&] { return RewriteUnderWay(); });
    // Sent before the result of the wait is checked, so that a failed test does not leave the
    // group running.
    kill(-pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(underWay) << "the rewrite never began: " << tree.Read("ERR.TXT");
    // waitpid only collects plcmd. Signal 0 sends nothing but tells whether the group still has a
    // member, so the files are looked at only when no process can change them any more.
    ASSERT_TRUE(WaitFor([&] { return kill(-pid, 0) != 0; })) << "the stand-in did not stop";
    ExpectAsItWas(before);
    // A stopping signal takes the temporary with it; only SIGKILL cannot.
    if (sig != SIGKILL) ExpectNothingLeftBehind("D/OUT");
    // A directory left by one round would make RewriteUnderWay true at once in the next, before
    // its rewrite had begun.
    std::error_code ec;
    for (const auto& name : DirNames("D/OUT"))
      if (name.rfind(".pl44-", 0) == 0) std::filesystem::remove_all(tree.Path("D/OUT/" + name), ec);
  }
}

TEST_F(LharcFaults, AnExtractionOutOfTimeLeavesTheTargetAsItWas) {
  // An lhasa that writes part of a file and then hangs.
  tree.Script("FAKE/lhasa", "echo partial > a.txt\nexec sleep 60\n");
  // The file here and the one the script writes differ only in the case of their names, so a
  // partial a.txt reaching the target would either replace it or stand beside it.
  Put("D/OUT/A.TXT", "B", kDate1990);
  const Untouched before = Note("C/LEFT/X.LZH", {"D/OUT/A.TXT"});
  // The limit of one second comes from the environment and cuts the script's sleep of 60 seconds
  // short.
  const ChildResult r = Run("LHARC x /m /c /n C:\\LEFT\\X.LZH", "D/OUT", {}, {"PL44_STANDIN_SECONDS=1"});
  EXPECT_NE(r.err.find("did not finish within 1 seconds; nothing was changed."), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 1);
  ExpectAsItWas(before);
  // No a.txt and no scratch directory: the partial output was thrown away with the place it was
  // written in.
  EXPECT_EQ(DirNames("D/OUT"), (std::vector<std::string>{"A.TXT", "OLD.LZH"}));
}

TEST_F(LharcFaults, AFullDiskLeavesTheArchiveAndTheFiles) {
  if (!std::filesystem::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  // 200,000 random bytes stay well above the limit of 65,536 set below, packed or not.
  contents["big"] = RandomBytes(200'000, 12);
  Put("C/LEFT/BIG.BIN", "big", kDate1996);
  // X.LZH with a member too large to be written out.
  MakeArchive("C/LEFT/X.LZH", {{"A.TXT", "oldA", kDate1994}, {"BIG.BIN", "big", kDate1997}});
  Put("D/OUT/BIG.BIN", "B", kDate1990);
  // `archive` and `files` are what has to survive the run, and `said` is the part of the message
  // that must appear.
  struct FullCase {
    std::string line, cwd, archive;
    std::vector<std::string> files;
    std::string said;
  };
  const std::vector<FullCase> cases = {
      {"LHARC m /n /a D:\\OUT\\OLD A.TXT BIG.BIN",
       "C/LEFT",
       "D/OUT/OLD.LZH",
       {"C/LEFT/A.TXT", "C/LEFT/BIG.BIN"},
       "LHARC: D:\\OUT\\OLD.LZH: cannot write: File too large; nothing was changed."},
      {"LHARC a /n /a D:\\OUT\\NEW A.TXT BIG.BIN",
       "C/LEFT",
       "D/OUT/OLD.LZH",
       {"C/LEFT/A.TXT", "C/LEFT/BIG.BIN"},
       "LHARC: D:\\OUT\\NEW.LZH: cannot write: File too large; nothing was changed."},
      {"LHARC x /m /c /n C:\\LEFT\\X.LZH",
       "D/OUT",
       "C/LEFT/X.LZH",
       {"D/OUT/BIG.BIN"},
       "BIG.BIN: lhasa could not extract it whole (see above); not extracted."},
  };
  for (const FullCase& c : cases) {
    SCOPED_TRACE(c.line);
    // For the line that makes NEW.LZH there is no archive to protect yet, so the record holds
    // OLD.LZH, which must not be touched either.
    const Untouched before = Note(c.archive, c.files);
    const ChildResult r = RunChild("/usr/bin/prlimit", {"--fsize=65536", PL_BIN_DIR "/plcmd", "/C", c.line},
                                   Env(), tree.Path(c.cwd));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    ExpectAsItWas(before);
    // The failed new archive must not be left half written under its final name.
    EXPECT_FALSE(tree.Exists("D/OUT/new.lzh"));
    ExpectNothingLeftBehind("D/OUT");
  }
}

TEST_F(LharcFaults, AReadOnlyTargetLeavesTheArchiveAndTheFiles) {
  // A read-only archive (no owner write permission: the DOS read-only attribute).
  chmod(tree.Path("D/OUT/OLD.LZH").c_str(), 0444);
  // Update, move and delete all rewrite the archive, so each has to respect its read-only state.
  for (const std::string line : {"LHARC u /n /a D:\\OUT\\OLD A.TXT", "LHARC m /n /a D:\\OUT\\OLD A.TXT",
                                 "LHARC d /n D:\\OUT\\OLD.LZH A.TXT"}) {
    SCOPED_TRACE(line);
    const Untouched before = Note("D/OUT/OLD.LZH", {"C/LEFT/A.TXT"});
    const ChildResult r = Run(line, "C/LEFT");
    // The whole of the error output is compared, so a second message or a backend's own complaint
    // would fail here.
    EXPECT_EQ(r.err, "LHARC: D:\\OUT\\OLD.LZH is read-only; nothing was changed.\n");
    ExpectAsItWas(before);
  }
  // Made writable again, so that the refusals below can come only from the directory.
  chmod(tree.Path("D/OUT/OLD.LZH").c_str(), 0644);

  // A directory that may not be written.
  auto move = WithoutOverride("LHARC m /n /a D:\\OUT\\OLD A.TXT");
  auto extract = WithoutOverride("LHARC x /m /c /n C:\\LEFT\\X.LZH");
  if (!move || !extract) GTEST_SKIP() << "running as root without setpriv: a directory cannot be read-only";
  // With 0555 the directory can still be listed and its files read, but nothing can be created,
  // renamed or deleted in it.
  chmod(tree.Path("D/OUT").c_str(), 0555);
  const Untouched before = Note("D/OUT/OLD.LZH", {"C/LEFT/A.TXT"});
  ChildResult r = RunArgs(*move, "C/LEFT");
  EXPECT_NE(r.err.find("cannot write in "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothing was changed."), std::string::npos) << r.err;
  ExpectAsItWas(before);
  r = RunArgs(*extract, "D/OUT");
  EXPECT_NE(
      r.err.find("LHARC: cannot write in the current directory: Permission denied; nothing was changed."),
      std::string::npos)
      << r.err;
  // Writing is allowed again before the tree is removed, since files cannot be deleted from a
  // read-only directory.
  chmod(tree.Path("D/OUT").c_str(), 0755);
  EXPECT_EQ(DirNames("D/OUT"), std::vector<std::string>{"OLD.LZH"});
}

// An archive of OK.TXT and a member of a name that would leave the target, with right CRCs.
Bytes ClimbingArchive(const LzhMember& bad) {
  LzhMember ok{.name = "OK.TXT", .data = TextBytes("fine\r\n"), .date = PackDate(1995, 1, 1)};
  Bytes out;
  for (const LzhMember& m : {ok, bad}) {
    Bytes member = LzhHeader(m);
    if (m.level == 0) {
      // The data's CRC stands after the name; the header's checksum covers it.
      const size_t at = 22 + m.name.size();
      const uint16_t crc = Crc16(m.data);
      member[at] = static_cast<uint8_t>(crc);
      member[at + 1] = static_cast<uint8_t>(crc >> 8);
      uint8_t sum = 0;
      for (size_t i = 2; i < 2u + member[0]; ++i) sum = static_cast<uint8_t>(sum + member[i]);
      member[1] = sum;
    }
    Append(out, member);
  }
  out.push_back(0);
  return out;
}

TEST_F(LharcFaults, AMemberClimbingOutOfTheTargetIsRefused) {
  struct Climb {
    LzhMember member;
    std::string shown;  // as the messages name it
    std::string why;
    bool byName = true;  // the member answers to EVIL.TXT (a name with a drive keeps it whole)
  };
  const Bytes data = TextBytes("escaped\r\n");
  const std::vector<Climb> cases = {
      {{.name = "..\\EVIL.TXT", .data = data}, "..\\EVIL.TXT", "climbs out of its directory with .."},
      {{.name = "SUB\\..\\..\\EVIL.TXT", .data = data}, "SUB\\..\\..\\EVIL.TXT", "climbs out"},
      {{.name = "\\EVIL.TXT", .data = data}, "\\EVIL.TXT", "is an absolute path"},
      {{.name = "C:EVIL.TXT", .data = data}, "C:EVIL.TXT", "is an absolute path", false},
      {{.name = "EVIL.TXT", .data = data, .level = 1, .extended = {LzhExtended(2, "..\xff")}},
       "..\\EVIL.TXT",
       "climbs out"},
  };
  for (const Climb& c : cases) {
    SCOPED_TRACE(c.shown);
    WriteBytes(tree.Path("C/LEFT/BAD.LZH"), ClimbingArchive(c.member));
    for (const std::string line :
         {"LHARC x /m /c /n C:\\LEFT\\BAD.LZH", "LHARC x /c /n C:\\LEFT\\BAD.LZH EVIL.TXT",
          "LHARC p C:\\LEFT\\BAD.LZH EVIL.TXT"}) {
      SCOPED_TRACE(line);
      if (!c.byName && line.find("EVIL.TXT") != std::string::npos) continue;
      const ChildResult r = Run(line, "D/OUT");
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("LHARC: the member " + c.shown + " " + c.why), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("nothing was changed."), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(DirNames("D/OUT"), std::vector<std::string>{"OLD.LZH"});
      EXPECT_EQ(DirNames("D"), std::vector<std::string>{"OUT"});
      EXPECT_FALSE(tree.Exists("EVIL.TXT"));
      EXPECT_FALSE(tree.Exists("evil.txt"));
    }
    // The other member, asked for by name, is extracted.
    const ChildResult r = Run("LHARC x /c /n C:\\LEFT\\BAD.LZH OK.TXT", "D/OUT");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tree.Read("D/OUT/OK.TXT"), "fine\r\n");  // under its stored name
    std::filesystem::remove(tree.Path("D/OUT/OK.TXT"));
  }
}

TEST_F(LharcFaults, ADamagedArchiveGivesWhatItHoldsAndIsNeverRewritten) {
  // X.LZH cut short in the data of its third member (C.TXT).
  Bytes bytes = ReadBytes(tree.Path("C/LEFT/X.LZH"));
  const lzh::Listing whole = lzh::ListArchive(tree.Path("C/LEFT/X.LZH"));
  ASSERT_EQ(whole.members.size(), 4u);
  bytes.resize(static_cast<size_t>(whole.members[2].dataOffset + 10));
  WriteBytes(tree.Path("C/LEFT/X.LZH"), bytes);
  const Untouched before = Note("C/LEFT/X.LZH", {"C/LEFT/A.TXT"});
  const std::string damage = "C:\\LEFT\\X.LZH: damaged archive: member data cut short at offset " +
                             std::to_string(whole.members[2].headerOffset);

  ChildResult r = Run("LHARC x /m /c /n C:\\LEFT\\X.LZH");
  EXPECT_NE(r.err.find(damage + "; only the members before it are read."), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(ReadBytes(tree.Path("D/OUT/A.TXT")) == contents.at("oldA"));
  EXPECT_TRUE(ReadBytes(tree.Path("D/OUT/B.TXT")) == contents.at("oldB"));
  EXPECT_EQ(DirNames("D/OUT"), (std::vector<std::string>{"A.TXT", "B.TXT", "OLD.LZH"}));

  r = Run("LHARC t /n C:\\LEFT\\X.LZH");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("C:\\LEFT\\X.LZH: errors were found (see above)."), std::string::npos) << r.err;
  for (const std::string line : {"LHARC d /n C:\\LEFT\\X.LZH A.TXT", "LHARC a /n /a C:\\LEFT\\X A.TXT"}) {
    r = Run(line, "C/LEFT");
    EXPECT_EQ(r.err, "LHARC: " + damage + "; nothing was changed.\n") << line;
  }
  ExpectAsItWas(before);
}

TEST_F(LharcFaults, AMemberWithAWrongCrcNeverReplacesAFile) {
  // B.TXT of X.LZH (stored) with one byte of its data changed.
  Bytes bytes = ReadBytes(tree.Path("C/LEFT/X.LZH"));
  const lzh::Listing listing = lzh::ListArchive(tree.Path("C/LEFT/X.LZH"));
  ASSERT_EQ(listing.members[1].method, "-lh0-");
  bytes[static_cast<size_t>(listing.members[1].dataOffset)] ^= 0x20;
  WriteBytes(tree.Path("C/LEFT/X.LZH"), bytes);
  Put("D/OUT/B.TXT", "B", kDate1990);

  ChildResult r = Run("LHARC x /m /c /n C:\\LEFT\\X.LZH");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("B.TXT: lhasa could not extract it whole (see above); not extracted."),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("1 member was not extracted."), std::string::npos) << r.err;
  EXPECT_TRUE(ReadBytes(tree.Path("D/OUT/B.TXT")) == contents.at("B")) << "the file here is kept";
  EXPECT_TRUE(ReadBytes(tree.Path("D/OUT/C.TXT")) == contents.at("oldC")) << "the others are extracted";
  ExpectNothingLeftBehind("D/OUT");
  r = Run("LHARC t /n C:\\LEFT\\X.LZH B.TXT");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("C:\\LEFT\\X.LZH: errors were found (see above)."), std::string::npos) << r.err;
  r = Run("LHARC t /n C:\\LEFT\\X.LZH C.TXT");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(LharcFaults, ADeleteTakesExactlyTheMemberANameAnswersTo) {
  // A.TXT answers to A.TXT, SUB\A.TXT to A~1.TXT, as the archive window shows them.
  MakeArchive("C/LEFT/X.LZH",
              {{"A.TXT", "oldA", kDate1994}, {"SUB\\A.TXT", "xD", kDate1995}, {"C.TXT", "oldC", kDate1994}});
  ChildResult r = Run("LHARC d /n C:\\LEFT\\X.LZH A~1.TXT");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  for (const auto& m : ReadMembers("C/LEFT/X.LZH")) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "C.TXT"}));
  // Named by a pattern, every member it matches goes; a name of no member is said.
  r = Run("LHARC d /n C:\\LEFT\\X.LZH A.* NONE.TXT");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("NONE.TXT: no such member"), std::string::npos) << r.err;
  ASSERT_EQ(ReadMembers("C/LEFT/X.LZH").size(), 1u);
  EXPECT_EQ(ReadMembers("C/LEFT/X.LZH")[0].name, "C.TXT");
}

TEST_F(LharcFaults, SwitchesItDoesNotKnowStopTheRunAndTheOthersAreSaidOnce) {
  const Untouched before = Note("C/LEFT/X.LZH", {"C/LEFT/A.TXT"});
  struct Refused {
    std::string line, said;
  };
  const std::vector<Refused> refused = {
      {"LHARC a /q /n D:\\OUT\\NEW A.TXT", "LHARC: /q is no LHARC switch; nothing was changed.\n"},
      {"LHARC x /m /C /nz C:\\LEFT\\X.LZH", "LHARC: /z is no LHARC switch; nothing was changed.\n"},
      {"LHARC x / C:\\LEFT\\X.LZH", "LHARC: / is no LHARC switch; nothing was changed.\n"},
      {"LHARC e /n C:\\LEFT\\X.LZH",
       "LHARC: e is no LHARC command (a f u m x t p d s); nothing was changed.\n"},
      {"LHARC", "LHARC: no command was given (a f u m x t p d s); nothing was changed.\n"},
      {"LHARC x /n", "LHARC: no archive was named; nothing was changed.\n"},
      {"LHARC d /n C:\\LEFT\\NONE.LZH A.TXT",
       "LHARC: C:\\LEFT\\NONE.LZH does not exist; nothing was changed.\n"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.line);
    const ChildResult r = Run(c.line, "D/OUT");
    EXPECT_EQ(r.err, c.said);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(DirNames("D/OUT"), std::vector<std::string>{"OLD.LZH"});
    ExpectAsItWas(before);
  }
  // A switch that means nothing for its command: said once, and the command is carried out.
  const ChildResult r = Run("LHARC x /a /A /t /m /c /n C:\\LEFT\\X.LZH", "D/OUT");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string once = "LHARC: /a means nothing for LHARC x here; it is passed over.\n";
  EXPECT_EQ(r.err.find(once), 0u) << r.err;
  EXPECT_EQ(r.err.find(once, 1), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("LHARC: /t means nothing for LHARC x here; it is passed over.\n"), std::string::npos);
  EXPECT_TRUE(tree.Exists("D/OUT/A.TXT"));
}

// A backslash divides an LZH member's name into folders: a file whose Linux name holds one would
// come back as a file in a folder, so it is refused, and nothing else of the run is done.
TEST_F(LharcFaults, AFileNameWithABackslashIsRefusedAndNothingChanges) {
  Put("C/LEFT/back\\slash.txt", "B", kDate1996);
  const Untouched before = Note("D/OUT/OLD.LZH", {"C/LEFT/A.TXT", "C/LEFT/back\\slash.txt"});
  for (const std::string line :
       {"LHARC a /n D:\\OUT\\OLD A.TXT BACK_S~1.TXT ", "LHARC m /n D:\\OUT\\OLD A.TXT BACK_S~1.TXT ",
        "LHARC a /n D:\\OUT\\NEW BACK_S~1.TXT "}) {
    SCOPED_TRACE(line);
    const ChildResult r = Run(line, "C/LEFT");
    EXPECT_NE(
        r.err.find("back\\slash.txt: a backslash in a name would make a folder of it in the archive; nothing "
                   "was changed."),
        std::string::npos)
        << r.err;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(DirNames("D/OUT"), std::vector<std::string>{"OLD.LZH"});
    ExpectAsItWas(before);
  }
}

TEST_F(LharcFaults, ASelfExtractingProgramCannotBeMadeAndNothingChanges) {
  // The self-extracting rebuild's own temporary archive, in the current directory.
  std::filesystem::copy_file(tree.Path("C/LEFT/X.LZH"), tree.Path("C/LEFT/!!!!!!!!.LZH"));
  // Listed after the copy is made, so that the copy belongs to what has to stay.
  const std::vector<std::string> left = DirNames("C/LEFT");
  const Untouched before = Note("C/LEFT/X.LZH", {"C/LEFT/!!!!!!!!.LZH", "C/LEFT/A.TXT"});
  // With and without /x, with a full path and a bare name, in either case: each spelling must end
  // in the same refusal.
  for (const std::string line : {"LHARC s /n C:\\LEFT\\X.LZH", "LHARC s /x /n C:\\LEFT\\X.LZH",
                                 "LHARC s /x /n !!!!!!!!.LZH", "LHARC S /N !!!!!!!!.LZH"}) {
    SCOPED_TRACE(line);
    const ChildResult r = Run(line, "C/LEFT");
    EXPECT_EQ(r.err,
              "LHARC: making a DOS self-extracting program (LHARC s) cannot be done on Linux; nothing was "
              "changed.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(DirNames("C/LEFT"), left);
    EXPECT_EQ(DirNames("D/OUT"), std::vector<std::string>{"OLD.LZH"});
    ExpectAsItWas(before);
  }
}

TEST_F(LharcFaults, SelfExtractingProgramsAreReadAndRewrittenBehindTheirProgram) {
  const Bytes archive = ReadBytes(tree.Path("C/LEFT/X.LZH"));
  struct Program {
    std::string name;  // in C:\LEFT
    Bytes stub;        // our own bytes, as long as the offset where the reader looks
    bool com;
  };
  const std::vector<Program> programs = {{"SETUP.EXE", Stub(1870), false},
                                         {"SETUP.COM", Stub(1263, "\xE9\x10"), true}};
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    Bytes file = p.stub;
    Append(file, archive);
    WriteBytes(tree.Path("C/LEFT/" + p.name), file);

    ChildResult r = Run("LHARC t /n C:\\LEFT\\" + p.name);
    EXPECT_NE(r.err.find("C:\\LEFT\\" + p.name + ": 4 members tested, no errors found."), std::string::npos)
        << r.err;
    r = Run("LHARC p C:\\LEFT\\" + p.name + " B.TXT");
    EXPECT_TRUE(TextBytes(r.out) == contents.at("oldB")) << r.err;
    r = Run("LHARC x /m /c /n C:\\LEFT\\" + p.name + " C.TXT D.TXT");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadBytes(tree.Path("D/OUT/C.TXT")) == contents.at("oldC"));
    EXPECT_TRUE(ReadBytes(tree.Path("D/OUT/SUB/D.TXT")) == contents.at("xD"));

    // Deleting members keeps the program in front; what is left reads back with our reader.
    r = Run("LHARC d /n C:\\LEFT\\" + p.name + " B.TXT");
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes rebuilt = ReadBytes(tree.Path("C/LEFT/" + p.name));
    ASSERT_GT(rebuilt.size(), p.stub.size());
    EXPECT_TRUE(Bytes(rebuilt.begin(), rebuilt.begin() + static_cast<long>(p.stub.size())) == p.stub);
    std::vector<std::string> names;
    for (const auto& m : ReadMembers("C/LEFT/" + p.name, p.com)) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "C.TXT", "SUB\\D.TXT"}));
    const lzh::Listing listing =
        lzh::ListArchive(tree.Path("C/LEFT/" + p.name), static_cast<int64_t>(p.stub.size()));
    ASSERT_TRUE(listing.ok()) << listing.error;
    EXPECT_TRUE(lzh::ExtractMember(tree.Path("C/LEFT/" + p.name), listing.members[1]).data ==
                contents.at("oldC"));
    // So does adding to it.
    r = Run("LHARC a /n /a C:\\LEFT\\" + p.name + " C:\\LEFT\\R.BIN");
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes added = ReadBytes(tree.Path("C/LEFT/" + p.name));
    EXPECT_TRUE(Bytes(added.begin(), added.begin() + static_cast<long>(p.stub.size())) == p.stub);
    names.clear();
    for (const auto& m : ReadMembers("C/LEFT/" + p.name, p.com)) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "C.TXT", "SUB\\D.TXT", "R.BIN"}));
    std::filesystem::remove_all(tree.Path("D/OUT/SUB"));
    std::filesystem::remove(tree.Path("D/OUT/C.TXT"));
  }
  // A program with no archive inside is no archive.
  WriteBytes(tree.Path("C/LEFT/TOOL.EXE"), Stub(3000));
  const Untouched before = Note("C/LEFT/TOOL.EXE", {});
  for (const std::string line :
       {"LHARC x /m /c /n C:\\LEFT\\TOOL.EXE", "LHARC d /n C:\\LEFT\\TOOL.EXE A.TXT"}) {
    const ChildResult r = Run(line);
    EXPECT_EQ(r.err,
              "LHARC: C:\\LEFT\\TOOL.EXE: no LZH archive was found in this program; nothing was changed.\n")
        << line;
  }
  ExpectAsItWas(before);
}

}  // namespace
}  // namespace pl::test
