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

using Search = pl::SearchOutcome (*)(pl::Session&, std::string_view);

// One search for the missing name per iteration; `firstTime`: the drive's log forgotten before each,
// so that the search scans the drive and writes the log first, as the first search on a drive does.
void SearchFor(benchmark::State& state, Search search, bool firstTime) {
  Home& home = TheHome();
  pl::LoadDriveTree(*home.session, 'C');
  for (auto _ : state) {
    if (firstTime) {
      state.PauseTiming();
      home.ForgetLog();
      state.ResumeTiming();
    }
    pl::SearchOutcome out = search(*home.session, kMissing);
    if (out.found || out.cut) state.SkipWithError("the missing name was found, or the search stopped");
  }
  Count(state, home);
}

// Among the plain files, with the drive's log there (after the first search or F5 on the drive).
void FindPlainFromLog(benchmark::State& state) {
  SearchFor(state, pl::FindPlainFile, false);
}
BENCHMARK(FindPlainFromLog)->Unit(benchmark::kMillisecond);

void FindPlainFirstTime(benchmark::State& state) {
  SearchFor(state, pl::FindPlainFile, true);
}
BENCHMARK(FindPlainFirstTime)->Unit(benchmark::kMillisecond);

// Inside archives: every directory listed whole, no archive among its files.
void FindInArchivesFromLog(benchmark::State& state) {
  SearchFor(state, pl::FindInArchives, false);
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
