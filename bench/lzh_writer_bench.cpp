// The LZH writer's -lh5- encoder against `gzip -6` on the same text: the project's own sources
// concatenated (repeated to about 3 MiB; a repeat lies far beyond either window, so it gains
// neither anything), and, when PL_BENCH_TEXT names a file, that file. Each reports its speed and,
// as "ratio", the packed size over the original size. gzip runs as a process on a file of the text
// (start-up included, a millisecond against a few hundred), timed by the wall clock.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lzh/lh5_codec.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

const Bytes& SourceText() {
  static const Bytes text = [] {
    std::vector<fs::path> files;
    for (const char* dir : {"src", "tests", "bench", "fuzz", "tools", "help"}) {
      const fs::path root = fs::path(PL_SOURCE_DIR) / dir;
      if (!fs::is_directory(root)) continue;
      for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() &&
            (ext == ".cpp" || ext == ".h" || ext == ".md" || ext == ".sh" || ext == ".py"))
          files.push_back(e.path());
      }
    }
    std::sort(files.begin(), files.end());
    Bytes once;
    for (const fs::path& f : files) {
      const Bytes b = ReadFile(f);
      once.insert(once.end(), b.begin(), b.end());
    }
    Bytes all;
    while (!once.empty() && all.size() < (3u << 20)) all.insert(all.end(), once.begin(), once.end());
    return all;
  }();
  return text;
}

const Bytes& NamedText() {
  static const Bytes text = [] {
    const char* path = std::getenv("PL_BENCH_TEXT");
    return path ? ReadFile(path) : Bytes{};
  }();
  return text;
}

const Bytes& Text(int which) {
  return which == 0 ? SourceText() : NamedText();
}

void Lh5Compress(benchmark::State& state) {
  const Bytes& text = Text(static_cast<int>(state.range(0)));
  if (text.empty()) return state.SkipWithError("no PL_BENCH_TEXT");
  size_t packed = 0;
  for (auto _ : state) {
    const Bytes out = pl::lzh::CompressLh5(text);
    packed = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(text.size());
  state.counters["MiB"] = static_cast<double>(text.size()) / (1 << 20);
}

void Lh5Decompress(benchmark::State& state) {
  const Bytes& text = Text(static_cast<int>(state.range(0)));
  if (text.empty()) return state.SkipWithError("no PL_BENCH_TEXT");
  const Bytes packed = pl::lzh::CompressLh5(text);
  for (auto _ : state) {
    auto out = pl::lzh::DecompressLh5(packed, static_cast<uint32_t>(text.size()));
    if (!out || *out != text) return state.SkipWithError("round trip failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// `gzip -6 -c FILE`; the number of bytes it wrote, or -1.
int64_t RunGzip(const std::string& file) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    execlp("gzip", "gzip", "-6", "-c", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  int64_t total = 0;
  char buffer[1 << 16];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) total += n;
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? total : -1;
}

void Gzip6(benchmark::State& state) {
  const Bytes& text = Text(static_cast<int>(state.range(0)));
  if (text.empty()) return state.SkipWithError("no PL_BENCH_TEXT");
  const fs::path file = fs::temp_directory_path() / ("lzh-bench-" + std::to_string(getpid()));
  {
    std::ofstream f(file, std::ios::binary);
    f.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
  }
  int64_t packed = 0;
  for (auto _ : state) {
    packed = RunGzip(file.string());
    if (packed < 0) break;
  }
  fs::remove(file);
  if (packed < 0) return state.SkipWithError("gzip did not run");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(text.size());
}

// Argument 0: the sources; 1: the PL_BENCH_TEXT file.
BENCHMARK(Lh5Compress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Gzip6)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Lh5Decompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
