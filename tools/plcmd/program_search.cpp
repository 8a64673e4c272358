/*
 * Turns a typed command name into a program file and says how it has to be run. FindProgram
 * derives the file names to try, builds the list of directories for a bare name, and passes each
 * combination to Examine until one is accepted. Examine goes from DOS path to host path, insists
 * on a regular file and classifies it. LooksLikeDosPath is separate from the search and judges a
 * single argument.
 */
#include "plcmd/program_search.h"

#include <sys/stat.h>

#include <vector>

#include "common/child_process.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/posix_exec.h"
#include "platform/text.h"

namespace pl::plcmd {
namespace {

// The programs of our own, which take DOS arguments: the host names in the program directory.
constexpr std::string_view kOurPrograms[] = {"standin", "pl44", "plcmd"};

std::string JoinDos(const std::string& dir, std::string_view name) {
  // A root such as "C:\" already ends in a backslash and must not get a second one.
  if (!dir.empty() && dir.back() == '\\') return dir + std::string(name);
  return dir + "\\" + std::string(name);
}

std::string_view LastPart(std::string_view path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The names to try for what was typed, in order.
std::vector<std::string> Candidates(std::string_view name) {
  std::string_view last = LastPart(name);
  // The dot is sought in the last part alone, so in "C:\A.B\ARJ" the directory's dot is not taken
  // for an extension.
  size_t dot = last.rfind('.');
  if (dot == std::string_view::npos) {
    std::string n(name);
    return {n + ".COM", n + ".EXE", n + ".BAT"};
  }
  std::string ext = UpperCase(last.substr(dot + 1));
  if (ext == "COM" || ext == "EXE" || ext == "BAT") return {std::string(name)};
  // No candidates means not found: "README.TXT" fails here, and so does "ARJ.", whose extension is
  // empty.
  return {};
}

bool IsOurOwn(const std::string& hostPath, const std::string& progDir) {
  for (auto own : kOurPrograms) {
    std::string ours = progDir + (progDir == "/" ? "" : "/") + std::string(own);
    if (tools::SameHostFile(hostPath, ours)) return true;
  }
  return false;
}

std::optional<FoundProgram> Examine(Dos& dos, const std::string& dosPath, const std::string& progDir) {
  auto found = dos.FindOnPath(dosPath);
  if (!found) return std::nullopt;
  auto host = dos.HostPath(*found);
  struct stat st;
  // stat follows links, so a link to a regular file is accepted, while a directory named like a
  // program is passed over.
  if (!host || stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FoundProgram out{*found, *host, ProgramKind::Host};
  std::string dosName(LastPart(*found));
  // The name decides first: a .BAT file is a batch whatever it holds, and the later tests are not
  // made.
  if (UpperCase(dosName).ends_with(".BAT")) {
    out.kind = ProgramKind::Batch;
  } else if (IsDosProgram(*host, dosName)) {
    out.kind = ProgramKind::DosProgram;
  } else if (IsOurOwn(*host, progDir)) {
    out.kind = ProgramKind::OurOwn;
  }
  return out;
}

}  // namespace

std::optional<FoundProgram> FindProgram(Dos& dos, std::string_view name, const std::string& progDir) {
  // A wildcard must not pick whichever file happens to match.
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return std::nullopt;
  std::vector<std::string> candidates = Candidates(name);
  if (name.find_first_of("\\/:") != std::string_view::npos) {
    for (const auto& c : candidates)
      if (auto found = Examine(dos, c, progDir)) return found;
    return std::nullopt;
  }
  std::vector<std::string> dirs;
  if (std::string own = dos.ProgramDirectory(); !own.empty()) dirs.push_back(own);
  std::string path = dos.GetEnv("PATH");
  std::string_view rest = path;
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    std::string dir(rest.substr(0, semi));
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    // An empty entry, as in "C:\A;;C:\B", is dropped; JoinDos would turn it into the root of the
    // current drive.
    if (!dir.empty()) dirs.push_back(dir);
  }
  // Directories form the outer loop, so a .BAT in an earlier directory wins over a .COM in a later
  // one.
  for (const auto& dir : dirs)
    for (const auto& c : candidates)
      if (auto found = Examine(dos, JoinDos(dir, c), progDir)) return found;
  return std::nullopt;
}

bool LooksLikeDosPath(Dos& dos, std::string_view word) {
  if (word.empty() || word[0] == '-' || word[0] == '/') return false;
  if (word.find('\\') != std::string_view::npos) return true;
  if (word.size() < 2 || word[1] != ':') return false;
  // Clearing bit 0x20 upper-cases a letter: 'c' (0x63) becomes 'C' (0x43). Drives are then counted
  // from zero, so C: is asked for as 2.
  char letter = static_cast<char>(word[0] & ~0x20);
  return letter >= 'A' && letter <= 'Z' && dos.DriveExists(letter - 'A');
}

}  // namespace pl::plcmd
