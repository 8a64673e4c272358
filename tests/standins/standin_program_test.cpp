// The stand-in program in bin/, called by its names: the dispatch, the lister, the editor and the
// scanner with fake tools in their place.
#include <sys/stat.h>

#include <filesystem>

#include "common/child_process.h"
#include "platform/dos/dos_names.h"
#include "standins/standin_fixture.h"

namespace pl::standin {
namespace {

// Writes its arguments and its standard input down, as a pager or an editor would see them.
const char* kRecorder =
    "{ for a in \"$@\"; do echo \"[$a]\"; done; if [ $# -eq 0 ]; then echo \"stdin=$(/bin/cat)\"; fi; } > "
    "\"$RECORD\"\n";

// The program runs as a child process here, so its drives, tools and record file are passed in an
// environment of its own instead of being set in the test process.
class StandinProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.MakeDir("WORK");
    tree.MakeDir("FAKE");
    // The mixed case is deliberate: the tests ask for NOTES.TXT and expect the host's own
    // spelling, Notes.txt, to reach the tool.
    tree.Write("WORK/Notes.txt", "notes");
  }
  std::vector<std::string> Env(const std::vector<std::string>& more = {}) const {
    // PATH holds only the program's directory and FAKE, so a less, vi or clamscan installed
    // elsewhere on the host cannot slip in. That is also why the recorder calls /bin/cat by its
    // full path.
    std::vector<std::string> env = {"PATH=" + std::string(PL_BIN_DIR) + ":" + tree.Path("FAKE"),
                                    "HOME=" + tree.root, "PL44_DRIVES=C=" + tree.root,
                                    "RECORD=" + tree.Path("record.txt")};
    // The list is built from nothing, so the sanitizer settings of the test run have to be carried
    // over by hand.
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    env.insert(env.end(), more.begin(), more.end());
    return env;
  }
  test::ChildResult Run(std::string_view name, const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {}, const std::string& input = {}) {
    // The links in bin/ have lower-case names: LIST is started as bin/list.
    return test::RunChild(std::string(PL_BIN_DIR) + "/" + LowerAscii(name), args, Env(env), tree.Path("WORK"),
                          input);
  }
  test::TempTree tree;
};

// The table and the directory are compared both ways: each entry has its link, and each link to
// the program has its entry.
TEST_F(StandinProgram, EveryNameOfTheTableIsInstalled) {
  std::string standin = PL_BIN_DIR "/standin";
  for (const auto& s : Standins()) {
    std::string link = std::string(PL_BIN_DIR) + "/" + LowerAscii(s.name);
    EXPECT_TRUE(tools::SameHostFile(link, standin)) << link;
    // Comparing addresses shows that the lookup returns the table's own entry, here for a
    // lower-case name.
    EXPECT_EQ(FindStandin(LowerAscii(s.name)), &s);
  }
  for (const auto& e : std::filesystem::directory_iterator(PL_BIN_DIR)) {
    // The program's own file and unrelated programs in the directory are passed over.
    if (e.path().filename() == "standin" || !tools::SameHostFile(e.path(), standin)) continue;
    EXPECT_NE(FindStandin(e.path().filename().string()), nullptr) << e.path();
  }
  EXPECT_EQ(FindStandin("STANDIN"), nullptr);
  // Called by its own name, the program has no entry to dispatch to, so it names the ones it knows
  // and exits with 2.
  test::ChildResult r = test::RunChild(standin, {}, Env(), tree.Path("WORK"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("call it by one of their names: PKZIP PKUNZIP"), std::string::npos) << r.err;
}

TEST_F(StandinProgram, ListShowsItsFileInThePager) {
  tree.Script("FAKE/pager", kRecorder);
  // PAGER may carry options. The two blanks before -X check that a run of blanks separates words
  // without making an empty argument.
  std::vector<std::string> env = {"PAGER=" + tree.Path("FAKE/pager") + " -R  -X"};
  test::ChildResult r = Run("LIST", {"C:\\WORK\\NOTES.TXT", "/m"}, env);
  EXPECT_EQ(r.status, 0) << r.err;
  // The pager's own options come first, then "--", so that nothing after it is taken for an
  // option, then the host path. /m is not passed on.
  EXPECT_EQ(tree.Read("record.txt"), "[-R]\n[-X]\n[--]\n[" + tree.Path("WORK/Notes.txt") + "]\n");
  // A file whose name begins with '-' is still a file; /S, /M in any case mean nothing.
  tree.Write("WORK/-N.TXT", "dash");
  r = Run("LIST", {"/S", "-N.TXT", "/M"}, {"PAGER=" + tree.Path("FAKE/pager")});
  EXPECT_EQ(tree.Read("record.txt"), "[--]\n[" + tree.Path("WORK/-N.TXT") + "]\n");
}

// /S is no file name, so the pager is started without arguments. The recorder then writes down its
// standard input, which shows that the input reaches the pager.
TEST_F(StandinProgram, ListWithoutAFileShowsItsInput) {
  tree.Script("FAKE/less", kRecorder);  // PAGER unset: less
  test::ChildResult r = Run("LIST", {"/S"}, {}, "member text");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(tree.Read("record.txt"), "stdin=member text\n");
}

TEST_F(StandinProgram, ListComplainsInOneLine) {
  tree.Script("FAKE/less", kRecorder);
  test::ChildResult r = Run("LIST", {"C:\\WORK\\NOPE.TXT"});
  EXPECT_EQ(r.err, "LIST: C:\\WORK\\NOPE.TXT: file not found.\n");
  EXPECT_EQ(r.status, 1);
  // PL44_DRIVES names only C:, so Q: cannot be turned into a host path. That gives another message
  // than a file missing on a known drive.
  r = Run("LIST", {"Q:\\X.TXT"});
  EXPECT_EQ(r.err, "LIST: cannot find Q:\\X.TXT; nothing was changed.\n");
  // Neither error got as far as starting the pager, which would have left a record.
  EXPECT_FALSE(tree.Exists("record.txt"));
  // No pager at all; and a pager that is this very program is not taken.
  r = Run("LIST", {"NOTES.TXT"}, {"PAGER=list"});
  // bin/ comes first in PATH, so "list" would lead back to this program, which would then call
  // itself again. It is reported as not installed, and the fake less is not tried in its place.
  EXPECT_EQ(r.err, "LIST: the Linux tool list is not installed; nothing was changed.\n");
  std::filesystem::remove(tree.Path("FAKE/less"));
  r = Run("LIST", {"NOTES.TXT"});
  EXPECT_EQ(r.err, "LIST: the Linux tool less is not installed; nothing was changed.\n");
}

TEST_F(StandinProgram, QeditOpensTheEditor) {
  tree.Script("FAKE/vi", kRecorder);  // EDITOR unset: vi
  tree.Script("FAKE/myedit", kRecorder);
  // NEW.TXT does not exist, and the editor is still started. A new file gets a lower-case host
  // name, while an existing one, as below, keeps its spelling.
  test::ChildResult r = Run("QEDIT", {"NEW.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(tree.Read("record.txt"), "[--]\n[" + tree.Path("WORK/new.txt") + "]\n");
  r = Run("QEDIT", {"C:\\WORK\\NOTES.TXT"}, {"EDITOR=" + tree.Path("FAKE/myedit")});
  EXPECT_EQ(tree.Read("record.txt"), "[--]\n[" + tree.Path("WORK/Notes.txt") + "]\n");
}

// Whether this machine's clamscan has signatures of its own (freshclam was run).
bool MachineHasSignatures() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/var/lib/clamav", ec)) {
    std::string ext = e.path().extension().string();
    if (ext == ".cvd" || ext == ".cld") return true;
  }
  return false;
}

TEST_F(StandinProgram, ScanRunsClamscanOnItsDirectoryAndPassesItsAnswerOn) {
  tree.MakeDir("PL/$!$");
  test::ChildResult r = Run("SCAN", {"C:\\PL\\$!$"});
  EXPECT_EQ(
      r.err,
      "SCAN: no virus scanner is installed (the Linux tool clamscan was not found); nothing was scanned.\n");
  EXPECT_EQ(r.status, 2);  // not scanned: 1 would say a virus was found
  tree.Write("sigs.hdb", "0123456789abcdef0123456789abcdef:4:Test.Signature\n");
  const std::string db = "PL44_CLAMDB=" + tree.Path("sigs.hdb");
  for (int status : {0, 1, 2, 50}) {
    tree.Script("FAKE/clamscan", std::string(kRecorder) + "exit " + std::to_string(status) + "\n");
    r = Run("SCAN", {"C:\\PL\\$!$", "/A"}, {db});
    EXPECT_EQ(tree.Read("record.txt"), "[-r]\n[--alert-exceeds-max=yes]\n[-d]\n[" + tree.Path("sigs.hdb") +
                                           "]\n[--]\n[" + tree.Path("PL/$!$") + "]\n");
    // clamscan's 0 (clean) and 1 (found) as they are; anything else is "not scanned".
    EXPECT_EQ(r.status, status <= 1 ? status : 2) << status;
  }
  Run("SCAN", {}, {db});
  EXPECT_EQ(tree.Read("record.txt"), "[-r]\n[--alert-exceeds-max=yes]\n[-d]\n[" + tree.Path("sigs.hdb") +
                                         "]\n[--]\n[.]\n");
  if (!MachineHasSignatures()) {
    // Without a database clamscan would scan nothing and look content: the stand-in says so instead.
    tree.Write("record.txt", "");
    r = Run("SCAN", {"C:\\PL\\$!$"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(tree.Read("record.txt"), "");
    EXPECT_NE(r.err.find("SCAN: NOTHING WAS SCANNED (no signature database)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("freshclam"), std::string::npos) << r.err;
  }
}

// The real clamscan with the one-line signature file the tests ship: the EICAR test file, made here,
// is found and named; a clean directory is clean.
TEST_F(StandinProgram, ScanFindsTheEicarTestFileWithTheShippedSignature) {
  if (!std::filesystem::exists("/usr/bin/clamscan")) GTEST_SKIP() << "clamscan is not installed";
  tree.MakeDir("CLEAN");
  tree.Write("CLEAN/A.TXT", "nothing to see");
  tree.MakeDir("DIRTY");
  // The test string in two pieces, so that no file of ours carries it whole.
  tree.Write("DIRTY/EICAR.COM", std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$") + "EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*");
  const std::string db = "PL44_CLAMDB=" + std::string(PL_SOURCE_DIR) + "/tests/fixtures/scan/eicar.hdb";
  tree.Script("FAKE/clamscan", "exec /usr/bin/clamscan \"$@\"\n");
  test::ChildResult r = Run("SCAN", {"C:\\DIRTY"}, {db});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("EICAR.COM: Pelicrate.Test.EICAR"), std::string::npos) << r.out;
  r = Run("SCAN", {"C:\\CLEAN"}, {db});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

}  // namespace
}  // namespace pl::standin
