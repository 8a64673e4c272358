// ReadZipDirectory: the central directory of a ZIP archive when it is intact, else the walk over
// its local headers.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/directory_readers.h"
#include "formats/sfx_start.h"
#include "formats/zip_central_directory.h"
#include "formats/zip_local_headers.h"

namespace pl {
namespace {

// A size as the member tables keep it, 64 bits (ZIP64 sizes included; no real size reaches the
// bound).
// A stated size, up to 2^46 bytes (64 TiB, beyond any real member): the totals of a full table of
// such members still fit their 64 bits.
int64_t Size64(uint64_t v) {
  constexpr uint64_t kMaxSize = uint64_t{1} << 46;
  return static_cast<int64_t>(std::min(v, kMaxSize));
}

// The name a reader gives: the part after the last "/" (the member alias table decides the name
// the member answers to).
std::string_view MemberName(std::string_view stored) {
  size_t slash = stored.rfind('/');
  return slash == std::string_view::npos ? stored : stored.substr(slash + 1);
}

}  // namespace

std::optional<int> ReadZipCentralDirectory(ByteSource& file, ArchiveTables& tables) {
  tables.BeginLoad(ZipKind, true);
  auto reader = ZipCentralReader::Open(file);
  if (!reader) return std::nullopt;
  ZipCentralEntry e;
  std::string name;
  std::optional<int64_t> first;  // the lowest local-header offset
  bool more = false;
  // Past the limit the entries are still read: only a whole directory is the member list.
  while (reader->Next(e, tables.Full() ? nullptr : &name)) {
    first = std::min(first.value_or(e.localOffset), e.localOffset);
    if (tables.Full()) {
      more = true;
      continue;
    }
    ArchiveEntry entry;
    entry.name = MemberName(name);
    entry.storedName = name;
    entry.method = e.method;
    entry.time = e.time;
    entry.date = e.date;
    entry.packed = Size64(e.packed);
    entry.unpacked = Size64(e.unpacked);
    tables.AppendZip(entry);
  }
  // A file that begins with a local header is an archive from its first byte: a directory whose
  // members begin elsewhere is that of an archive stored in it (the file was cut after it).
  const bool ownDirectory = !ZipLocalHeaderAt(file, 0) || (first && reader->Bias() + *first == 0);
  if (!reader->Intact() || !ownDirectory) {
    tables.BeginLoad(ZipKind, true);
    return std::nullopt;
  }
  if (more) tables.MarkLimitCut();
  return tables.Count();
}

int ReadZipDirectory(ByteSource& file, ArchiveTables& tables) {
  if (auto count = ReadZipCentralDirectory(file, tables)) return *count;
  return ReadZipLocalHeaders(file, tables);
}

int ReadZipLocalHeaders(ByteSource& file, ArchiveTables& tables) {
  tables.BeginLoad(ZipKind, true);
  auto walk = ZipLocalWalk::Begin(file);
  if (!walk) return 0;
  ZipLocalMember m;
  while (walk->AtHeader()) {
    if (tables.Full()) {
      tables.MarkLimitCut();
      break;
    }
    if (!walk->Next(m)) break;
    ArchiveEntry entry;
    entry.name = MemberName(m.name);
    entry.storedName = m.name;
    entry.method = m.method;
    entry.time = m.time;
    entry.date = m.date;
    entry.packed = Size64(m.packed);
    entry.unpacked = Size64(m.unpacked);
    tables.AppendZip(entry);
  }
  return tables.Count();
}

}  // namespace pl
