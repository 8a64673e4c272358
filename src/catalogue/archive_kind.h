// The kind rule of a file: which reader reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/archive_system.h"
#include "core/archive_tables.h"
#include "formats/byte_source.h"

namespace pl {

enum class KindRule {
  Zip,         // extension ZIP
  Arc,         // extension PAK, ARC or SDN
  TryReaders,  // extension LZH, or a program opened as self-extracting: LZH, ZIP, ARC in turn
  None,        // not an archive
};

// The rule for a file by its 3 extension characters (NUL padding and case do not matter) and
// whether it is opened as a self-extracting program.
KindRule ArchiveKindRule(std::string_view extension, bool selfExtracting);

// What reading a file by its kind rule found: the kind (none: not an archive) and the members.
// A ZIP or ARC by extension keeps its kind with 0 members; tried readers decide the kind by the
// first that returns a member.
struct ArchiveRead {
  std::optional<ArchiveKind> kind;
  int count = 0;
};

// The kind a file's first bytes show, whatever its extension: a ZIP local header (JAR, WHL, EPUB,
// DOCX, ODT, APK ... are ZIP archives), or an LZH header of a known method and level. Nothing for
// anything else, self-extracting programs included (their archive lies further in).
std::optional<ArchiveKind> ArchiveKindByContent(ByteSource& file);
// The family that handles an archive known by its content: PKZIP for a ZIP, LHARC for an LZH.
inline uint8_t FamilyOfContentKind(ArchiveKind kind) {
  return kind == ZipKind ? kPkzip : kLharc;
}
// The smallest file in which ArchiveKindByContent can find an archive that holds a member: it reads
// 21 bytes for an LZH header, and a ZIP member takes 30 for its local header alone. A shorter file
// need not be opened to know that nothing inside it can be found.
inline constexpr uint64_t kSmallestArchiveByContent = 21;

// Reads the file into `tables` by its kind rule. `comProgram`: its path names a .COM.
ArchiveRead ReadArchiveByKind(ByteSource& file, bool comProgram, std::string_view extension,
                              bool selfExtracting, ArchiveTables& tables);

}  // namespace pl
