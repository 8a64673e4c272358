#include "formats/member_name.h"

#include "platform/dos/dos_names.h"

namespace pl {

std::optional<std::string> UnsafeMemberName(std::string_view name) {
  if (name.empty()) return "has no name";
  if (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':')) return "is an absolute path";
  for (unsigned char c : name) {
    if (c == ' ') return "holds a blank";
    if (c < 0x20 || c == 0x7f) return "holds a control character";
    if (c != '.' && c != '/' && c != '\\' && !IsDosNameChar(c))
      return "holds a character DOS names cannot hold";
  }
  std::string_view rest = name;
  while (!rest.empty()) {
    size_t sep = rest.find_first_of("/\\");
    if (rest.substr(0, sep) == "..") return "climbs out of its directory with ..";
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
  }
  return std::nullopt;
}

}  // namespace pl
