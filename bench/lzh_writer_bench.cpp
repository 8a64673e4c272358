// The LZH writer's -lh5- encoder against `gzip -6` on the same text: the project's own sources
// concatenated (repeated to about 3 MiB; a repeat lies far beyond either window, so it gains
// neither anything), and, when PL_BENCH_TEXT names a file, that file. Each reports its speed and,
// as "ratio", the packed size over the original size. gzip runs as a process on a file of the text
// (start-up included, a millisecond against a few hundred), timed by the wall clock. PackFile
// writes an archive of a 64 MiB file and checks it as LHARC does, and reports by how much the
// process's peak memory grew (a chunk at a time: about 2 MiB, whatever the file's size).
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
#include "lzh/lzh_writer.h"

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

// A line of /proc/self/status ("VmHWM", the peak resident memory; "VmRSS", the present one) in MiB.
double StatusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
  }
  return 0;
}

void PackFile(benchmark::State& state) {
  const Bytes& text = SourceText();
  const fs::path dir = fs::temp_directory_path() / ("pl-lzh-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path source = dir / "BIG.DAT";
  {
    std::ofstream f(source, std::ios::binary);
    for (size_t n = 0; n < (64u << 20); n += text.size())
      f.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
  }
  const uint64_t size = fs::file_size(source);
  // The peak starts again from the present memory.
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = StatusMiB("VmRSS");
  for (auto _ : state) {
    const fs::path archive = dir / "BIG.LZH";
    fs::remove(archive);
    const pl::lzh::WriteResult r = pl::lzh::CreateArchive(archive, {{.source = source, .storedName = "BIG.DAT"}});
    if (!r.ok()) return state.SkipWithError(r.error.c_str());
    if (!pl::lzh::CheckMembers(archive, pl::lzh::ListArchive(archive).members).empty())
      return state.SkipWithError("the check failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.counters["peak_growth_MiB"] = StatusMiB("VmHWM") - before;
  fs::remove_all(dir);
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
BENCHMARK(PackFile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
