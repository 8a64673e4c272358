// The rule for the stored name of an archive member, one for the archive window and the stand-ins:
// which members may be tagged, viewed and written on the disk. A member whose name breaks it is
// listed but cannot be tagged or viewed, and no stand-in writes it. A member reaches a command line
// by the name the member alias table gives it, never by its stored name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pl {

// The separators of the folders in a stored name: '/' and '\'.
inline bool IsMemberSeparator(char c) {
  return c == '/' || c == '\\';
}

// Why nothing may be done with a stored member name, or nothing when it is safe, judged on the whole
// stored name (folders included, not only its file part): empty, a control character, an absolute
// path (leading '/' or '\', a drive), a ".." part. Blanks, long names and UTF-8 are safe.
std::optional<std::string> UnsafeMemberName(std::string_view storedName);

inline bool MemberNameUsable(std::string_view storedName) {
  return !UnsafeMemberName(storedName);
}

// A folder entry of an archive (an LZH -lhd- member, a ZIP "docs/" entry): its stored name ends with
// a separator. It is listed by its folder's name, but holds no file to tag or view.
inline bool IsFolderEntry(std::string_view storedName) {
  return !storedName.empty() && IsMemberSeparator(storedName.back());
}

}  // namespace pl
