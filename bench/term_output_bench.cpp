// Terminal output per screen change: the real Terminal on a pseudo-terminal, its bytes counted on
// the other side. The figures that matter are the "bytes" counters (bytes sent to the terminal for
// one change); the times are only for interest.
//
//   cursor bar one row down inside a page ........ under 400 bytes
//   a file window's text scrolled by one line .... under 2,000 bytes
//   the whole main screen (reference)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "counting_pty.h"
#include "platform/term/terminal.h"
#include "platform/ui/frames.h"

namespace pl {
namespace {

using Clock = std::chrono::steady_clock;

using bench::CountingPty;

constexpr int kRows = 15;            // rows of a file window on a 25-line screen
constexpr uint8_t kLeftText = 0x1B;  // LEFT window text, frame, cursor bar
constexpr uint8_t kLeftFrame = 0x1E;
constexpr uint8_t kBar = 0x70;
constexpr uint8_t kRightText = 0x3F;  // RIGHT window text, frame
constexpr uint8_t kRightFrame = 0x3E;

// A file list row as the file windows show it: "  NAME     EXT mm-dd-yy      size ". Names and
// sizes differ from row to row as in a real directory, so that nothing is shared by chance.
std::string Entry(int i) {
  uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
  auto letter = [&h] {
    h = h * 1103515245u + 12345u;
    return static_cast<char>('A' + (h >> 16) % 26);
  };
  std::string name, ext;
  int len = 3 + static_cast<int>(h % 6);
  for (int k = 0; k < len; ++k) name += letter();
  for (int k = 0; k < 3; ++k) ext += letter();
  char buf[64];
  std::snprintf(buf, sizeof buf, "  %-8s %-3s %02d-%02d-%02d %9s ", name.c_str(), ext.c_str(), 1 + i % 12,
                1 + (i * 7) % 28, 80 + i % 40, std::to_string((h >> 8) % 999999).c_str());
  return buf;
}

// The main screen: title lines, both framed file windows full of entries, totals and status below.
struct MainScreen {
  Screen screen;
  CountingPty pty;
  std::unique_ptr<Terminal> term;
  FramedWindow left{screen, {{3, 3, 38, kRows + 4}, kDoubleFrame, kLeftText, kLeftFrame, kLeftFrame, ""}};
  FramedWindow right{screen,
                     {{42, 3, 78, kRows + 4}, kDoubleFrame, kRightText, kRightFrame, kRightFrame, ""}};
  int top = 1;     // the entry on the first row of the LEFT window
  int cursor = 1;  // the cursor's row in the LEFT window

  MainScreen() {
    TerminalOptions o;
    o.inFd = o.outFd = pty.Slave();
    o.term = "xterm-256color";
    o.guardProcess = false;
    term = std::make_unique<Terminal>(screen, o);
    screen.SetCursor(CursorShape::Hidden);
    screen.FastWrite("                              Pelicrate for Linux", 1, 1, 0x0E);
    screen.FastWrite(" F1 for help", 2, 1, 0x0B);
    screen.FastWrite("Alt-X to quit", 2, 65, 0x0B);
    left.Open();
    right.Open();
    left.WriteOnFrame(true, 2, "C:\\WORK\\*.*", kLeftFrame);
    right.WriteOnFrame(true, 2, "C:\\ARCHIVES\\*.*", kRightFrame);
    for (int r = 1; r <= kRows; ++r) {
      screen.FastWrite(Entry(r), 3 + r, 4, kLeftText);
      screen.FastWrite(Entry(500 + r), 3 + r, 43, kRightText);
    }
    screen.FastWrite("Total Files  =        120", kRows + 5, 3, 0x0A);
    screen.FastWrite("Total Bytes  =   1,234,567", kRows + 6, 3, 0x0A);
    screen.FastWrite("Files Tagged =          0", kRows + 7, 3, 0x0A);
    screen.FastWrite("Bytes Tagged =          0", kRows + 8, 3, 0x0A);
    screen.FastWrite("Bytes free = 12,345,678,901", kRows + 6, 43, 0x07);
    screen.FastWrite("Slash (/ or \\) key for menu", kRows + 7, 43, 0x0B);
    screen.FastWrite("PKZIP/PKUNZIP is active", kRows + 8, 43, 0x07);
    Bar(true);
    Decorations();
  }

  // The cursor bar: 36 columns of the cursor row, frame to frame.
  void Bar(bool on) {
    int row = 3 + cursor;
    screen.Put(row, 3, {0xBA, on ? kBar : kLeftFrame});
    screen.FastWrite(Entry(top + cursor - 1), row, 4, on ? kBar : kLeftText);
    screen.Put(row, 38, {0xBA, on ? kBar : kLeftFrame});
  }
  // What every pass of the command loop redraws: the cursor index and the file time.
  void Decorations() {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%3d", top + cursor - 1);
    screen.FastWrite(buf, kRows + 5, 36, 0x07);
    std::snprintf(buf, sizeof buf, "File Time    =     %02d:%02dp", 1 + cursor % 12, (top * 7 + cursor) % 60);
    screen.FastWrite(buf, kRows + 9, 3, 0x07);
  }
  size_t Present() {
    size_t before = pty.Settled();
    term->Present();
    return pty.Settled() - before;
  }
  // Presents within a timed benchmark loop: only the Present itself is timed.
  size_t TimedPresent(benchmark::State& state) {
    size_t before = pty.Settled();
    state.ResumeTiming();
    term->Present();
    state.PauseTiming();
    return pty.Settled() - before;
  }
};

void BM_FullRepaint(benchmark::State& state) {
  MainScreen m;
  size_t first = m.Present();
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    size_t before = m.pty.Settled();
    state.ResumeTiming();
    m.term->Redraw();
    state.PauseTiming();
    bytes = m.pty.Settled() - before;
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["first_draw_bytes"] = static_cast<double>(first);
}

void BM_CursorBarMoveInsidePage(benchmark::State& state) {
  MainScreen m;
  m.Present();
  size_t total = 0, moves = 0, most = 0;
  int step = 1;
  for (auto _ : state) {
    state.PauseTiming();
    m.Bar(false);
    if (m.cursor + step < 1 || m.cursor + step > kRows) step = -step;
    m.cursor += step;
    m.Bar(true);
    m.Decorations();
    size_t b = m.TimedPresent(state);
    state.ResumeTiming();
    total += b;
    most = std::max(most, b);
    ++moves;
  }
  state.counters["bytes"] = static_cast<double>(total) / static_cast<double>(moves);
  state.counters["max_bytes"] = static_cast<double>(most);
}

// Down on the last row: the bar leaves the row, the window's text scrolls up one line, the new
// entry comes in under the bar.
void ScrollBench(benchmark::State& state, bool leftWindow) {
  MainScreen m;
  m.Bar(false);
  m.cursor = kRows;
  m.Bar(true);
  m.Present();
  size_t total = 0, moves = 0, most = 0;
  int col1 = leftWindow ? 4 : 43, col2 = leftWindow ? 37 : 77;
  uint8_t text = leftWindow ? kLeftText : kRightText;
  for (auto _ : state) {
    state.PauseTiming();
    if (leftWindow) {
      m.Bar(false);
      m.screen.SetTextAttr(text);
      m.screen.ScrollRect({col1, 4, col2, 3 + kRows}, 1);
      ++m.top;
      m.Bar(true);
    } else {
      m.screen.SetTextAttr(text);
      m.screen.ScrollRect({col1, 4, col2, 3 + kRows}, 1);
      ++m.top;
      m.screen.FastWrite(Entry(500 + m.top + kRows - 1), 3 + kRows, 43, kBar);
      m.screen.ChangeAttribute(2 + kRows, 43, 35, text);
    }
    m.Decorations();
    size_t b = m.TimedPresent(state);
    state.ResumeTiming();
    total += b;
    most = std::max(most, b);
    ++moves;
  }
  state.counters["bytes"] = static_cast<double>(total) / static_cast<double>(moves);
  state.counters["max_bytes"] = static_cast<double>(most);
}

void BM_ScrollLeftWindowByOneLine(benchmark::State& state) {
  ScrollBench(state, true);
}
void BM_ScrollRightWindowByOneLine(benchmark::State& state) {
  ScrollBench(state, false);
}

BENCHMARK(BM_FullRepaint)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorBarMoveInsidePage)->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollLeftWindowByOneLine)->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollRightWindowByOneLine)->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pl
