// ReadLzhDirectory: the walk over the headers of an LZH archive into the member table.
#include <string>
#include <string_view>

#include "catalogue/directory_readers.h"
#include "formats/lzh_headers.h"
#include "formats/member_name.h"
#include "formats/sfx_start.h"

namespace pl {
namespace {

// The last part of a stored path: after the last "\", "/" or FFh (the separator of directory
// extended headers); a folder entry's separators at its end are left out first ("DOCS\" is "DOCS").
std::string LastPathPart(std::string_view path) {
  const std::string_view separators("\\/\xFF", 3);
  while (!path.empty() && separators.find(path.back()) != std::string_view::npos) path.remove_suffix(1);
  size_t cut = path.find_last_of(separators);
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

int ReadLzhDirectory(ByteSource& file, bool comProgram, ArchiveTables& tables) {
  tables.BeginLoad(LzhKind, true);
  auto start = LzhSfxStart(file, comProgram);
  if (!start) return 0;
  const int64_t size = file.Size();

  int64_t pos = *start;
  for (;;) {
    const LzhHeaderRead read = ReadLzhHeader(file, pos);
    if (read.step != LzhStep::Member) break;
    const LzhMember& m = read.member;
    // A negative size would step back to an earlier header and list it again.
    if (static_cast<int32_t>(m.packed) < 0) break;
    if (tables.Full()) {
      tables.MarkLimitCut();
      break;
    }
    ArchiveEntry entry;
    // The whole stored path is kept; the member alias table gives the name it answers to, from
    // its file part. A directory entry holds no data: it shows as its folder, of size 0.
    entry.name = LastPathPart(m.name);
    entry.storedName = m.name;
    // A directory entry is known as a folder by the separator its stored path ends with.
    if (m.IsDirectory() && !IsFolderEntry(m.name)) entry.storedName += '\\';
    entry.packed = m.IsDirectory() ? 0 : m.packed;
    entry.unpacked = m.IsDirectory() ? 0 : m.original;
    entry.time = m.time;
    entry.date = m.date;
    entry.headerPosition = static_cast<uint32_t>(m.headerOffset);
    tables.AppendLzh(entry);
    if (m.endOffset >= size) break;
    pos = m.endOffset;
  }
  return tables.Count();
}

}  // namespace pl
