// Copying the tagged files as Alt-C does (the target asked after, then the copy through a
// temporary file, the batch synced once, renamed into place, with its date and attributes; also
// each copy synced on its own, as a move across file systems still does), side by side with
// cp: 1,000 small files, and one file of 1 GiB. cp is run as `cp -p` (dates and modes kept, as
// ours are) and as `cp -p` followed by `sync` of the copied files, since every copy of ours is on
// the disk before it takes its name. The tree lies under $TMPDIR (or /tmp).
//
// The dialog pauses 100 ms after each file as it always did; that pause is not measured here.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_time.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kSmallFiles = 1000;
constexpr int64_t kBigFile = int64_t{1} << 30;
constexpr size_t kBuffer = 51200;  // the copy buffer the dialog takes

std::string SmallName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "F%04d.DAT", i);
  return name;
}

void WriteFile(const fs::path& p, int64_t size) {
  int fd = open(p.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + i / 4099);
  for (int64_t left = size; left > 0;) {
    size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
    if (write(fd, block.data(), n) != static_cast<ssize_t>(n)) std::abort();
    left -= static_cast<int64_t>(n);
  }
  // On the disk before anything is timed: its write-back must not fall into a measured copy.
  fsync(fd);
  close(fd);
}

// SMALL: 1,000 files of 100 bytes to 8 KiB; BIG: one file of 1 GiB (made on first use).
class Tree {
 public:
  static Tree& Get() {
    static Tree tree;
    return tree;
  }
  const fs::path& Root() const { return root_; }
  void MakeBig() {
    if (!fs::exists(root_ / "BIG" / "BIG.DAT")) WriteFile(root_ / "BIG" / "BIG.DAT", kBigFile);
  }
  // An empty destination.
  fs::path FreshDestination() {
    std::error_code ec;
    fs::remove_all(root_ / "DST", ec);
    fs::create_directories(root_ / "DST");
    return root_ / "DST";
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

 private:
  Tree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = (fs::path(tmp && *tmp ? tmp : "/tmp") / "pl44-copy-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    root_ = templ;
    fs::create_directories(root_ / "SMALL");
    fs::create_directories(root_ / "BIG");
    for (int i = 0; i < kSmallFiles; ++i) WriteFile(root_ / "SMALL" / SmallName(i), 100 + (i * 8093) % 8092);
  }
  fs::path root_;
};

// What CopyMoveDelete asks of Dos for each tagged file, confirm overwrite being on: each copy
// deferred, and the batch put in place every 48 files after one durability point (`batched`), or
// each copy synced and renamed on its own as before.
constexpr size_t kBatchFiles = 48;

void CopyThroughDos(const std::string& from, const std::vector<std::string>& names, bool batched) {
  Tree& tree = Tree::Get();
  pl::PosixDosOptions o;
  o.drives = {{'C', tree.Root().string()}};
  o.hostPath = "";
  o.programPath = (tree.Root() / "pl44").string();
  auto dos = pl::MakePosixDos(o);
  // Listed first, as the LEFT window was.
  pl::SearchRec rec;
  for (int rc = dos->FindFirst("C:\\" + from + "\\*.*", 0x37, rec); rc == 0; rc = dos->FindNext(rec)) {
  }
  pl::DirHandle src = -1, dst = -1;
  if (dos->OpenDirectory("C:\\" + from, src) || dos->OpenDirectory("C:\\DST", dst)) std::abort();
  std::unique_ptr<char[]> buffer(new char[kBuffer]);
  pl::CopyRequest r;
  r.buffer = buffer.get();
  r.bufferSize = kBuffer;
  r.date = pl::PackDate(1991, 1, 5);
  r.deferDurability = batched;
  size_t waiting = 0;
  auto commit = [&] {
    for (int rc : dos->CommitCopies())
      if (rc) std::abort();
    waiting = 0;
  };
  for (const auto& name : names) {
    pl::TargetInfo target;
    if (dos->TargetOf(src, name, dst, target) || target.exists) std::abort();
    if (dos->CopyFileTo(src, name, dst, r)) std::abort();
    if (batched && ++waiting >= kBatchFiles) commit();
  }
  if (batched) commit();
  dos->CloseDirectory(src);
  dos->CloseDirectory(dst);
}

void Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) std::abort();
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void CopyWithCp(const std::string& from, const std::vector<std::string>& names, bool sync) {
  Tree& tree = Tree::Get();
  std::vector<std::string> cp = {"cp", "-p", "--"};
  for (const auto& n : names) cp.push_back((tree.Root() / from / n).string());
  cp.push_back((tree.Root() / "DST").string());
  Run(cp);
  if (!sync) return;
  std::vector<std::string> syncArgs = {"sync", "--"};
  for (const auto& n : names) syncArgs.push_back((tree.Root() / "DST" / n).string());
  Run(syncArgs);
}

std::vector<std::string> SmallNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kSmallFiles; ++i) names.push_back(SmallName(i));
  return names;
}

enum class Way { Pelicrate, PelicrateEachSynced, Cp, CpSync };

void Copy(benchmark::State& state, Way way, bool big) {
  Tree& tree = Tree::Get();
  if (big) tree.MakeBig();
  std::string from = big ? "BIG" : "SMALL";
  std::vector<std::string> names = big ? std::vector<std::string>{"BIG.DAT"} : SmallNames();
  int64_t bytes = 0;
  for (const auto& n : names) bytes += static_cast<int64_t>(fs::file_size(tree.Root() / from / n));
  for (auto _ : state) {
    state.PauseTiming();
    tree.FreshDestination();
    state.ResumeTiming();
    if (way == Way::Pelicrate || way == Way::PelicrateEachSynced) {
      CopyThroughDos(from, names, way == Way::Pelicrate);
    } else {
      CopyWithCp(from, names, way == Way::CpSync);
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}

void SmallFilesPelicrate(benchmark::State& s) { Copy(s, Way::Pelicrate, false); }
void SmallFilesPelicrateEachSynced(benchmark::State& s) { Copy(s, Way::PelicrateEachSynced, false); }
void SmallFilesCp(benchmark::State& s) { Copy(s, Way::Cp, false); }
void SmallFilesCpSync(benchmark::State& s) { Copy(s, Way::CpSync, false); }
void BigFilePelicrate(benchmark::State& s) { Copy(s, Way::Pelicrate, true); }
void BigFileCp(benchmark::State& s) { Copy(s, Way::Cp, true); }
void BigFileCpSync(benchmark::State& s) { Copy(s, Way::CpSync, true); }

BENCHMARK(SmallFilesPelicrate)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(SmallFilesPelicrateEachSynced)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(SmallFilesCp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(SmallFilesCpSync)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BigFilePelicrate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BigFileCp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BigFileCpSync)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
