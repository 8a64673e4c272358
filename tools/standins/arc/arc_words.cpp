// Pieces of the ARC-family command lines that every family reads the same way.
#include <sys/stat.h>

#include "standins/arc/arc_operations.h"

namespace pl::standin {

bool ExpandNames(Call& call, std::span<const std::string> words, std::vector<std::string>& names) {
  for (const auto& word : words) {
    if (!IsResponseFileWord(word)) {
      names.push_back(word);
      continue;
    }
    std::string error;
    auto listed = ReadResponseFile(call, word, error);
    if (!listed) {
      Fail(call, error);
      return false;
    }
    // No names is not "every file" or "every member": an empty list asks for nothing.
    if (listed->empty()) {
      Fail(call, "the list of names " + CleanDosPath(word.substr(1)) + " is empty");
      return false;
    }
    names.insert(names.end(), listed->begin(), listed->end());
  }
  return true;
}

void TakeDirectory(Call& call, std::vector<std::string>& names, std::optional<std::string>& directory) {
  if (names.empty() || IsResponseFileWord(names.back())) return;
  std::string last = CleanDosPath(names.back());
  bool isDirectory = last.ends_with('\\') || last.ends_with(':');
  if (!isDirectory) {
    struct stat st;
    auto host = HostPathOf(call, last);
    isDirectory = host && stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  if (!isDirectory) return;
  directory = last;
  names.pop_back();
}

std::optional<std::string> GivenPassword(const std::optional<std::string>& password) {
  if (password && password->empty()) return std::nullopt;
  return password;
}

int UnknownCommand(const Call& call, std::string_view shown) {
  return Fail(call, "unknown command " + std::string(shown));
}

}  // namespace pl::standin
