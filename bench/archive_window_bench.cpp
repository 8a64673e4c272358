// Enter on an 800-member ZIP made by Info-ZIP (tests/fixtures/archives/big800.zip) until its first
// page is drawn, beside `unzip -l` on the same file, all in one run:
//
//   BM_EnterOnPty ........ the whole program on a pseudo-terminal: from the Enter key to the last
//                          byte of the archive window's first page; "bytes" is what that page cost
//                          the terminal
//   BM_UnzipList ......... `unzip -l` on the same file, as a process (its output thrown away)
//   BM_OpenWindow/... .... reading the members and drawing the first page in the process, without a
//                          terminal: the archive as zip wrote it (already in name order) and the same
//                          members stored in reverse order, which the window sorts first
//
// The first two must be compared: the window is to be open before `unzip -l` has listed the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/archive_files.h"
#include "catalogue/archive_window.h"
#include "core/session.h"
#include "platform/dos/dos.h"
#include "platform/dos/posix_exec.h"
#include "platform/dos/posix_printer.h"
#include "platform/term/real_clock.h"
#include "program_on_pty.h"

extern char** environ;

namespace pl {
namespace {

namespace fs = std::filesystem;

const fs::path kBig800 = fs::path(PL_SOURCE_DIR) / "tests/fixtures/archives/big800.zip";
constexpr uint16_t kLimit = 1000;

// --- the whole program ---

void BM_EnterOnPty(benchmark::State& state) {
  bench::ProgramOnPty p([](const fs::path& work) { fs::copy_file(kBig800, work / "BIG800.ZIP"); },
                        [](Session& s) { s.config.Set(cfg::kArchiveLimit, kLimit); });
  size_t bytes = 0, most = 0, enters = 0;
  for (auto _ : state) {
    const auto cost = p.Timed("\r");  // the cursor is on the only file
    state.SetIterationTime(std::chrono::duration<double>(cost.time).count());
    if (p.session().archiveWindow.archivePath.empty()) state.SkipWithError("the archive window did not open");
    bytes += cost.bytes;
    most = std::max(most, cost.bytes);
    ++enters;
    p.Key("\x1b");  // Esc: back to the file windows (not measured)
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(enters ? enters : 1);
  state.counters["max_bytes"] = static_cast<double>(most);
}

void BM_UnzipList(benchmark::State& state) {
  const std::string path = kBig800.string();
  std::vector<char*> argv = {const_cast<char*>("unzip"), const_cast<char*>("-l"),
                             const_cast<char*>(path.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "unzip", &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("unzip is not installed");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

// --- in the process ---

class QuitKeyboard : public Keyboard {
 public:
  KeyCode ReadKey() override { return key::kEsc; }
  bool KeyPressed() override { return false; }
  bool MousePresent() const override { return false; }
  MousePosition LastMousePosition() const override { return {}; }
};

class SilentDevices : public DosScreen, public Sound {
 public:
  void Enter() override {}
  void Leave() override {}
  bool Active() const override { return false; }
  void Write(std::string_view) override {}
  void Clear() override {}
  void Play(std::initializer_list<Tone>) override {}
};

// A drive C: holding BIG800.ZIP and REVERSE.ZIP (the same 800 names, stored from F800.TXT down).
class Drive {
 public:
  Drive() {
    fs::current_path(fs::temp_directory_path());
    std::string templ = (fs::temp_directory_path() / "pl44-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    root_ = templ;
    fs::copy_file(kBig800, root_ / "BIG800.ZIP");
    fs::create_directories(root_ / "members");
    std::ofstream list(root_ / "members.lst");
    for (int i = 800; i >= 1; --i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.TXT", i);
      std::ofstream(root_ / "members" / name) << "member " << i << "\n";
      list << name << "\n";
    }
    list.close();
    const std::string zip =
        "cd '" + (root_ / "members").string() + "' && zip -q -X ../REVERSE.ZIP -@ < ../members.lst";
    reverse_ = std::system(zip.c_str()) == 0;
  }
  ~Drive() {
    std::error_code ec;
    fs::current_path(root_.parent_path(), ec);
    fs::remove_all(root_, ec);
  }
  const fs::path& Root() const { return root_; }
  bool HasReverse() const { return reverse_; }

 private:
  fs::path root_;
  bool reverse_ = false;
};

void OpenWindow(benchmark::State& state, const std::string& name) {
  static Drive drive;  // made once: the benchmark library calls this several times
  if (name == "REVERSE.ZIP" && !drive.HasReverse()) {
    state.SkipWithError("zip is not installed");
    return;
  }
  Screen screen;
  QuitKeyboard keyboard;
  SilentDevices devices;
  RealClock clock;
  PosixDosOptions d;
  d.drives = {{'C', drive.Root().string()}};
  auto dos = MakePosixDos(d);
  auto exec = MakePosixExec(*dos);
  auto printer = MakePosixPrinterFor("");
  Platform platform{screen, keyboard, *dos, *exec, devices, *printer, devices, clock, {}};
  Session s(platform);
  s.archive.Allocate(kLimit);
  const std::string path = "C:\\" + name;
  for (auto _ : state) {
    const int n = ReadZipDirectory(s, path);
    ArchiveWindow(s, path, 0, n, true);
    if (n != 800) state.SkipWithError("the archive did not read as 800 members");
  }
}

void BM_OpenWindow_Sorted(benchmark::State& state) {
  OpenWindow(state, "BIG800.ZIP");
}
void BM_OpenWindow_Reverse(benchmark::State& state) {
  OpenWindow(state, "REVERSE.ZIP");
}

BENCHMARK(BM_EnterOnPty)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnzipList)->UseRealTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindow_Sorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindow_Reverse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pl
