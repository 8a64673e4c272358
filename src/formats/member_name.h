// The rule for the stored name of an archive member, one for the archive window and the stand-ins:
// which names may reach a command line or be written on the disk. A member whose name breaks it is
// listed but cannot be tagged or viewed, and no stand-in writes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pl {

// Why nothing may be done with a stored member name, or nothing when it is safe: empty, a blank, a
// control character or a character outside the DOS name set (the platform's IsDosNameChar:
// letters, digits, ! # $ % & ' ( ) - @ ^ _ ` { } ~, with '.' and the separators '/' and '\'), an
// absolute path (leading '/' or '\', a drive), a ".." part.
std::optional<std::string> UnsafeMemberName(std::string_view storedName);

inline bool MemberNameUsable(std::string_view storedName) {
  return !UnsafeMemberName(storedName);
}

}  // namespace pl
