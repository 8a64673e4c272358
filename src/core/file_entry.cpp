/*
 * Converts between dotted names and a FileEntry's NUL-padded fields, and recognises archive
 * extensions.
 */
#include "core/file_entry.h"

#include <algorithm>

namespace pl {

std::string_view FileEntry::Extension() const {
  std::string_view s(ext.data(), ext.size());
  // A full three-character extension has no NUL; find then gives npos and min falls back to the
  // size.
  return s.substr(0, std::min(s.find('\0'), s.size()));
}

std::string EntryName(const FileEntry& e) {
  std::string out(e.name.begin(), e.name.end());
  if (out.find('.') == std::string::npos) {
    out += '.';
    out.append(e.ext.begin(), e.ext.end());
  }
  // Padding can sit before the dot, so NULs are removed only after joining.
  out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
  return out;
}

void SetEntryName(FileEntry& e, std::string_view name) {
  e.name.fill('\0');
  e.ext.fill('\0');
  size_t dot = name.find('.');
  std::string_view stem = name.substr(0, dot);
  std::copy_n(stem.begin(), std::min<size_t>(stem.size(), 8), e.name.begin());
  if (dot != std::string_view::npos) {
    std::string_view extension = name.substr(dot + 1);
    std::copy_n(extension.begin(), std::min<size_t>(extension.size(), 3), e.ext.begin());
  }
}

// Case matters, and a shorter extension never matches because its NUL padding is compared too.
bool IsArchiveExtension(const FileEntry& e) {
  std::string_view x(e.ext.data(), 3);
  return x == "ARC" || x == "ZIP" || x == "PAK" || x == "LZH" || x == "SDN";
}

}  // namespace pl
