// The directory tree of a home directory with 5,000 directories (and hidden .git and .cache folders,
// a link loop and a link to "/" that the scan must not follow): the scan, the read of its log, and F5
// to the chooser's first page, from the log and on the first F5 that scans and writes it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/support/home_tree.h"
#include "core/session.h"
#include "filetools/directory_tree.h"
#include "platform/term/real_clock.h"

namespace {

namespace fs = std::filesystem;

// Devices the tree does not use, or uses only to wait for the one key that ends the chooser.
class EscKeys : public pl::Keyboard {
 public:
  pl::KeyCode ReadKey() override { return pl::key::kEsc; }
  bool KeyPressed() override { return false; }
  bool MousePresent() const override { return false; }
  pl::MousePosition LastMousePosition() const override { return {}; }
};
class NoExec : public pl::Exec {
 public:
  int Execute(const std::string&, const std::string&) override { return 2; }
};
class NoDosScreen : public pl::DosScreen {
 public:
  void Enter() override {}
  void Leave() override {}
  bool Active() const override { return false; }
  void Write(std::string_view) override {}
  void Clear() override {}
};
class NoPrinter : public pl::Printer {
 public:
  bool Ready() override { return false; }
  bool Print(std::string_view) override { return false; }
};
class NoSound : public pl::Sound {
 public:
  void Play(std::initializer_list<pl::Tone>) override {}
};

class Home {
 public:
  Home() {
    std::string templ = (fs::temp_directory_path() / "pl44-tree-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    base_ = templ;
    fs::create_directories(base_ / "home");
    fs::create_directories(base_ / "cache");
    directories = pl::test::MakeHomeLikeTree(base_ / "home");
    pl::PosixDosOptions o;
    o.drives = {{'C', (base_ / "home").string()}};
    o.hostPath = "";
    o.programPath = (base_ / "pl44").string();
    o.cacheDir = (base_ / "cache").string();
    dos_ = pl::MakePosixDos(o);
    platform_ = std::make_unique<pl::Platform>(
        pl::Platform{screen_, keys_, *dos_, exec_, dosScreen_, printer_, sound_, clock_, {}});
    session = std::make_unique<pl::Session>(*platform_);
    session->left.SetPath("C:\\*.*");
  }
  ~Home() {
    session.reset();
    dos_.reset();
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  void ForgetLog() {
    std::error_code ec;
    fs::remove_all(base_ / "cache" / "pelicrate", ec);
    session->tree = {};
  }

  int directories = 0;
  std::unique_ptr<pl::Session> session;

 private:
  fs::path base_;
  pl::Screen screen_;
  EscKeys keys_;
  std::unique_ptr<pl::Dos> dos_;
  NoExec exec_;
  NoDosScreen dosScreen_;
  NoPrinter printer_;
  NoSound sound_;
  pl::RealClock clock_;
  std::unique_ptr<pl::Platform> platform_;
};

Home& TheHome() {
  static Home home;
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
