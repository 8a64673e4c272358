/*
 * Decides which archive format a file has, from its first bytes or from its extension, and runs
 * the matching reader. ReadArchiveByKind follows ArchiveKindRule; where the extension leaves the
 * format open, the readers themselves decide by whether they find members.
 */
#include "catalogue/archive_kind.h"

#include <cctype>
#include <string>

#include "catalogue/directory_readers.h"
#include "formats/lzh_headers.h"
#include "formats/zip_central_directory.h"
#include "platform/text.h"

namespace pl {
namespace {

// Upper-cases up to three characters and stops at a NUL: "zip" gives "ZIP", and "gz" padded with
// NUL gives "GZ".
std::string Extension3(std::string_view extension) {
  std::string e;
  for (char c : extension.substr(0, 3)) {
    if (c == '\0') break;
    e += UpperChar(c);
  }
  return e;
}

constexpr size_t kLzhLevelOffset = 20;
constexpr uint8_t kHighestLzhLevel = 3;
// Ties the size limit in the header to the bytes read below: offset 20 plus the level byte makes
// 21.
static_assert(kSmallestArchiveByContent == kLzhLevelOffset + 1);

}  // namespace

std::optional<ArchiveKind> ArchiveKindByContent(ByteSource& file) {
  if (ZipLocalHeaderAt(file, 0)) return ZipKind;
  uint8_t h[kLzhLevelOffset + 1];
  // A first byte of 0 is the LZH end mark, not a member header.
  if (!ReadExact(file, 0, h, sizeof h) || h[0] == 0) return std::nullopt;
  // The method id is five characters from offset 2, such as "-lh5-".
  const std::string_view method(reinterpret_cast<const char*>(h + 2), 5);
  if (IsKnownLzhMethod(method) && h[kLzhLevelOffset] <= kHighestLzhLevel) return LzhKind;
  return std::nullopt;
}

KindRule ArchiveKindRule(std::string_view extension, bool selfExtracting) {
  const std::string e = Extension3(extension);
  if (e == "ZIP") return KindRule::Zip;
  if (e == "PAK" || e == "ARC" || e == "SDN") return KindRule::Arc;
  if (e == "LZH" || selfExtracting) return KindRule::TryReaders;
  return KindRule::None;
}

ArchiveRead ReadArchiveByKind(ByteSource& file, bool comProgram, std::string_view extension,
                              bool selfExtracting, ArchiveTables& tables) {
  switch (ArchiveKindRule(extension, selfExtracting)) {
    case KindRule::Zip:
      return {ZipKind, ReadZipDirectory(file, tables)};
    case KindRule::Arc:
      return {ArcKind, ReadArcDirectory(file, tables)};
    case KindRule::TryReaders:
      // A count of 0 is false and hands the file to the next reader, which loads the same tables
      // anew.
      if (int n = ReadLzhDirectory(file, comProgram, tables)) return {LzhKind, n};
      if (int n = ReadZipDirectory(file, tables)) return {ZipKind, n};
      if (int n = ReadArcDirectory(file, tables)) return {ArcKind, n};
      return {};
    case KindRule::None:
      break;
  }
  return {};
}

}  // namespace pl
