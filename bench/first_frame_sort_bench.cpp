// What the sort order costs the first frame of a large directory: the LEFT list read and sorted
// (ReadDirectory, as start-up does it) over N files whose dates and sizes are as a real directory
// has them (many files of one day), in the default Nested order, by Date and by Size. The ratio
// Date / Nested is the one the performance table gives.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "../bench/home_session.h"
#include "core/config_record.h"
#include "windows/file_lists.h"
#include "windows/sorting.h"

namespace {

namespace fs = std::filesystem;

// A session whose LEFT window is a directory of `n` files.
class BigDirectory {
 public:
  explicit BigDirectory(int n) : home_("pl44-sort-frame") {
    fs::path dir = home_.Home() / "BIG";
    fs::create_directories(dir);
    std::mt19937 gen(static_cast<unsigned>(n));
    const time_t base = 1500000000;
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%05d.%s", i, i % 3 ? "TXT" : "DAT");
      fs::path p = dir / name;
      std::ofstream(p) << std::string(gen() % 2000, 'x');
      time_t when = base + static_cast<time_t>(gen() % 400) * 86400 + static_cast<time_t>(gen() % 86400);
      timeval times[2] = {{when, 0}, {when, 0}};
      utimes(p.c_str(), times);
    }
    pl::Session& s = *home_.session;
    s.fileLimit = 65535;
    s.left.SetPath("C:\\BIG\\*.*");
  }
  pl::Session& Session() { return *home_.session; }

 private:
  pl::bench::HomeSession home_;
};

void FirstFrame(benchmark::State& state, uint8_t type) {
  BigDirectory big(static_cast<int>(state.range(0)));
  pl::Session& s = big.Session();
  s.config.Set(pl::cfg::kSortType, type);
  for (auto _ : state) {
    int count = pl::ReadDirectory(s, pl::Side::Left, true);
    if (count != state.range(0)) state.SkipWithError("not every file was listed");
  }
}

void Nested(benchmark::State& s) { FirstFrame(s, pl::kSortNested); }
void Date(benchmark::State& s) { FirstFrame(s, pl::kSortDate); }
void Size(benchmark::State& s) { FirstFrame(s, pl::kSortSize); }

BENCHMARK(Nested)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Date)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Size)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
