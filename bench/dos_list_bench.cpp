// Listing a directory through Dos with "*.*" (FindFirst, then FindNext to the end), for 1,000 and
// 10,000 files: the cost must grow linearly with the count (aliases are computed once per read).
// Half of the names are long, so that every one of them needs an alias. And the naming alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"

namespace {

namespace fs = std::filesystem;

class ListingDir {
 public:
  explicit ListingDir(int count) {
    std::string templ = (fs::temp_directory_path() / "pl44-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    root_ = templ;
    for (int i = 0; i < count; ++i) {
      std::string name =
          (i % 2) ? "File" + std::to_string(i) + ".txt" : "long file name " + std::to_string(i) + ".text";
      int fd = open((root_ / name).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd < 0) std::abort();
      close(fd);
    }
    pl::PosixDosOptions o;
    o.drives = {{'C', root_.string()}};
    o.hostPath = "";
    o.programPath = (root_ / "pl44").string();
    dos_ = pl::MakePosixDos(o);
  }
  ~ListingDir() {
    dos_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  pl::Dos& dos() { return *dos_; }

 private:
  fs::path root_;
  std::unique_ptr<pl::Dos> dos_;
};

void ListAll(benchmark::State& state) {
  ListingDir dir(static_cast<int>(state.range(0)));
  int64_t listed = 0;
  for (auto _ : state) {
    pl::SearchRec rec;
    int n = 0;
    for (int rc = dir.dos().FindFirst("C:\\*.*", 0xF7, rec); rc == 0; rc = dir.dos().FindNext(rec)) ++n;
    if (n != state.range(0)) state.SkipWithError("not every file was listed");
    listed += n;
    benchmark::DoNotOptimize(rec);
  }
  state.SetItemsProcessed(listed);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ListAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Creating 100 new files in a directory that already holds the count: each creation reads the
// changed directory again (a name is looked up among all others), so this one grows with the count.
void CreateInto(benchmark::State& state) {
  ListingDir dir(static_cast<int>(state.range(0)));
  int round = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      pl::FileHandle h;
      std::string name = "C:\\N" + std::to_string(round) + "_" + std::to_string(i) + ".DAT";
      if (dir.dos().Create(name, {}, h) != 0) state.SkipWithError("create failed");
      dir.dos().Close(h);
    }
    ++round;
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(CreateInto)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The DOS names of one directory read alone, without the file system: two thirds valid DOS names,
// a third long names of one stem, so that their aliases count up to a third of the count.
void AssignNames(benchmark::State& state) {
  std::vector<std::string> names;
  for (int i = 0; i < state.range(0); ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, i % 3 ? "file%05d.txt" : "Report %05d.text", i);
    names.emplace_back(buf);
  }
  for (auto _ : state) benchmark::DoNotOptimize(pl::AssignDosNames(names));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AssignNames)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
