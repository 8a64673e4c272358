/*
 * Takes DOS paths apart and puts them together again. SplitDosPath reads the drive through
 * DriveNumberOf, then cuts the rest at either separator; JoinDosPath builds an absolute path from
 * a drive number and parts. Nothing here resolves "." or "..".
 */
#include "platform/dos/dos_path.h"
#include "platform/text.h"

namespace pl {

std::optional<DosPathParts> SplitDosPath(std::string_view path, int currentDrive) {
  DosPathParts out;
  out.drive = currentDrive;
  if (path.size() >= 2 && path[1] == ':') {
    out.drive = DriveNumberOf(path);
    if (out.drive < 0) return std::nullopt;
    path.remove_prefix(2);
  } else if (path.empty()) {
    // Only a wholly empty path fails: "C:" alone gives drive 2, no parts and absolute false.
    return std::nullopt;
  }
  // The drive prefix is gone by now, so a colon found here is misplaced.
  if (path.find(':') != std::string_view::npos) return std::nullopt;
  out.absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  while (!path.empty()) {
    size_t sep = path.find_first_of("\\/");
    std::string_view part = path.substr(0, sep);
    path = sep == std::string_view::npos ? std::string_view() : path.substr(sep + 1);
    if (!part.empty()) out.parts.emplace_back(part);
  }
  return out;
}

std::string DriveOf(std::string_view path) {
  return DriveNumberOf(path) >= 0 ? std::string(path.substr(0, 2)) : std::string();
}

int DriveNumberOf(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return -1;
  char letter = UpperChar(path[0]);
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

std::string JoinDosPath(int drive, const std::vector<std::string>& parts) {
  std::string out;
  out += static_cast<char>('A' + drive);
  out += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  return out;
}

}  // namespace pl
