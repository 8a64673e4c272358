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

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "program_on_pty.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 300;
constexpr int kRows = 15;

// The 300 files in WORK, where the program starts: names, extensions and sizes that differ from row
// to row as in a real directory, so that no two neighbouring rows share much by chance.
void FillWork(const fs::path& work) {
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
    std::ofstream(work / name) << std::string((h >> 4) % 70000, 'x');
  }
}

// The program over those files.
class ProgramOnPty : public bench::ProgramOnPty {
 public:
  ProgramOnPty() : bench::ProgramOnPty(FillWork) {}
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
