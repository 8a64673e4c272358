// The ARC-family stand-ins when things go wrong: a backend killed half way, a full disk, a
// read-only target, members whose names climb out of the target, damaged archives, missing tools.
// In every case the old archive stays byte for byte and no source file is lost.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "standins/arc_fixture.h"

namespace pl::test {
namespace {

class ArcFaults : public ArcStandinTest {
 protected:
  // D:\OUT\X.ARC (made by arc) and a large file to add, C:\LEFT\BIG.DAT; the archive's bytes.
  std::string Prepare() {
    MakeArc(Out("X.ARC"), {{"A.TXT", "old alpha\n"}, {"B.TXT", PackableText(200)}});
    LeftFile("BIG.DAT", NoiseBytes(400000));
    LeftFile("C.TXT", PackableText());
    return ReadFile(Out("X.ARC"));
  }
  // The old archive as it was, both sources still there, nothing of ours left in the target.
  void ExpectNothingChanged(const std::string& before, const ChildResult& r, bool scratchMayStay = false) {
    EXPECT_EQ(ReadFile(Out("X.ARC")), before);
    EXPECT_EQ(ReadFile(Left("BIG.DAT")), NoiseBytes(400000));
    EXPECT_EQ(ReadFile(Left("C.TXT")), PackableText());
    if (scratchMayStay) return;
    EXPECT_EQ(Entries(Out()), std::vector<std::string>{"X.ARC"}) << r.err;
    EXPECT_TRUE(Entries(tree.Path("tmp")).empty()) << ::testing::PrintToString(Entries(tree.Path("tmp")));
  }
  // Everything below the tree's root, relative paths.
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tree.root))
      out.push_back(std::filesystem::relative(e.path(), tree.root).string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string AddLine() { return "ARC -m D:\\OUT\\X.ARC " + Respond({"BIG.DAT", "C.TXT"}); }
};

// A tmpfs of its own for D:\OUT, for a full or read-only disk; only where we may mount.
class OwnMount {
 public:
  OwnMount(const std::string& dir, const char* options) : dir_(dir) {
    mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~OwnMount() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  bool MakeReadOnly() { return mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

 private:
  std::string dir_;
  bool mounted_ = false;
  std::string why_;
};

TEST_F(ArcFaults, BackendKilledHalfWayLeavesTheArchiveAndTheSources) {
  struct Kill {
    const char* title;
    const char* script;   // the arc the stand-in finds; $REAL is Debian's
    bool scratchMayStay;  // the stand-in itself was killed: it could not clean up
  };
  const Kill kills[] = {
      {"arc killed once it has begun to write",
       "case \"$1\" in a*) ;; *) exec \"$REAL\" \"$@\";; esac\n"
       "\"$REAL\" \"$@\" & pid=$!\n"
       "while [ ! -s \"$2\" ] && kill -0 $pid 2>/dev/null; do sleep 0.01; done\n"
       "kill -KILL $pid; wait $pid; exit 137\n",
       false},
      {"arc killed while it unpacks what it packed",
       "case \"$1\" in xo*) kill -KILL $$;; esac\nexec \"$REAL\" \"$@\"\n", false},
      {"the stand-in told to stop while arc runs", "kill -TERM $PPID; sleep 30\n", false},
      {"the stand-in killed while arc runs", "kill -KILL $PPID; exit 137\n", true},
  };
  for (const auto& kill : kills) {
    SCOPED_TRACE(kill.title);
    Reset();
    std::string before = Prepare();
    env.push_back("REAL=" + *tools::FindHostProgram("arc"));
    FakeTool("arc", kill.script);
    ChildResult r = Run(AddLine());
    EXPECT_NE(r.status, 0);
    if (!kill.scratchMayStay) {
      EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << r.err;
    }
    ExpectNothingChanged(before, r, kill.scratchMayStay);
  }
}

TEST_F(ArcFaults, ExtractionKilledHalfWayLeavesTheTargetFiles) {
  MakeArc(Left("X.ARC"), {{"A.TXT", PackableText(20000)}});
  tree.Write("d/OUT/A.TXT", "mine\n");
  env.push_back("REAL=" + *tools::FindHostProgram("arc"));
  FakeTool("arc",
           "\"$REAL\" \"$@\" & pid=$!\n"
           "while [ ! -s A.TXT ] && kill -0 $pid 2>/dev/null; do sleep 0.01; done\n"
           "kill -KILL $pid; exit 137\n");
  ChildResult r = Run("ARC eo C:\\LEFT\\X.ARC D:\\OUT\\*.*");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadFile(Out("A.TXT")), "mine\n");
  EXPECT_EQ(Entries(Out()), std::vector<std::string>{"A.TXT"});
}

TEST_F(ArcFaults, FullDiskByFileSizeLimit) {
  if (!HaveTool("prlimit")) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  auto limited = [&](const std::string& line) {
    return RunChild(*tools::FindHostProgram("prlimit"), {"--fsize=100000", PL_BIN_DIR "/plcmd", "/C", line},
                    Env(), Left());
  };
  // Adding: every write past the limit fails, as on a full disk.
  std::string before = Prepare();
  ChildResult r = limited(AddLine());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << r.err;
  ExpectNothingChanged(before, r);

  // Extracting: the file there stays until its replacement is whole.
  Reset();
  MakeArc(Left("X.ARC"), {{"BIG.DAT", NoiseBytes(400000)}});
  tree.Write("d/OUT/BIG.DAT", "mine\n");
  r = limited("ARC eo C:\\LEFT\\X.ARC D:\\OUT\\*.*");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadFile(Out("BIG.DAT")), "mine\n");
  EXPECT_EQ(Entries(Out()), std::vector<std::string>{"BIG.DAT"});
}

TEST_F(ArcFaults, FullDiskOfItsOwn) {
  OwnMount disk(Out(), "size=256k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.Why() << ")";
  std::string before = Prepare();
  ChildResult r = Run(AddLine());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << r.err;
  ExpectNothingChanged(before, r);
}

TEST_F(ArcFaults, ReadOnlyArchiveAndTarget) {
  // An archive DOS would call read-only is not rewritten, not even by its owner.
  std::string before = Prepare();
  chmod(Out("X.ARC").c_str(), 0444);
  for (std::string line : {AddLine(), std::string("ARC d D:\\OUT\\X.ARC A.TXT")}) {
    ChildResult r = Run(line);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ARC: D:\\OUT\\X.ARC is read-only; nothing was changed.\n");
    ExpectNothingChanged(before, r);
  }
  chmod(Out("X.ARC").c_str(), 0644);

  // A directory that cannot be written: as root only a read-only file system is one.
  std::unique_ptr<OwnMount> disk;
  if (geteuid() == 0) {
    std::filesystem::remove_all(Out());
    tree.MakeDir("d/OUT");
    disk = std::make_unique<OwnMount>(Out(), "size=4m");
    if (!disk->Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << disk->Why() << ")";
    before = Prepare();
    ASSERT_TRUE(disk->MakeReadOnly());
  } else {
    chmod(Out().c_str(), 0555);
  }
  ChildResult r = Run(AddLine());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write D:\\OUT\\X.ARC"), std::string::npos) << r.err;
  ExpectNothingChanged(before, r);
  MakeArc(Left("Y.ARC"), {{"NEW.TXT", "new\n"}});
  r = Run("ARC e C:\\LEFT\\Y.ARC D:\\OUT\\*.*");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write in D:\\OUT"), std::string::npos) << r.err;
  EXPECT_EQ(Entries(Out()), std::vector<std::string>{"X.ARC"});
  if (!disk) chmod(Out().c_str(), 0755);
}

TEST_F(ArcFaults, MemberNamesThatLeaveTheTargetAreRefused) {
  auto stored = [](const std::string& name) { return ArcMember{.name = name, .data = Text("x\n")}; };
  WriteBytes(Left("BAD.ARC"),
             WithCrcs(BuildArc({stored("../EVIL1.TXT"), stored("..\\EVIL2.TXT"), stored("/EVIL3.TXT"),
                                stored("\\EVIL4.TXT"), stored("C:EVIL5.TXT"), stored("SUB\\..\\..\\E6"),
                                stored("BAD NAME.TXT"), stored("GOOD.TXT")})));
  for (std::string line :
       {"ARC e C:\\LEFT\\BAD.ARC D:\\OUT\\*.*", "PAK E /WA /PATH C:\\LEFT\\BAD.ARC D:\\OUT",
        "PKUNPAK -r C:\\LEFT\\BAD.ARC D:\\OUT", "ARCE C:\\LEFT\\BAD.ARC D:\\OUT /R"}) {
    SCOPED_TRACE(line);
    std::filesystem::remove_all(Out());
    tree.MakeDir("d/OUT");
    ChildResult r = Run(line);
    EXPECT_EQ(r.status, 1);
    // A blank is no danger: that member is written too.
    EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"BAD NAME.TXT", "GOOD.TXT"}));
    for (const auto& f : AllFiles()) EXPECT_EQ(f.find("EVIL"), std::string::npos) << f;
    EXPECT_NE(
        r.err.find("the member ../EVIL1.TXT of C:\\LEFT\\BAD.ARC climbs out of its directory with ..; it is "
                   "not extracted."),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the member /EVIL3.TXT of C:\\LEFT\\BAD.ARC is an absolute path"),
              std::string::npos);
    EXPECT_NE(r.err.find("the member C:EVIL5.TXT of C:\\LEFT\\BAD.ARC is an absolute path"),
              std::string::npos);
  }
  // Nor do they reach a backend when members go to standard output.
  ChildResult r = Run("ARC p C:\\LEFT\\BAD.ARC D:\\OUT\\*.*");
  EXPECT_EQ(r.out, "x\nx\n");  // BAD NAME.TXT and GOOD.TXT
  EXPECT_NE(r.err.find("the member ../EVIL1.TXT of C:\\LEFT\\BAD.ARC climbs out"), std::string::npos);
}

TEST_F(ArcFaults, DamagedArchivesAndOtherFiles) {
  // Cut inside its second member: the first can still be extracted; nothing is added to it.
  MakeArc(Left("X.ARC"), {{"A.TXT", "alpha\n"}, {"B.TXT", PackableText()}});
  std::string whole = ReadFile(Left("X.ARC"));
  std::string cut = whole.substr(0, whole.size() - 500);
  WriteBytes(Left("X.ARC"), Bytes(cut.begin(), cut.end()));
  ChildResult r = Run("ARC e C:\\LEFT\\X.ARC D:\\OUT\\*.*");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Entries(Out()), std::vector<std::string>{"A.TXT"});
  EXPECT_NE(r.err.find("C:\\LEFT\\X.ARC is damaged: it ends inside the data of B.TXT"), std::string::npos)
      << r.err;
  LeftFile("C.TXT", "c\n");
  r = Run("ARC -a C:\\LEFT\\X.ARC C.TXT");
  EXPECT_EQ(r.err,
            "ARC: C:\\LEFT\\X.ARC is damaged: it ends inside the data of B.TXT; nothing was changed.\n");
  EXPECT_EQ(ReadFile(Left("X.ARC")), cut);

  // No archive at all.
  tree.Write("c/LEFT/NOTARC.ARC", "PK\x03\x04 a zip");
  r = Run("PKUNPAK -x NOTARC.ARC D:\\OUT");
  EXPECT_EQ(r.err, "PKUNPAK: NOTARC.ARC: it is no ARC archive; nothing was changed.\n");
  r = Run("PAK a C:\\LEFT\\NOTARC.ARC C.TXT");
  EXPECT_EQ(r.err, "PAK: C:\\LEFT\\NOTARC.ARC: it is no ARC archive; nothing was changed.\n");
  EXPECT_EQ(ReadFile(Left("NOTARC.ARC")), "PK\x03\x04 a zip");
  r = Run("ARCE C:\\LEFT\\NOPE.ARC D:\\OUT");
  EXPECT_EQ(r.err, "ARCE: cannot find the archive C:\\LEFT\\NOPE.ARC; nothing was changed.\n");
}

TEST_F(ArcFaults, AnotherCopyOfTheStandInsFirstOnThePathIsNoBackend) {
  // An installed copy, its own file under the name arc, before Debian's arc on the PATH.
  std::filesystem::create_directories(tree.Path("FAKE"));
  std::filesystem::copy_file(PL_BIN_DIR "/standin", tree.Path("FAKE/arc"));
  std::filesystem::permissions(tree.Path("FAKE/arc"), std::filesystem::perms::owner_all);
  MakeArc(Left("X.ARC"), {{"A.TXT", "alpha\n"}});
  LeftFile("B.TXT", "b\n");
  ChildResult r = Run("ARC a C:\\LEFT\\X.ARC B.TXT");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(OwnNames(Left("X.ARC")), (std::vector<std::string>{"A.TXT", "B.TXT"})) << r.out << r.err;
  std::filesystem::create_directories(Out());
  r = Run("ARC e C:\\LEFT\\X.ARC D:\\OUT\\*.*");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(ReadFile(Out("B.TXT")), "b\n") << r.out << r.err;
}

TEST_F(ArcFaults, MissingToolsAreNamed) {
  MakeArc(Left("X.ARC"), {{"A.TXT", "alpha\n"}});
  LeftFile("B.TXT", "b\n");
  env.push_back("PATH=" + tree.Path("FAKE") + ":" + PL_BIN_DIR);  // no /usr/bin: no arc, no unar
  ChildResult r = Run("ARC -a C:\\LEFT\\X.ARC B.TXT");
  EXPECT_EQ(r.err, "ARC: the Linux tool arc is not installed; nothing was changed.\n");
  r = Run("ARC e C:\\LEFT\\X.ARC D:\\OUT\\*.*");
  EXPECT_EQ(r.err, "ARC: the Linux tool arc is not installed; nothing was changed.\n");
  EXPECT_TRUE(Entries(Out()).empty());
  EXPECT_EQ(OwnNames(Left("X.ARC")), std::vector<std::string>{"A.TXT"});
}

}  // namespace
}  // namespace pl::test
