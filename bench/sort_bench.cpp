// The file list sorts on generated lists as a directory of files gives them (8.3 names, dates over a
// few years with many files of one day, sizes of every kind): each sort type from 10 to 60,000
// entries, and the exchange sort as the procedure is written (every pair compared), for the ratio
// to the default Nested sort the first frame of a large directory pays.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "windows/sorting.h"

namespace {

std::vector<pl::FileEntry> MakeList(size_t n) {
  std::mt19937 gen(static_cast<unsigned>(n));
  const char* exts[] = {"TXT", "DOC", "ZIP", "EXE", "", "C", "H", "BAK", "DAT", "LZH"};
  std::vector<pl::FileEntry> list;
  for (size_t i = 0; i < n; ++i) {
    std::string name;
    size_t len = 1 + gen() % 8;
    for (size_t k = 0; k < len; ++k) name += static_cast<char>('A' + gen() % 26);
    name += std::string(".") + exts[gen() % 10];
    pl::FileEntry e;
    pl::SetEntryName(e, name);
    e.size = static_cast<uint32_t>(gen() % 2 ? gen() % 4096 : gen() % 50'000'000);
    e.date = static_cast<uint16_t>(((40 + gen() % 6) << 9) | ((1 + gen() % 12) << 5) | (1 + gen() % 28));
    e.time = static_cast<uint16_t>(gen());
    list.push_back(e);
  }
  return list;
}

void Sort(benchmark::State& state, uint8_t type) {
  const auto input = MakeList(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto list = input;
    state.ResumeTiming();
    pl::SortList(list, type, true);
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The exchange sort as written: every pair of entries compared, whole entries exchanged.
void LiteralDate(benchmark::State& state) {
  const auto input = MakeList(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto e = input;
    state.ResumeTiming();
    const size_t n = e.size();
    for (size_t i = 0; i + 1 < n; ++i)
      for (size_t j = i + 1; j < n; ++j) {
        bool later = e[i].date != e[j].date ? e[i].date > e[j].date
                                            : static_cast<uint16_t>(e[i].size) > static_cast<uint16_t>(e[j].size);
        if (later) std::swap(e[i], e[j]);
      }
    benchmark::DoNotOptimize(e.data());
  }
}

void Nested(benchmark::State& s) { Sort(s, pl::kSortNested); }
void ByName(benchmark::State& s) { Sort(s, pl::kSortByName); }
void Size(benchmark::State& s) { Sort(s, pl::kSortSize); }
void Date(benchmark::State& s) { Sort(s, pl::kSortDate); }

BENCHMARK(Nested)->Arg(10)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ByName)->Arg(10)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Size)->Arg(10)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Date)->Arg(10)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LiteralDate)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace
