// The directory tree of a home directory with 5,000 directories (and hidden .git and .cache folders,
// a link loop and a link to "/" that the scan must not follow): the scan, the read of its log, and F5
// to the chooser's first page, from the log and on the first F5 that scans and writes it.
#include <benchmark/benchmark.h>

#include "filetools/directory_tree.h"
#include "home_session.h"

namespace {

using Home = pl::bench::HomeSession;

Home& TheHome() {
  static Home home("pl44-tree-bench");
  return home;
}

void ScanDrive(benchmark::State& state) {
  Home& home = TheHome();
  for (auto _ : state) {
    pl::ScanResult r = pl::ScanDrive(*home.session, 3);
    if (!r.complete || home.session->tree.table.Count() != home.directories)
      state.SkipWithError("the scan did not find every directory");
  }
  state.SetItemsProcessed(state.iterations() * home.directories);
}
BENCHMARK(ScanDrive)->Unit(benchmark::kMillisecond);

void ReadLog(benchmark::State& state) {
  Home& home = TheHome();
  pl::ScanDrive(*home.session, 3);
  pl::WriteTreeLog(*home.session, 'C');
  for (auto _ : state) {
    pl::LoadDriveTree(*home.session, 'C');
    if (home.session->tree.table.Count() != home.directories) state.SkipWithError("the log lost directories");
  }
  state.SetItemsProcessed(state.iterations() * home.directories);
}
BENCHMARK(ReadLog)->Unit(benchmark::kMillisecond);

// F5 and Esc: the log read, the tree order, the first page with its branch marks.
void ChooserFromLog(benchmark::State& state) {
  Home& home = TheHome();
  pl::ScanDrive(*home.session, 3);
  pl::WriteTreeLog(*home.session, 'C');
  for (auto _ : state) {
    home.session->tree.lastDrive = '\0';
    benchmark::DoNotOptimize(pl::ChooseDirectory(*home.session, "C:\\*.*"));
  }
}
BENCHMARK(ChooserFromLog)->Unit(benchmark::kMillisecond);

// The first F5 on the drive: no log yet, so the scan, the log written, then the first page.
void FirstF5(benchmark::State& state) {
  Home& home = TheHome();
  for (auto _ : state) {
    state.PauseTiming();
    home.ForgetLog();
    state.ResumeTiming();
    benchmark::DoNotOptimize(pl::ChooseDirectory(*home.session, "C:\\*.*"));
  }
}
BENCHMARK(FirstF5)->Unit(benchmark::kMillisecond);

}  // namespace
