// The file finder over a home directory of 5,000 directories and 50,000 files (and the hidden .git
// and .cache folders and the links that stay out of the tree): a search for a name found nowhere,
// among the plain files and inside archives, from the drive's log and on the first search that
// scans the drive; side by side with `find -name` over the same tree (which also walks the hidden
// folders, about 1,100 directories more).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "filetools/directory_tree.h"
#include "filetools/file_search.h"
#include "home_session.h"

extern char** environ;

namespace {

using Home = pl::bench::HomeSession;
constexpr int kMoreFiles = 8;  // ten files in every directory
constexpr const char* kMissing = "MISSING.TXT";

Home& TheHome() {
  static Home home("pl44-find-bench", kMoreFiles);
  return home;
}

void Count(benchmark::State& state, const Home& home) {
  state.counters["directories"] = home.directories;
  state.counters["files"] = home.files;
}

// The log is there, as it is after the first search or F5 on the drive.
void FindPlainFromLog(benchmark::State& state) {
  Home& home = TheHome();
  pl::LoadDriveTree(*home.session, 'C');
  for (auto _ : state) {
    pl::SearchOutcome out = pl::FindPlainFile(*home.session, kMissing);
    if (out.found || out.cut) state.SkipWithError("the missing name was found, or the search stopped");
  }
  Count(state, home);
}
BENCHMARK(FindPlainFromLog)->Unit(benchmark::kMillisecond);

// The first search on the drive: the scan, its log written, then the search.
void FindPlainFirstTime(benchmark::State& state) {
  Home& home = TheHome();
  for (auto _ : state) {
    state.PauseTiming();
    home.ForgetLog();
    state.ResumeTiming();
    pl::SearchOutcome out = pl::FindPlainFile(*home.session, kMissing);
    if (out.found || out.cut) state.SkipWithError("the missing name was found, or the search stopped");
  }
  Count(state, home);
}
BENCHMARK(FindPlainFirstTime)->Unit(benchmark::kMillisecond);

// Inside archives: every directory listed whole, no archive among its files.
void FindInArchivesFromLog(benchmark::State& state) {
  Home& home = TheHome();
  pl::LoadDriveTree(*home.session, 'C');
  for (auto _ : state) {
    pl::SearchOutcome out = pl::FindInArchives(*home.session, kMissing);
    if (out.found || out.cut) state.SkipWithError("the missing name was found, or the search stopped");
  }
  Count(state, home);
}
BENCHMARK(FindInArchivesFromLog)->Unit(benchmark::kMillisecond);

// find <home> -name missing.txt, its output thrown away.
void FindCommand(benchmark::State& state) {
  Home& home = TheHome();
  const std::string dir = home.Home().string();
  std::vector<std::string> argv = {"find", dir, "-name", "missing.txt"};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid;
    int status = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, args.data(), environ) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("find did not run");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  Count(state, home);
}
BENCHMARK(FindCommand)->Unit(benchmark::kMillisecond);

}  // namespace
