// PKUNZIP puts each file in place as soon as unzip has finished it, while unzip works on the next
// ones. The backend here is a paced unzip (the real one, a member at a time) so that files are
// finished well before the run ends: a file taken early is still checked against its CRC, never
// replaces a file that appeared meanwhile, leaves a name shared by two members to the last one
// written, and a stop takes back what was placed, so that nothing is changed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "common/child_process.h"
#include "standins/pkzip_world.h"

namespace pl::test {
namespace {

const std::time_t kTime = LocalTime(2020, 1, 2, 10);

std::string Noise(size_t size) {
  std::mt19937 gen(7);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(gen());
  return out;
}

class PkunzipEarly : public ::testing::Test {
 protected:
  void SetUp() override {
    w.tree.MakeDir("TMP");
    w.extraEnv.push_back("TMPDIR=" + w.tree.Path("TMP"));
    for (const auto& [name, content] : files) w.File("SEED/" + name, content, kTime);
    // Stored, so that a member's bytes can be found in the archive and spoiled.
    std::vector<std::string> args = {"-q", "-X", "-D", "-0", w.tree.Path("D/OUT/X.ZIP")};
    for (const auto& [name, content] : files) args.push_back(name);
    ChildResult r = RunChild("/usr/bin/zip", args, {"PATH=/usr/bin:/bin"}, w.tree.Path("SEED"));
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // An unzip that unpacks the members one at a time (the real unzip for each, into where it was
  // started), running `after` once a member is written, pausing between them, and `atEnd` last.
  void PacedUnzip(const std::string& after, const std::string& atEnd) {
    std::string body = "archive=\"$3\"\nfor m in";
    for (const auto& [name, content] : files) body += " " + name;
    body += "; do\n  /usr/bin/unzip -qq -o -j \"$archive\" \"$m\"\n  " + after +
            "\n  sleep 0.05\ndone\n" + atEnd + "\n";
    w.tree.Script("FAKE/unzip", body);
  }

  ZipWorld w;
  const std::vector<std::pair<std::string, std::string>> files = {
      {"A.TXT", "alpha\n"},   {"SUB/A.TXT", "another alpha\n"}, {"B.TXT", "beta\n"}, {"b.txt", "small beta\n"},
      {"C.DAT", Noise(3000)}, {"D.TXT", "delta\n"},             {"E.TXT", "epsilon\n"},
  };
};

TEST_F(PkunzipEarly, FilesTakenWhileUnzipWorksAreCheckedAndReplaceNothing) {
  // C.DAT's data is spoiled; D.TXT is written into the directory by someone else while unzip works
  // (after the run looked there).
  std::string archive = w.tree.Read("D/OUT/X.ZIP");
  const std::string& c = files[4].second;
  size_t at = archive.find(c.substr(0, 64));
  ASSERT_NE(at, std::string::npos);
  for (size_t k = 0; k < 40; ++k) archive[at + 1000 + k * 11] ^= 0x5A;
  w.tree.Write("D/OUT/X.ZIP", archive);
  PacedUnzip("[ \"$m\" = B.TXT ] && printf 'mine\\n' > ../D.TXT", "exit 0");
  ChildResult r = w.Run("PKUNZIP -en D:\\OUT\\X.ZIP D:\\EXT");
  SCOPED_TRACE("--- out:\n" + r.out + "--- err:\n" + r.err);
  EXPECT_EQ(r.status, 1);
  // Of the two A.TXT the one written last is kept; every other good member is in place, the two
  // names apart only in case too (this directory tells them apart).
  EXPECT_EQ(w.Names("D/EXT"), (std::vector<std::string>{"A.TXT", "B.TXT", "D.TXT", "E.TXT", "b.txt"}));
  EXPECT_EQ(w.tree.Read("D/EXT/A.TXT"), "another alpha\n");
  EXPECT_EQ(w.tree.Read("D/EXT/B.TXT"), "beta\n");
  EXPECT_EQ(w.tree.Read("D/EXT/b.txt"), "small beta\n");
  EXPECT_EQ(w.tree.Read("D/EXT/E.TXT"), "epsilon\n");
  EXPECT_EQ(w.MTime("D/EXT/E.TXT"), kTime);
  EXPECT_EQ(w.tree.Read("D/EXT/D.TXT"), "mine\n");
  EXPECT_NE(r.err.find("PKUNZIP: D:\\EXT\\C.DAT: not extracted, its size or CRC is not the archive's.\n"),
            std::string::npos);
  EXPECT_NE(r.err.find("PKUNZIP: D:\\EXT\\D.TXT: cannot be put in place ("), std::string::npos);
  EXPECT_NE(r.err.find("PKUNZIP: 2 members were not extracted.\n"), std::string::npos);
  EXPECT_EQ(w.Names("TMP"), std::vector<std::string>{});
}

TEST_F(PkunzipEarly, AStopTakesBackTheFilesPlacedSoFar) {
  w.File("D/EXT/KEEP.TXT", "the user's\n", kTime);
  // unzip finishes its files up to D.TXT and then works on (and on).
  PacedUnzip("[ \"$m\" = D.TXT ] && exec sleep 60", "exit 0");
  int err[2];
  ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
  tools::ChildStart start;
  start.program = PL_BIN_DIR "/pkunzip";
  start.argv = {start.program, "-en", "D:\\OUT\\X.ZIP", "D:\\EXT"};
  start.env = w.Env();
  start.stdinFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  start.stdoutFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  start.stderrFd = err[1];
  start.workDir = w.tree.Path("C/LEFT");
  pid_t pid;
  ASSERT_EQ(tools::StartChild(start, pid), 0);
  close(start.stdinFd);
  close(start.stdoutFd);
  close(err[1]);
  // C.DAT is in place once D.TXT is made: the run placed it while unzip works on.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!w.tree.Exists("D/EXT/C.DAT") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  bool placedEarly = w.tree.Exists("D/EXT/C.DAT");
  kill(pid, SIGTERM);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
  close(err[0]);
  int status = tools::WaitChild(pid);
  ASSERT_TRUE(placedEarly) << said;
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find(" was stopped; nothing was changed.\n"), std::string::npos) << said;
  EXPECT_EQ(w.Names("D/EXT"), std::vector<std::string>{"KEEP.TXT"});
  EXPECT_EQ(w.tree.Read("D/EXT/KEEP.TXT"), "the user's\n");
}

}  // namespace
}  // namespace pl::test
