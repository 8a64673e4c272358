// Copy, move and delete when things go wrong, on real files: a disk that fills, a read-only file
// system, device faults, one file reached by two names, a directory that goes away under the
// operation, a tagged directory. Whatever happens, no byte the user owns is lost: no partial file
// stays, an old target and the source are as they were.
//
// The file systems that fill up or refuse writes are small tmpfs mounts in a mount namespace of the
// test's own (root only; elsewhere those tests skip and the same faults come from the fault hook or
// from a file-size limit in a child process).
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "filetools/copy_fixtures.h"
#include "shell/startup.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::DialogAttr;
using test::DialogSlot;
using test::DialogText;
using test::kSrcAndDst;
using test::NamesIn;
using test::RunProgram;
using test::StatOf;
using test::TestHost;

// A tmpfs of its own at `at`, in a mount namespace of this process alone (so it goes when the test
// process ends, and nobody else sees it); unmounted when this goes.
class PrivateTmpfs {
 public:
  PrivateTmpfs(const fs::path& at, size_t bytes) : at_(at) {
    fs::create_directories(at);  // mounted on or not, the directory is there
    static bool entered = false;
    if (!entered) {
      if (unshare(CLONE_NEWNS) != 0) {
        why_ = std::string("no mount namespace of our own: ") + std::strerror(errno);
        return;
      }
      if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why_ = std::string("mounts cannot be made private: ") + std::strerror(errno);
        return;
      }
      entered = true;
    }
    std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why_ = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~PrivateTmpfs() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  bool RemountReadOnly() {
    return mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
  std::string why_;
};

std::string Bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return s;
}

// The text of the message box (" Critical Error ", rows 4..12): its message line.
std::string MessageLine(const TestHost& host) {
  return host.TextAt(8, 22, 38);
}

bool ShowsDialog(const TestHost& host) {
  return host.RowText(4).find(" Mode ") != std::string::npos;
}

// One run: the files tagged, the command, Y, then `after` (keys typed only when asked).
void RunTagged(TestHost& host, const char* command, std::vector<std::string> after = {},
         const std::vector<std::string>& args = kSrcAndDst) {
  host.keyboard.typeAhead = false;
  host.Keys("Ctrl-T", command, "y");
  for (const auto& k : after) host.QueueKeys(k);
  ASSERT_FALSE(RunProgram(host, args).ended);
}

TEST(CopyFaults, ADiskThatFillsShowsItsMessageAndKeepsTheOldTarget) {
  TestHost host;
  PrivateTmpfs small(host.Host("DST"), 256 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << small.Why() << "; the full disk is tested through the fault hook "
                                     << "and the file-size limit below";
  host.WriteFile("SRC/A.DAT", "small");
  host.WriteFile("SRC/BIG.DAT", Bytes(1 << 20));
  host.WriteFile("DST/BIG.DAT", "the old target");
  host.session.config.Set(cfg::kConfirmOverwrite, false);
  RunTagged(host, "Alt-C");
  EXPECT_EQ(MessageLine(host).substr(0, 29), "Disk full!  Terminating copy!");
  EXPECT_EQ(NamesIn(host.Host("DST")), (std::vector<std::string>{"A.DAT", "BIG.DAT"}));
  EXPECT_EQ(host.ReadFile("DST/BIG.DAT"), "the old target");

  // Its key, then the closing text; the full disk is not reported a second time.
  TestHost again;
  PrivateTmpfs room(again.Host("DST"), 256 * 1024);
  ASSERT_TRUE(room.Mounted());
  again.WriteFile("SRC/A.DAT", "small");
  again.WriteFile("SRC/BIG.DAT", Bytes(1 << 20));
  again.session.config.Set(cfg::kConfirmOverwrite, false);
  RunTagged(again, "Alt-C", {"k"});
  EXPECT_EQ(DialogSlot(again, 3, 2), "[  COPIED  ]");
  EXPECT_EQ(DialogText(again, 6, 2, 34), "Copied 1 files...any key continues");
  EXPECT_EQ(NamesIn(again.Host("DST")), std::vector<std::string>{"A.DAT"});
  EXPECT_TRUE(again.ReadFile("SRC/BIG.DAT") == Bytes(1 << 20));
}

TEST(CopyFaults, AFullDiskEndsWithTheIoErrorLineOfResultZeroAndTheAlarm) {
  TestHost host;
  host.WriteFile("SRC/A.TXT", "a");
  host.MakeDir("DST");
  host.fault = [](std::string_view call, std::string_view) { return call == "write" ? ENOSPC : 0; };
  // The box's key, the closing text's key: then the I/O error line waits for its own.
  RunTagged(host, "Alt-C", {"k", "k"});
  ASSERT_TRUE(ShowsDialog(host));
  EXPECT_EQ(DialogText(host, 5, 1, 23), " Disk/File I/O ERROR! 0");
  ASSERT_EQ(host.sound.sounds, 2);  // the box's alarm, then the line's
  EXPECT_EQ(host.sound.tones.back().hz, 800);
  EXPECT_TRUE(NamesIn(host.Host("DST")).empty());

  // Its key ends the command; nothing else waits.
  TestHost again;
  again.WriteFile("SRC/A.TXT", "a");
  again.MakeDir("DST");
  again.fault = host.fault;
  RunTagged(again, "Alt-C", {"k", "k", "k"});
  EXPECT_FALSE(ShowsDialog(again));
  EXPECT_EQ(again.keyboard.queue.size(), 0u);
  EXPECT_EQ(again.sound.sounds, 2);
}

// The file-size limit makes the kernel cut a write short and then refuse it (EFBIG): every byte up
// to there is written, and the copy still leaves nothing behind. Run in a child, whose limit goes
// with it.
TEST(CopyFaults, AFileSizeLimitLeavesNoPartialFileAndTheOldTarget) {
  TestHost host;
  host.WriteFile("SRC/BIG.DAT", Bytes(1 << 20));
  host.WriteFile("DST/BIG.DAT", "the old target");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100 * 1000, 100 * 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    Dos& dos = *host.dos;
    DirHandle from = -1, to = -1;
    if (dos.OpenDirectory("C:\\SRC", from) || dos.OpenDirectory("C:\\DST", to)) _exit(100);
    static char buffer[51200];
    CopyRequest r;
    r.replace = true;
    r.buffer = buffer;
    r.bufferSize = sizeof buffer;
    _exit(dos.CopyFileTo(from, "BIG.DAT", to, r));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // A file too large for where it goes is no full disk: the plain access-denied error.
  EXPECT_EQ(WEXITSTATUS(status), doserr::kAccessDenied);
  EXPECT_EQ(NamesIn(host.Host("DST")), std::vector<std::string>{"BIG.DAT"});
  EXPECT_EQ(host.ReadFile("DST/BIG.DAT"), "the old target");
  EXPECT_TRUE(host.ReadFile("SRC/BIG.DAT") == Bytes(1 << 20));
}

TEST(CopyFaults, EachFailingStepOfACopyLeavesTheTargetAndTheSource) {
  struct Case {
    const char* call;
    int err;
    const char* shown;  // the box's message line, or the I/O error line
  } cases[] = {
      {"write", ENOSPC, "Disk full!  Terminating copy!"},
      {"write", EDQUOT, "Disk full!  Terminating copy!"},
      {"sync", ENOSPC, "Disk full!  Terminating copy!"},
      {"close", EDQUOT, "Disk full!  Terminating copy!"},
      {"write", EIO, "Write error."},
      {"read", EIO, "Read error."},
      {"sync", EIO, "Write error."},
      {"create", EROFS, "Disk is write protected."},
      {"rename", ENOMEDIUM, "Drive not ready."},
      {"write", EFBIG, " Disk/File I/O ERROR! 5"},
  };
  for (const auto& c : cases) {
    TestHost host;
    host.WriteFile("SRC/A.TXT", Bytes(200000));
    host.WriteFile("DST/A.TXT", "the old target");
    host.session.config.Set(cfg::kConfirmOverwrite, false);
    // Armed when the copy begins its target (the program reads and closes files of its own before).
    bool armed = false, once = false;
    host.fault = [&](std::string_view call, std::string_view path) {
      if (call == "create" && path == "C:\\DST\\A.TXT") armed = true;
      if (!armed || once || call != c.call) return 0;
      once = true;
      return c.err;
    };
    bool box = c.shown[0] != ' ';
    // A full disk is shown where it happens; every other error after the closing text's key.
    bool full = std::string(c.shown).rfind("Disk full", 0) == 0;
    RunTagged(host, "Alt-C", full ? std::vector<std::string>{} : std::vector<std::string>{"k"});
    std::string where = std::string(c.call) + " " + std::strerror(c.err);
    if (box) {
      EXPECT_EQ(MessageLine(host).substr(0, std::strlen(c.shown)), c.shown) << where;
    } else {
      EXPECT_EQ(DialogText(host, 5, 1, static_cast<int>(std::strlen(c.shown))), c.shown) << where;
      EXPECT_EQ(host.sound.tones.back().hz, 800) << where;  // the alarm with it
    }
    EXPECT_EQ(NamesIn(host.Host("DST")), std::vector<std::string>{"A.TXT"}) << where;
    EXPECT_EQ(host.ReadFile("DST/A.TXT"), "the old target") << where;
    EXPECT_TRUE(host.ReadFile("SRC/A.TXT") == Bytes(200000)) << where;
  }
}

TEST(CopyFaults, AReadOnlyFileSystemIsAWriteProtectedDisk) {
  TestHost host;
  PrivateTmpfs dst(host.Host("DST"), 1 << 20);
  if (!dst.Mounted()) {
    // The same error from the hook: a copy refused, and a delete ended by it.
    host.WriteFile("SRC/A.TXT", "a");
    host.fault = [](std::string_view call, std::string_view) { return call == "erase" ? EROFS : 0; };
    RunTagged(host, "Del");
    EXPECT_EQ(MessageLine(host).substr(0, 24), "Disk is write protected.");
    EXPECT_EQ(NamesIn(host.Host("SRC")), std::vector<std::string>{"A.TXT"});
    GTEST_SKIP() << dst.Why() << "; the write-protect error was tested through the fault hook";
  }
  host.WriteFile("SRC/A.TXT", "a");
  host.WriteFile("DST/OLD.TXT", "kept");
  ASSERT_TRUE(dst.RemountReadOnly());
  RunTagged(host, "Alt-C", {"k"});
  EXPECT_EQ(MessageLine(host).substr(0, 24), "Disk is write protected.");
  EXPECT_EQ(NamesIn(host.Host("DST")), std::vector<std::string>{"OLD.TXT"});

  // Deleting there: the message, and the operation ends with the files in place.
  TestHost del;
  PrivateTmpfs src(del.Host("SRC"), 1 << 20);
  ASSERT_TRUE(src.Mounted());
  del.WriteFile("SRC/A.TXT", "a");
  del.WriteFile("SRC/B.TXT", "b");
  del.MakeDir("DST");
  ASSERT_TRUE(src.RemountReadOnly());
  RunTagged(del, "Del", {"k"});
  EXPECT_FALSE(ShowsDialog(del));  // no closing text after the message
  EXPECT_EQ(NamesIn(del.Host("SRC")), (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

TEST(CopyFaults, AMoveAcrossFileSystemsCopiesThenErasesTheSource) {
  TestHost host;
  PrivateTmpfs dst(host.Host("DST"), 1 << 20);
  bool real = dst.Mounted();
  host.WriteFile("SRC/A.TXT", "moving");
  host.SetTime("SRC/A.TXT", 1991, 1, 5, 9, 5);
  if (!real) {
    host.fault = [](std::string_view call, std::string_view path) {
      return call == "rename" && path == "C:\\SRC\\A.TXT" ? EXDEV : 0;
    };
  }
  time_t listed = StatOf(host.Host("SRC/A.TXT")).st_mtime;
  RunTagged(host, "Alt-M");
  EXPECT_EQ(DialogSlot(host, 3, 2), "[   MOVED  ]");
  EXPECT_TRUE(NamesIn(host.Host("SRC")).empty());
  EXPECT_EQ(host.ReadFile("DST/A.TXT"), "moving");
  EXPECT_EQ(StatOf(host.Host("DST/A.TXT")).st_mtime, listed);

  // The source cannot be erased after its copy: the copy stays, and so does the source.
  TestHost stuck;
  stuck.WriteFile("SRC/A.TXT", "moving");
  stuck.MakeDir("DST");
  stuck.fault = [](std::string_view call, std::string_view path) {
    if (path != "C:\\SRC\\A.TXT") return 0;
    return call == "rename" ? EXDEV : call == "erase" ? EIO : 0;
  };
  RunTagged(stuck, "Alt-M", {"k"});
  EXPECT_EQ(MessageLine(stuck).substr(0, 12), "Write error.");
  EXPECT_EQ(stuck.ReadFile("SRC/A.TXT"), "moving");
  EXPECT_EQ(stuck.ReadFile("DST/A.TXT"), "moving");
  if (!real) GTEST_SKIP() << dst.Why() << "; the move across file systems was tested through the fault hook";
}

// A session over a drive table of our own: C: the test host's root, D: a directory inside it.
struct TwoDrives {
  explicit TwoDrives(TestHost& host, const std::string& d)
      : dos(MakeDos(host, d)),
        platform{host.screen,  host.keyboard, *dos,       host.exec, host.dosScreen,
                 host.printer, host.sound,    host.clock, {}},
        session(platform) {}
  static std::unique_ptr<Dos> MakeDos(TestHost& host, const std::string& d) {
    PosixDosOptions o;
    o.drives = {{'C', host.root.string()}, {'D', host.Host(d).string()}};
    o.hostPath = host.Host("BIN").string();
    o.programPath = host.Host("BIN/PL44.EXE").string();
    return MakePosixDos(o);
  }
  bool Run(const std::vector<std::string>& args) {
    try {
      RunPelicrate(session, args);
    } catch (const KeysExhausted&) {
      return true;
    } catch (...) {
    }
    return false;
  }
  std::unique_ptr<Dos> dos;
  Platform platform;
  Session session;
};

TEST(CopyFaults, OneDirectoryReachedTwoWaysIsTheSameDirectory) {
  // Through two drive letters: C:\SRC is D:\.
  for (const char* command : {"Alt-C", "Alt-M"}) {
    TestHost host;
    host.WriteFile("SRC/A.TXT", "a");
    TwoDrives drives(host, "SRC");
    host.Keys(command);
    ASSERT_TRUE(drives.Run({"C:\\SRC", "D:\\"}));
    EXPECT_EQ(MessageLine(host).substr(0, 35), "No copy/move within same directory.") << command;
    EXPECT_EQ(NamesIn(host.Host("SRC")), std::vector<std::string>{"A.TXT"}) << command;
    EXPECT_EQ(host.ReadFile("SRC/A.TXT"), "a");
  }
  // Through a symbolic link.
  TestHost host;
  host.WriteFile("SRC/A.TXT", "a");
  fs::create_directory_symlink("SRC", host.Host("DST"));
  host.Keys("Alt-C");
  ASSERT_FALSE(RunProgram(host, kSrcAndDst).ended);
  EXPECT_EQ(MessageLine(host).substr(0, 35), "No copy/move within same directory.");
  EXPECT_EQ(NamesIn(host.Host("SRC")), std::vector<std::string>{"A.TXT"});
}

TEST(CopyFaults, ACopyOrMoveOntoTheFileItselfIsRefused) {
  struct Case {
    const char* how;
    const char* command;
    bool confirm;
  } cases[] = {{"symlink", "Alt-C", true}, {"symlink", "Alt-C", false}, {"hardlink", "Alt-C", true},
               {"hardlink", "Alt-C", false}, {"hardlink", "Alt-M", false}, {"symlink", "Alt-M", true}};
  for (const auto& c : cases) {
    TestHost host;
    host.WriteFile("SRC/A.TXT", "the only copy");
    host.MakeDir("DST");
    if (std::string(c.how) == "symlink") {
      fs::create_symlink("../SRC/A.TXT", host.Host("DST/A.TXT"));
    } else {
      fs::create_hard_link(host.Host("SRC/A.TXT"), host.Host("DST/A.TXT"));
    }
    host.session.config.Set(cfg::kConfirmOverwrite, c.confirm);
    std::string where = std::string(c.how) + " " + c.command + (c.confirm ? " asking" : " not asking");
    // No overwrite question for the file itself: refused at once, the error after the closing text.
    RunTagged(host, c.command, {"k"});
    EXPECT_EQ(DialogText(host, 5, 1, 23), " Disk/File I/O ERROR! 5") << where;
    EXPECT_EQ(host.ReadFile("SRC/A.TXT"), "the only copy") << where;
    EXPECT_EQ(host.ReadFile("DST/A.TXT"), "the only copy") << where;
    EXPECT_EQ(fs::is_symlink(host.Host("DST/A.TXT")), std::string(c.how) == "symlink") << where;
    EXPECT_EQ(NamesIn(host.Host("DST")), std::vector<std::string>{"A.TXT"}) << where;
  }
}

// The LEFT directory goes (and another of the same name with files of the same names takes its
// place) after the question, before the first file is done: nothing is touched anywhere.
TEST(CopyFaults, TheLeftDirectoryRemovedAfterTheQuestionTouchesNothing) {
  struct Case {
    const char* command;
    const char* firstCall;  // the first host call on the first file
  } cases[] = {{"Alt-C", "open"}, {"Alt-M", "rename"}, {"Del", "erase"}};
  for (const auto& c : cases) {
    TestHost host;
    host.WriteFile("SRC/A.TXT", "a");
    host.WriteFile("SRC/B.TXT", "b");
    host.MakeDir("DST");
    bool removed = false;
    host.fault = [&](std::string_view call, std::string_view path) {
      if (!removed && call == c.firstCall && path == "C:\\SRC\\A.TXT") {
        removed = true;
        fs::remove_all(host.Host("SRC"));
        host.WriteFile("SRC/A.TXT", "another a");
        host.WriteFile("SRC/B.TXT", "another b");
      }
      return 0;
    };
    bool erase = std::string(c.command) == "Del";
    // A copy or move shows its error after the closing text's key; a delete goes on to its end.
    RunTagged(host, c.command, erase ? std::vector<std::string>{} : std::vector<std::string>{"k"});
    ASSERT_TRUE(removed) << c.command;
    EXPECT_TRUE(NamesIn(host.Host("DST")).empty()) << c.command;
    EXPECT_EQ(host.ReadFile("SRC/A.TXT"), "another a") << c.command;
    EXPECT_EQ(host.ReadFile("SRC/B.TXT"), "another b") << c.command;
    if (erase) {
      // Each file is gone already: its name stays in its slot.
      EXPECT_EQ(DialogSlot(host, 3, 2), "A.TXT       ");
      EXPECT_EQ(DialogSlot(host, 4, 2), "B.TXT       ");
    } else {
      // Both files are gone from the directory listed: they are named, skipped, and none is done.
      EXPECT_NE(DialogText(host, 6, 1, 40).find(" 0 files...any key continues"), std::string::npos) << c.command;
    }
  }
}

TEST(CopyFaults, ALeftDirectoryGoneBeforeTheQuestionEndsTheOperationThere) {
  TestHost host;
  host.WriteFile("SRC/A.TXT", "a");
  host.MakeDir("DST");
  host.fault = [&](std::string_view call, std::string_view path) {
    if (call == "opendir" && path == "C:\\SRC") fs::remove_all(host.Host("SRC"));
    return 0;
  };
  host.Keys("Alt-C");
  ASSERT_FALSE(RunProgram(host, kSrcAndDst).ended);
  EXPECT_EQ(DialogText(host, 5, 1, 23), " Disk/File I/O ERROR! 3");
  EXPECT_EQ(host.RowText(5).find("(Y/N)"), std::string::npos);
  EXPECT_TRUE(NamesIn(host.Host("DST")).empty());
}

TEST(CopyFaults, AFileThatVanishedKeepsItsNameAndTheRestAreCopied) {
  TestHost host;
  for (const char* f : {"A.TXT", "B.TXT", "C.TXT"}) host.WriteFile(std::string("SRC/") + f, f);
  host.MakeDir("DST");
  host.fault = [&](std::string_view call, std::string_view) {
    if (call == "opendir") fs::remove(host.Host("SRC/B.TXT"));
    return 0;
  };
  RunTagged(host, "Alt-C", {});
  EXPECT_EQ(DialogSlot(host, 3, 2), "[  COPIED  ]");
  EXPECT_EQ(DialogSlot(host, 4, 2), "B.TXT       ");
  EXPECT_EQ(DialogAttr(host, 4, 2), 0x1E);  // still in the colour of the file being copied
  EXPECT_EQ(DialogSlot(host, 5, 2), "[  COPIED  ]");
  EXPECT_EQ(DialogText(host, 7, 1, 34), " Gone since listed, skipped: B.TXT");
  EXPECT_EQ(NamesIn(host.Host("DST")), (std::vector<std::string>{"A.TXT", "C.TXT"}));
}

// A directory whose stored attributes carry the archive bit is listed as a row and can be tagged.
TEST(CopyFaults, ATaggedDirectoryRowIsAnErrorAndNothingIsMade) {
  auto plant = [](TestHost& host) {
    host.WriteFile("SRC/OLD/config", "settings");
    ASSERT_EQ(host.dos->SetAttr("C:\\SRC\\OLD", attr::kDirectory | attr::kArchive), 0);
    host.keyboard.typeAhead = false;
  };
  for (const char* command : {"Alt-C", "Alt-M"}) {
    TestHost host;
    plant(host);
    host.MakeDir("DST");
    host.Keys("Space", command, "y", "k");  // OLD, the directory, is the first row
    ASSERT_FALSE(RunProgram(host, kSrcAndDst).ended);
    EXPECT_EQ(DialogSlot(host, 3, 2), "OLD.        ") << command;
    EXPECT_EQ(DialogText(host, 5, 1, 23), " Disk/File I/O ERROR! 5") << command;
    EXPECT_TRUE(NamesIn(host.Host("DST")).empty()) << command;
    EXPECT_EQ(host.ReadFile("SRC/OLD/config"), "settings") << command;
  }
  // A delete only erases files: the directory stays, its name in its slot.
  TestHost del;
  plant(del);
  del.Keys("Space", "Del", "y");
  ASSERT_FALSE(RunProgram(del, kSrcAndDst).ended);
  EXPECT_EQ(DialogSlot(del, 3, 2), "OLD.        ");
  EXPECT_EQ(DialogText(del, 5, 2, 35), "Deleted 0 files...any key continues");
  EXPECT_EQ(del.ReadFile("SRC/OLD/config"), "settings");
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

// The copies of a batch are made durable together, before any takes its name: a failing sync puts
// none of them in place, and nothing of them is left behind.
TEST(CopyFaults, AFailingDurabilityPointPutsNoCopyOfTheBatchInPlace) {
  TestHost host;
  for (const char* f : {"A.TXT", "B.TXT", "C.TXT"}) host.WriteFile(std::string("SRC/") + f, f);
  host.WriteFile("DST/B.TXT", "the old b");
  host.session.config.Set(cfg::kConfirmOverwrite, false);
  int syncs = 0;
  host.fault = [&](std::string_view call, std::string_view) {
    if (call != "sync") return 0;
    ++syncs;
    return EIO;
  };
  RunTagged(host, "Alt-C", {"k"});  // the error after the closing text
  EXPECT_EQ(syncs, 1);  // one for the three
  EXPECT_EQ(MessageLine(host).substr(0, 12), "Write error.");
  EXPECT_EQ(NamesIn(host.Host("DST")), std::vector<std::string>{"B.TXT"});
  EXPECT_EQ(host.ReadFile("DST/B.TXT"), "the old b");
  // Their names are back in their slots: none of them was copied.
  EXPECT_EQ(DialogSlot(host, 3, 2), "A.TXT       ");
  EXPECT_EQ(DialogSlot(host, 5, 2), "C.TXT       ");
}

}  // namespace
}  // namespace pl
