/*
 * Splits and completes the file windows' DOS paths at the backslash.
 */
#include "core/dir_window.h"

namespace pl {

std::string DirectoryPart(std::string_view path) {
  size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// An empty `dir` becomes a lone backslash, not an empty string.
std::string WithBackslash(std::string_view dir) {
  std::string s(dir);
  if (s.empty() || s.back() != '\\') s += '\\';
  return s;
}

std::string DirWindow::Directory() const {
  return DirectoryPart(Path());
}

}  // namespace pl
