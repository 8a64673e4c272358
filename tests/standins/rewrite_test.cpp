// Rewriting an archive through a temporary beside it: the old archive stays byte for byte unless the
// backend succeeded and the result reads back; moved files go only after that.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include "standins/standin_fixture.h"

namespace pl::standin {
namespace {

using test::StandinTest;

// The tests take the steps of a rewrite one by one: Begin picks the temporary, a shell script
// stands for the packer and writes to it, Commit puts the result in the archive's place, and
// destroying the rewrite clears up. SetUp gives every test the same old archive with mode 0640, so
// that its bytes and its mode can be compared afterwards.
class RewriteTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    tree.Write("OUT/X.ZIP", kOld, 0640);
    // The script appends its second argument to the file in the first and exits with the third. It
    // adds no line end, so results compare as plain joined strings, and >> creates the file when
    // there is none, which a new archive needs.
    tree.Script("BIN/backend", "printf '%s' \"$2\" >> \"$1\"; exit \"$3\"\n");
  }
  // The backend adds `text` to the file and exits with `status`.
  BackendResult Backend(const std::string& file, const std::string& text, int status, int seconds = 60) {
    BackendRun run;
    run.program = tree.Path("BIN/backend");
    run.args = {file, text, std::to_string(status)};
    run.timeLimitSeconds = seconds;
    return RunBackend(run);
  }
  // Nothing but the archive itself in its directory: no temporary left behind.
  std::vector<std::string> OutFiles() {
    std::vector<std::string> names;
    // The iterator returns dot files too, so a leftover .pl44- entry would show up here. Its order
    // is unspecified, hence the sort.
    for (const auto& e : std::filesystem::directory_iterator(tree.Path("OUT")))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A child process does `work`, then stops itself with `sig`; it must end by that signal.
  template <class Work>
  void StoppedInChild(int sig, Work work) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      work();
      raise(sig);
      // Reached only if the signal did not end the process. _exit keeps the child from running the
      // test program's exit handlers, and the normal exit makes the check in the parent fail.
      _exit(3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
  }
  // It starts like a ZIP but is none. That is enough, because the check handed to Commit decides
  // whether a result reads back. It holds no zero byte, so it survives being used as a C string.
  static constexpr const char* kOld = "PK\x03\x04 the old archive";
  std::string error;
};

TEST_F(RewriteTest, ASucceededRunTakesThePlaceOfTheArchive) {
  auto rewrite = ArchiveRewrite::Begin(tree.Path("OUT/X.ZIP"), true, error);
  ASSERT_TRUE(rewrite) << error;
  EXPECT_EQ(rewrite->Target(), tree.Path("OUT/X.ZIP"));
  // The temporary keeps the archive's own name inside a .pl44- directory next to it, so the
  // backend sees a file called X.ZIP.
  EXPECT_TRUE(rewrite->Temp().starts_with(tree.Path("OUT/.pl44-"))) << rewrite->Temp();
  EXPECT_TRUE(rewrite->Temp().ends_with("/X.ZIP"));
  ASSERT_TRUE(Backend(rewrite->Temp(), " and more", 0).Succeeded());
  EXPECT_EQ(tree.Read("OUT/X.ZIP"), kOld);  // untouched until the commit
  std::string seen;
  // The check gets the path of the temporary. The comma expression stores that path and then
  // returns true to let the commit go on.
  EXPECT_TRUE(rewrite->Commit([&](const std::string& temp) { return (seen = temp), true; }, error)) << error;
  EXPECT_EQ(seen, rewrite->Temp());
  // The rewrite is destroyed before the directory is listed, as its working directory is only
  // expected to be gone after that.
  rewrite.reset();
  EXPECT_EQ(tree.Read("OUT/X.ZIP"), std::string(kOld) + " and more");
  struct stat st;
  ASSERT_EQ(stat(tree.Path("OUT/X.ZIP").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"X.ZIP"});
}

TEST_F(RewriteTest, AFailedKilledOrUnreadableRunLeavesTheArchiveAsItWas) {
  struct Case {
    std::string what;
    int status;
    int seconds;
    bool readsBack;
  };
  // Half the output is written before the sleep, so the time limit strikes when the temporary is
  // already damaged.
  tree.Script("BIN/hang", "printf 'half' >> \"$1\"; sleep 30\n");
  for (const Case& c :
       {Case{"fails", 1, 60, true}, Case{"hangs", 0, 1, true}, Case{"unreadable", 0, 60, false}}) {
    auto rewrite = ArchiveRewrite::Begin(tree.Path("OUT/X.ZIP"), true, error);
    ASSERT_TRUE(rewrite) << error;
    BackendResult r;
    if (c.what == "hangs") {
      BackendRun run;
      run.program = tree.Path("BIN/hang");
      run.args = {rewrite->Temp()};
      run.timeLimitSeconds = 1;
      r = RunBackend(run);
      EXPECT_TRUE(r.timedOut);
    } else {
      r = Backend(rewrite->Temp(), " broken", c.status);
    }
    // The family commits only after a run that succeeded.
    if (r.Succeeded()) {
      // Only the "unreadable" row may get here. A run that failed or timed out and still counted
      // as succeeded would be caught, since its check returns true and the commit would go
      // through.
      EXPECT_FALSE(rewrite->Commit([&](const std::string&) { return c.readsBack; }, error)) << c.what;
      EXPECT_EQ(error, "the new archive does not read back");
    }
    // Dropping a rewrite that was not committed is what discards its temporary.
    rewrite.reset();
    EXPECT_EQ(tree.Read("OUT/X.ZIP"), kOld) << c.what;
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"X.ZIP"}) << c.what;
  }
}

TEST_F(RewriteTest, ANewArchiveAndAnEmptyResult) {
  auto rewrite = ArchiveRewrite::Begin(tree.Path("OUT/NEW.ZIP"), true, error);
  ASSERT_TRUE(rewrite) << error;
  // Temp() is a full path while the tree's helpers take names relative to its root. Cutting
  // root.size() + 1 characters removes the root and the slash: with a root of /tmp/t, /tmp/t/OUT/N
  // becomes OUT/N.
  EXPECT_FALSE(tree.Exists(rewrite->Temp().substr(tree.root.size() + 1)));
  // An empty function means no reading back, but the temporary must still exist. The failure is
  // not final: the same rewrite commits below once the backend has written the file.
  EXPECT_FALSE(rewrite->Commit({}, error));
  EXPECT_EQ(error, "no new archive was written");
  ASSERT_TRUE(Backend(rewrite->Temp(), "new", 0).Succeeded());
  EXPECT_TRUE(rewrite->Commit({}, error)) << error;
  rewrite.reset();
  EXPECT_EQ(tree.Read("OUT/NEW.ZIP"), "new");
  // The mask can only be read by setting it, so it is set to 0 and put back at once.
  mode_t mask = umask(0);
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat(tree.Path("OUT/NEW.ZIP").c_str(), &st), 0);
  // There is no old mode to take over, so the new archive gets the usual one: with a mask of 022
  // that is 0644.
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);

  // Without a copy of the old archive the backend starts from nothing.
  rewrite = ArchiveRewrite::Begin(tree.Path("OUT/X.ZIP"), false, error);
  ASSERT_TRUE(rewrite);
  // X.ZIP exists, yet nothing is copied: Temp() is just a name until the backend creates the file.
  EXPECT_FALSE(tree.Exists(rewrite->Temp().substr(tree.root.size() + 1)));
}

TEST_F(RewriteTest, ALinkedArchiveIsRewrittenWhereItLies) {
  tree.Write("REAL/Y.ZIP", "real");
  ASSERT_EQ(symlink(tree.Path("REAL/Y.ZIP").c_str(), tree.Path("OUT/Y.ZIP").c_str()), 0);
  auto rewrite = ArchiveRewrite::Begin(tree.Path("OUT/Y.ZIP"), true, error);
  ASSERT_TRUE(rewrite) << error;
  // The target is the file behind the link, so the temporary's result lands in REAL and the link
  // in OUT is left alone.
  EXPECT_EQ(rewrite->Target(), tree.Path("REAL/Y.ZIP"));
  ASSERT_TRUE(Backend(rewrite->Temp(), "+", 0).Succeeded());
  EXPECT_TRUE(rewrite->Commit({}, error)) << error;
  EXPECT_EQ(tree.Read("REAL/Y.ZIP"), "real+");
  struct stat st;
  // lstat looks at the link itself; stat would follow it and could not show that it is still a
  // link.
  ASSERT_EQ(lstat(tree.Path("OUT/Y.ZIP").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  EXPECT_FALSE(ArchiveRewrite::Begin(tree.Path("NOWHERE/Z.ZIP"), true, error));
  EXPECT_EQ(error, "cannot write in " + tree.Path("NOWHERE") + " (No such file or directory)");
  tree.MakeDir("OUT/DIR.ZIP");
  EXPECT_FALSE(ArchiveRewrite::Begin(tree.Path("OUT/DIR.ZIP"), true, error));
  EXPECT_EQ(error, tree.Path("OUT/DIR.ZIP") + " is no file");
}

TEST_F(RewriteTest, AReadOnlyArchiveIsNotRewrittenAndAStopTakesTheTemporary) {
  chmod(tree.Path("OUT/X.ZIP").c_str(), 0440);
  EXPECT_FALSE(ArchiveRewrite::Begin(tree.Path("OUT/X.ZIP"), true, error));
  EXPECT_EQ(error, tree.Path("OUT/X.ZIP") + " is read-only");
  // A refused Begin leaves nothing behind either.
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"X.ZIP"});
  // The archive has to be writable again, or Begin would refuse it in the children below.
  chmod(tree.Path("OUT/X.ZIP").c_str(), 0640);

  // A process stopped while its temporary is written (no backend running) removes it as it ends.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    StoppedInChild(sig, [&] {
      std::string e;
      auto rewrite = ArchiveRewrite::Begin(tree.Path("OUT/X.ZIP"), true, e);
      if (rewrite) tree.Write(rewrite->Temp().substr(tree.root.size() + 1), "half");
    });
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"X.ZIP"}) << sig;
    EXPECT_EQ(tree.Read("OUT/X.ZIP"), kOld);
  }
}

TEST_F(RewriteTest, ATemporaryThatLeftItsDirectoryIsCommittedRemovedOrTakenByAStop) {
  // Committed: the file beside the archive takes its place; nothing else is left.
  auto rewrite = ArchiveRewrite::Begin(tree.Path("OUT/X.ZIP"), true, error);
  ASSERT_TRUE(rewrite) << error;
  ASSERT_TRUE(Backend(rewrite->Temp(), " and more", 0).Succeeded());
  rewrite->LeaveWorkDir();
  // LeaveWorkDir changes the path, so Temp() must be asked again: OUT/.pl44-.../X.ZIP has become a
  // file directly in OUT whose name ends in -X.ZIP.
  const std::string beside = rewrite->Temp();
  EXPECT_TRUE(beside.starts_with(tree.Path("OUT/.pl44-"))) << beside;
  // The search starts behind "OUT/", so any slash found would mean the file still lies in a
  // subdirectory.
  EXPECT_EQ(beside.find('/', tree.Path("OUT/").size()), std::string::npos) << beside;
  EXPECT_TRUE(beside.ends_with("-X.ZIP")) << beside;
  EXPECT_EQ(tree.Read(beside.substr(tree.root.size() + 1)), std::string(kOld) + " and more");
  EXPECT_EQ(tree.Read("OUT/X.ZIP"), kOld);
  EXPECT_TRUE(rewrite->Commit([](const std::string&) { return true; }, error)) << error;
  rewrite.reset();
  EXPECT_EQ(tree.Read("OUT/X.ZIP"), std::string(kOld) + " and more");
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"X.ZIP"});

  // Not committed: it goes, and the archive stays as it was.
  rewrite = ArchiveRewrite::Begin(tree.Path("OUT/X.ZIP"), true, error);
  ASSERT_TRUE(rewrite) << error;
  ASSERT_TRUE(Backend(rewrite->Temp(), " lost", 0).Succeeded());
  rewrite->LeaveWorkDir();
  rewrite.reset();
  // The text from the first commit is still there and " lost" is not.
  EXPECT_EQ(tree.Read("OUT/X.ZIP"), std::string(kOld) + " and more");
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"X.ZIP"});

  // A stop after it left takes it too.
  for (int sig : {SIGTERM, SIGINT}) {
    StoppedInChild(sig, [&] {
      std::string e;
      auto r = ArchiveRewrite::Begin(tree.Path("OUT/X.ZIP"), true, e);
      if (r) r->LeaveWorkDir();
    });
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"X.ZIP"}) << sig;
  }
}

TEST_F(RewriteTest, MovedFilesGoOnlyWhenTheArchiveHoldsThemUnchanged) {
  for (std::string name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) tree.Write("OUT/" + name, name);
  std::vector<SourceFile> sources;
  // The sources are recorded before any of them is touched; the later comparison rests on this
  // state. X.ZIP is put among them on purpose, to see that it is neither added to itself nor
  // removed.
  for (std::string name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "X.ZIP"})
    sources.push_back(*RecordSource(tree.Path("OUT/" + name), name));
  EXPECT_EQ(RecordSource(tree.Path("OUT/NONE.TXT"), "NONE.TXT"), std::nullopt);
  // A directory is no source, just like a missing file.
  EXPECT_EQ(RecordSource(tree.Path("OUT"), "OUT"), std::nullopt);

  // The archive is never among the sources: it is not added to itself.
  std::vector<SourceFile> added = WithoutArchive(sources, tree.Path("OUT/X.ZIP"));
  ASSERT_EQ(added.size(), 4u);
  EXPECT_EQ(added.back().dosName, "D.TXT");

  tree.Write("OUT/B.TXT", "changed while archived");
  // Unlinking first makes D.TXT a new file instead of the old one with other content.
  ASSERT_EQ(unlink(tree.Path("OUT/D.TXT").c_str()), 0);
  tree.Write("OUT/D.TXT", "another D");  // another file under the same name
  standin::Call call = Call("PKZIP");
  test::StderrCapture err;
  int kept =
      RemoveMovedSources(call, sources, tree.Path("OUT/X.ZIP"), {"a.txt", "dir/B.TXT", "D.TXT", "X.ZIP"});
  EXPECT_EQ(err.Text(),
            "PKZIP: B.TXT changed while it was archived; it was not removed.\n"
            "PKZIP: C.TXT is not in the archive; it was not removed.\n"
            "PKZIP: D.TXT changed while it was archived; it was not removed.\n");
  // B, C and D are kept. A.TXT goes, as "a.txt" matches it whatever the case, and "dir/B.TXT"
  // matches B.TXT by its last part. X.ZIP stays without a message and is not counted.
  EXPECT_EQ(kept, 3);
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"B.TXT", "C.TXT", "D.TXT", "X.ZIP"}));
}

}  // namespace
}  // namespace pl::standin
