/*
 * Checks a stored name by its text alone and returns the first rule it breaks.
 */
#include "formats/member_name.h"

namespace pl {

std::optional<std::string> UnsafeMemberName(std::string_view name) {
  if (name.empty()) return "has no name";
  if (IsMemberSeparator(name.front()) || (name.size() >= 2 && name[1] == ':')) return "is an absolute path";
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return "holds a control character";
  std::string_view rest = name;
  for (;;) {
    const size_t sep = rest.find_first_of("/\\");
    // Without a separator the whole rest is compared: "a/.." fails at its last part, "a..b"
    // passes.
    if (rest.substr(0, sep) == "..") return "climbs out of its directory with ..";
    if (sep == std::string_view::npos) break;
    rest.remove_prefix(sep + 1);
  }
  return std::nullopt;
}

}  // namespace pl
