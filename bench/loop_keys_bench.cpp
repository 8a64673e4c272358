// Terminal output per key of the main screen: the whole program (start-up, the command loop) on a
// pseudo-terminal, over a directory of 300 files, every byte it sends counted on the other side.
// The figures that matter are the "bytes" counters (mean bytes for one key) and "max_bytes":
//
//   Down inside a page ..... a cursor move: under 400 bytes
//   Down that scrolls ...... the window's text by one line: under 2,000 bytes
//   PgDn ................... a new page (reference)
//
// The times are those of a key and the wait until the terminal is quiet again: not a measure of speed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/program_exit.h"
#include "core/session.h"
#include "platform/dos/posix_exec.h"
#include "platform/dos/posix_printer.h"
#include "platform/term/real_clock.h"
#include "counting_pty.h"
#include "platform/term/terminal.h"
#include "shell/startup.h"

namespace pl {
namespace {

using SteadyClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kFiles = 300;
constexpr int kRows = 15;

using bench::CountingPty;

// A drive C: in a scratch directory: the program file (with its settings frame) in BIN, which is
// the PATH, and the 300 files in WORK, where the program starts.
fs::path MakeDrive() {
  std::string templ = (fs::temp_directory_path() / "pl44-bench-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  fs::path root(templ);
  fs::create_directories(root / "BIN");
  fs::create_directories(root / "WORK");
  {
    std::ofstream exe(root / "BIN" / "PL44.EXE", std::ios::binary);
    const auto& frame = ProgramConfigFrame();
    exe << "MZ";
    exe.write(reinterpret_cast<const char*>(&frame), sizeof frame);
  }
  // Names, extensions and sizes that differ from row to row as in a real directory, so that no two
  // neighbouring rows share much by chance.
  uint32_t h = 2654435761u;
  auto letter = [&h] {
    h = h * 1103515245u + 12345u;
    return static_cast<char>('A' + (h >> 16) % 26);
  };
  for (int i = 1; i <= kFiles; ++i) {
    std::string name;
    int len = 3 + static_cast<int>((h >> 8) % 6);
    for (int k = 0; k < len; ++k) name += letter();
    name += '.';
    for (int k = 0; k < 3; ++k) name += letter();
    std::ofstream(root / "WORK" / name) << std::string((h >> 4) % 70000, 'x');
  }
  return root;
}

// The program running on the pseudo-terminal in a thread of its own.
class ProgramOnPty {
 public:
  ProgramOnPty() : root_(MakeDrive()) {
    fs::current_path(root_ / "WORK");
    TerminalOptions o;
    o.inFd = o.outFd = pty_.Slave();
    o.term = "xterm-256color";
    o.guardProcess = false;
    o.mouse = false;
    term_ = std::make_unique<Terminal>(screen_, o);
    PosixDosOptions d;
    d.drives = {{'C', root_.string()}};
    d.hostPath = (root_ / "BIN").string();
    d.programPath = (root_ / "BIN" / "PL44.EXE").string();
    dos_ = MakePosixDos(d);
    exec_ = MakePosixExec(*dos_);
    printer_ = MakePosixPrinterFor("");
    platform_ = std::make_unique<Platform>(
        Platform{screen_, *term_, *dos_, *exec_, *term_, *printer_, *term_, clock_, term_->Display()});
    session_ = std::make_unique<Session>(*platform_);
    program_ = std::thread([this] {
      try {
        RunPelicrate(*session_, {});
      } catch (...) {
      }
    });
    pty_.Settled(std::chrono::milliseconds(300));  // the first screen
  }
  ~ProgramOnPty() {
    pty_.Type("\x1bx");  // Alt-X, then the key the farewell lines wait for
    pty_.Settled(std::chrono::milliseconds(40));
    pty_.Type("\r");
    program_.join();
    session_.reset();
    term_.reset();
    fs::current_path(root_.parent_path());
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Bytes the program sent for one key.
  size_t Key(std::string_view bytes) {
    size_t before = pty_.Settled(std::chrono::milliseconds(5));
    pty_.Type(bytes);
    return pty_.Settled(std::chrono::milliseconds(40)) - before;
  }
  Session& session() { return *session_; }

 private:
  CountingPty pty_;
  fs::path root_;
  Screen screen_;
  std::unique_ptr<Terminal> term_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<Exec> exec_;
  std::unique_ptr<Printer> printer_;
  RealClock clock_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Session> session_;
  std::thread program_;
};

constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kPgDn = "\x1b[6~";

void Report(benchmark::State& state, size_t total, size_t keys, size_t most) {
  state.counters["bytes"] = static_cast<double>(total) / static_cast<double>(keys ? keys : 1);
  state.counters["max_bytes"] = static_cast<double>(most);
}

void BM_DownInsidePage(benchmark::State& state) {
  ProgramOnPty p;
  p.Key(kHome);
  size_t total = 0, keys = 0, most = 0;
  for (auto _ : state) {
    // Rows 1 to 15 of a page; Home (not counted) when the bar reaches the last row.
    if (p.session().win.cursorRow >= kRows) {
      state.PauseTiming();
      p.Key(kHome);
      state.ResumeTiming();
    }
    size_t b = p.Key(kDown);
    total += b;
    most = std::max(most, b);
    ++keys;
  }
  Report(state, total, keys, most);
}

void BM_DownThatScrolls(benchmark::State& state) {
  ProgramOnPty p;
  p.Key(kHome);
  for (int i = 1; i < kRows; ++i) p.Key(kDown);
  size_t total = 0, keys = 0, most = 0;
  for (auto _ : state) {
    size_t b = p.Key(kDown);  // the bar is on the last row: the text moves up one line
    total += b;
    most = std::max(most, b);
    ++keys;
  }
  Report(state, total, keys, most);
}

void BM_PageDown(benchmark::State& state) {
  ProgramOnPty p;
  p.Key(kHome);
  size_t total = 0, keys = 0, most = 0;
  for (auto _ : state) {
    if (p.session().win.cursor + kRows > kFiles) {
      state.PauseTiming();
      p.Key(kHome);
      state.ResumeTiming();
    }
    size_t b = p.Key(kPgDn);
    total += b;
    most = std::max(most, b);
    ++keys;
  }
  Report(state, total, keys, most);
}

BENCHMARK(BM_DownInsidePage)->Iterations(28)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownThatScrolls)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDown)->Iterations(19)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pl
