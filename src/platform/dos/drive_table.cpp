/*
 * Builds the table of drive letters and host directories from its text form, and writes it back as
 * text. ParseDriveTable is lenient: it skips entries it cannot use and falls back to defaults when
 * none is left. DriveTableProblem reads the same syntax strictly and describes the first fault, so
 * the two must agree on what a usable entry is. Roots go through NormalHostPath, which gives them
 * the form PathBelow expects.
 */
#include "platform/dos/drive_table.h"
#include "platform/text.h"

namespace pl {

std::string NormalHostPath(std::string_view path, std::string_view cwd) {
  std::string joined;
  if (path.empty() || path[0] != '/') {
    joined = std::string(cwd) + "/";
  }
  joined += path;
  std::vector<std::string_view> parts;
  std::string_view rest = joined;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." at the root stays at the root. The work is purely on the text, with no look at
      // symbolic links: "/a/./b//../c" becomes "/a/c".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (auto p : parts) {
    out += '/';
    out += p;
  }
  return out.empty() ? "/" : out;
}

std::optional<std::string_view> PathBelow(std::string_view path, std::string_view root) {
  // The root "/" already ends in the separator, so the boundary test below would look one
  // character too far and refuse "/x". The path must not be empty, as substr(1) would throw.
  if (root == "/") return path.substr(1);
  if (path.size() < root.size() || path.compare(0, root.size(), root) != 0) return std::nullopt;
  if (path.size() == root.size()) return std::string_view();
  // Without this boundary test "/home/annex" would count as lying below "/home/ann".
  if (path[root.size()] != '/') return std::nullopt;
  return path.substr(root.size() + 1);
}

std::vector<DriveMapping> ParseDriveTable(const char* text, const char* home) {
  std::vector<DriveMapping> drives;
  auto add = [&](char letter, std::string_view root) {
    for (const auto& d : drives)
      if (d.letter == letter) return;  // the first mapping of a letter holds
    // The normalised copy matters twice: the views passed in point into a piece that lives for one
    // loop round, and "/home/ann/" has to be stored as "/home/ann".
    drives.push_back({letter, NormalHostPath(root, "/")});
  };
  if (text) {
    for (const std::string& piece : SplitAt(text, ";")) {
      std::string_view entry = piece;
      size_t eq = entry.find('=');
      if (eq == std::string_view::npos) continue;
      std::string_view letterPart = entry.substr(0, eq);
      std::string_view root = entry.substr(eq + 1);
      // Both "C=/a" and "C:=/a" are accepted.
      if (letterPart.size() == 2 && letterPart[1] == ':') letterPart.remove_suffix(1);
      if (letterPart.size() != 1 || root.empty() || root[0] != '/') continue;
      char letter = UpperChar(letterPart[0]);
      if (letter < 'A' || letter > 'Z') continue;
      add(letter, root);
    }
  }
  // A null or relative home makes C: the file system root as well.
  if (drives.empty()) {
    // Unset, or nothing usable in it: C: is the home directory and Z: the whole file system.
    add('C', home && home[0] == '/' ? home : "/");
    add('Z', "/");
  }
  return drives;
}

std::string DriveTableProblem(const char* text) {
  if (!text || !*text) return {};
  // A text in double quotes, built by appending (a literal before a string trips a false warning
  // of the compiler's optimiser).
  auto quoted = [](std::string_view t) {
    std::string q(1, '"');
    q.append(t);
    q += '"';
    return q;
  };
  std::string fault;
  bool seen[26] = {};
  for (const std::string& piece : SplitAt(text, ";")) {
    if (piece.empty()) continue;  // "C=/a;" or ";;" leave nothing out
    size_t eq = piece.find('=');
    if (eq == std::string::npos) {
      fault = "no \"=\" in " + quoted(piece);
      break;
    }
    std::string_view letterPart = std::string_view(piece).substr(0, eq);
    std::string_view root = std::string_view(piece).substr(eq + 1);
    std::string_view letterOnly = letterPart;
    if (letterOnly.size() == 2 && letterOnly[1] == ':') letterOnly.remove_suffix(1);
    // Zero stands for a part of the wrong length and fails the range test below, so one message
    // covers both cases.
    char letter = letterOnly.size() == 1 ? UpperChar(letterOnly[0]) : 0;
    if (letter < 'A' || letter > 'Z') {
      fault = quoted(letterPart) + " is not a drive letter A-Z";
      break;
    }
    if (root.empty() || root[0] != '/') {
      fault = quoted(root) + " is not an absolute directory";
      break;
    }
    // The range test above keeps this index within 0 to 25. ParseDriveTable would quietly keep the
    // first mapping of a repeated letter; here it is reported.
    if (seen[letter - 'A']) {
      fault = "the letter " + std::string(1, letter) + " is given twice";
      break;
    }
    seen[letter - 'A'] = true;
  }
  if (fault.empty()) return {};
  return "PL44_DRIVES=" + quoted(text) + " cannot be used (" + fault +
         "): it must be LETTER=DIRECTORY entries separated by \";\", each letter A-Z once and each "
         "directory absolute, for example \"C=/home/ann;D=/mnt/usb\"";
}

// Entries keep the order of the table, and an empty table gives an empty string.
std::string FormatDriveTable(const std::vector<DriveMapping>& drives) {
  std::string out;
  for (const auto& d : drives) {
    if (!out.empty()) out += ';';
    out += d.letter;
    out += '=';
    out += d.hostRoot;
  }
  return out;
}

}  // namespace pl
