// SCAN: the virus scanner on its directory (the current one when it names none), through ClamAV's
// clamscan when it is installed. Switches of the DOS scanner mean nothing here and are passed over.
//
// The exit status is the answer Pelicrate reads: 0 nothing found, 1 a virus found (clamscan names
// each file on the screen), anything else nothing (or not everything) was scanned. clamscan without
// a signature database scans nothing and says little about it, so that case is told plainly.
// PL44_CLAMDB names a database of one's own (a file or a directory), given to clamscan with -d.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "standins/shared/standin.h"

namespace pl::standin {
namespace {

constexpr std::string_view kNoScanner =
    "no virus scanner is installed (the Linux tool clamscan was not found); nothing was scanned.";
constexpr std::string_view kCannotFind = "cannot find ";
constexpr std::string_view kNoDatabase = "NOTHING WAS SCANNED (no signature database)";
constexpr std::string_view kNoDatabaseHelp =
    "fetch ClamAV's signatures with freshclam (as root), or name a database in PL44_CLAMDB.";
constexpr int kNotScanned = 2;

// Where Debian's clamscan looks for its signatures when it is given none.
constexpr const char* kDefaultDatabaseDir = "/var/lib/clamav";

// Whether a file name is one of ClamAV's database kinds (by its extension).
bool IsDatabaseName(std::string_view name) {
  static constexpr std::string_view kKinds[] = {".cvd", ".cld", ".cud", ".hdb", ".hsb", ".hdu", ".hsu", ".mdb",
                                                ".msb", ".mdu", ".msu", ".ndb", ".ndu", ".ldb", ".ldu", ".cdb",
                                                ".idb", ".gdb", ".pdb", ".wdb", ".ftm", ".cbc", ".yar", ".yara"};
  for (std::string_view k : kKinds)
    if (name.size() > k.size() && name.ends_with(k)) return true;
  return false;
}

bool DirectoryHoldsDatabase(const char* dir) {
  DIR* d = opendir(dir);
  if (!d) return false;
  bool found = false;
  while (dirent* e = readdir(d))
    if (IsDatabaseName(e->d_name)) found = true;
  closedir(d);
  return found;
}

}  // namespace

int RunScanner(Call& call) {
  std::vector<std::string> dirs;
  for (const auto& word : call.words) {
    if (word[0] == '/') continue;
    auto host = HostPathOf(call, word);
    if (!host) {
      Fail(call, std::string(kCannotFind) + CleanDosPath(word));
      return kNotScanned;  // 1 would say a virus was found
    }
    dirs.push_back(*host);
  }
  if (dirs.empty()) dirs.push_back(".");
  auto clamscan = FindTool("clamscan");
  if (!clamscan) {
    Say(call, kNoScanner);
    return kNotScanned;
  }
  BackendRun run;
  run.program = *clamscan;
  run.args = {"-r", "--alert-exceeds-max=yes"};
  const char* own = std::getenv("PL44_CLAMDB");
  if (own && *own) {
    run.args.push_back("-d");
    run.args.push_back(own);
  } else if (!DirectoryHoldsDatabase(kDefaultDatabaseDir)) {
    Say(call, kNoDatabase);
    Say(call, kNoDatabaseHelp);
    return kNotScanned;
  }
  run.args.push_back("--");
  run.args.insert(run.args.end(), dirs.begin(), dirs.end());
  BackendResult result = RunBackend(run);
  if (!result.error.empty()) Say(call, result.error);
  if (!result.started || result.timedOut || result.interrupted) return kNotScanned;
  // clamscan: 0 clean, 1 found, 2 an error (also a database it could not load).
  return result.status == 0 || result.status == 1 ? result.status : kNotScanned;
}

}  // namespace pl::standin
