/*
 * Lists an archive's members as MemberStamp records: stored name, folder flags, DOS date and time,
 * unpacked size. ReadSourceMembers picks the readers for an archive system, and ReadMembersByFirst
 * tries them in turn, each try opening the file again through FromTables. ZIP is read from its
 * central directory, or else from its local headers; LZH headers are walked directly, and ARC goes
 * through tables local to the call. A file that cannot be opened and one without members both give
 * an empty list.
 */
#include "batch/archive_members.h"

#include <algorithm>
#include <limits>

#include "catalogue/archive_files.h"
#include "catalogue/directory_readers.h"
#include "core/archive_system.h"
#include "formats/lzh_headers.h"
#include "formats/sfx_start.h"
#include "formats/zip_central_directory.h"

namespace pl {
namespace {

// A separator at the very end does not count: "SRC\A.TXT" has a folder part, "SRC/" and "A/B/"
// have none.
bool HasFolderPart(std::string_view name) {
  size_t cut = name.find_last_of("/\\");
  return cut != std::string_view::npos && cut + 1 < name.size();
}

bool IsFolderEntry(std::string_view name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

MemberStamp StampOf(std::string name, uint16_t time, uint16_t date, uint64_t size) {
  MemberStamp m;
  m.folder = IsFolderEntry(name);
  m.inFolder = HasFolderPart(name);
  // Moved only after both flags are taken, since they read the name.
  m.storedName = std::move(name);
  // With the date in the high word, a plain integer comparison puts stamps in time order.
  m.dateTime = static_cast<uint32_t>(date) << 16 | time;
  m.size = size;
  return m;
}

// An intact central directory names every member whole, with 64-bit sizes.
std::optional<std::vector<MemberStamp>> ZipCentralMembers(ByteSource& file) {
  auto reader = ZipCentralReader::Open(file);
  if (!reader) return std::nullopt;
  std::vector<MemberStamp> out;
  ZipCentralEntry e;
  std::string name;
  while (reader->Next(e, &name)) out.push_back(StampOf(name, e.time, e.date, e.unpacked));
  // Intact is asked only after the last entry; a partial list is dropped whole, so that FromTables
  // falls back to the local headers.
  if (!reader->Intact() || out.empty()) return std::nullopt;
  return out;
}

// LZH headers by their whole stored names (the folder of a directory header before the name), as
// the archive window's walk steps through them.
std::vector<MemberStamp> LzhMembers(ByteSource& file, bool comProgram) {
  std::vector<MemberStamp> out;
  auto start = LzhSfxStart(file, comProgram);
  if (!start) return out;
  for (int64_t pos = *start;;) {
    const LzhHeaderRead read = ReadLzhHeader(file, pos);
    if (read.step != LzhStep::Member) break;
    const LzhMember& m = read.member;
    // A packed size of 0x80000000 or more is negative as a signed 32-bit number and ends the walk;
    // the members before it are kept.
    if (static_cast<int32_t>(m.packed) < 0) break;
    MemberStamp stamp = StampOf(m.name, m.time, m.date, m.original);
    // The header's own kind also sets the flag, whether or not the name ends in a separator.
    if (m.IsDirectory()) stamp.folder = true;
    out.push_back(std::move(stamp));
    if (m.endOffset >= file.Size()) break;
    pos = m.endOffset;
  }
  return out;
}

// The readers' own tables, as large as a DOS-era archive directory can be: the archive window's
// tables (and its member limit) stay as they are.
std::vector<MemberStamp> FromTables(Session& s, std::string_view path, ArchiveKind reader) {
  auto raw = DosFileSource::Open(s.platform.dos, path);
  if (!raw) return {};
  BufferedSource file(*raw);
  if (reader == ZipKind) {
    if (auto central = ZipCentralMembers(file)) return *central;
  }
  if (reader == LzhKind) return LzhMembers(file, IsComPath(path));
  ArchiveTables tables;
  tables.Allocate(std::numeric_limits<uint16_t>::max());
  int count = 0;
  switch (reader) {
    case ZipKind:
      count = ReadZipLocalHeaders(file, tables);
      break;
    case LzhKind:
      count = ReadLzhDirectory(file, IsComPath(path), tables);
      break;
    case ArcKind:
      count = ReadArcDirectory(file, tables);
      break;
  }
  std::vector<MemberStamp> out;
  out.reserve(static_cast<size_t>(count));
  // Table rows count from 1, so the last one is count itself.
  for (int i = 1; i <= count; ++i) {
    uint32_t dt = tables.DateTime(i);
    out.push_back(StampOf(tables.StoredName(i), static_cast<uint16_t>(dt), static_cast<uint16_t>(dt >> 16),
                          static_cast<uint64_t>(tables.Unpacked(i))));
  }
  return out;
}

}  // namespace

std::vector<MemberStamp> ReadMemberStamps(Session& s, std::string_view path, ArchiveKind reader) {
  return FromTables(s, path, reader);
}

MemberRead ReadMembersByFirst(Session& s, std::string_view path, std::initializer_list<ArchiveKind> readers) {
  // Order decides: the first reader to find a member wins, so a kSfxExe program is taken as LZH
  // only when ZIP and ARC both find nothing.
  for (ArchiveKind k : readers) {
    auto members = ReadMemberStamps(s, path, k);
    if (!members.empty()) return {k, std::move(members)};
  }
  return {};
}

MemberRead ReadSourceMembers(Session& s, uint8_t system, std::string_view path) {
  switch (system) {
    case kPkzip:
      return ReadMembersByFirst(s, path, {ZipKind});
    case kLharc:
    case kSfxCom:
      return ReadMembersByFirst(s, path, {LzhKind});
    case kSfxExe:
      return ReadMembersByFirst(s, path, {ZipKind, ArcKind, LzhKind});
    case kPkpak:
    case kPak:
    case kArca:
    case kArc:
      return ReadMembersByFirst(s, path, {ArcKind});
    default:
      return {};
  }
}

ProgramHolds ProgramHoldsOf(std::optional<ArchiveKind> kind) {
  if (!kind) return ProgramHolds::None;
  switch (*kind) {
    case ZipKind:
      return ProgramHolds::Zip;
    case LzhKind:
      return ProgramHolds::Lzh;
    case ArcKind:
      return ProgramHolds::Arc;
  }
  return ProgramHolds::None;
}

// For example 0x1A254820 is 1993-01-05 09:01:00. Zero is refused, as its month is 0.
bool IsValidDosDateTime(uint32_t dateTime) {
  const uint16_t date = static_cast<uint16_t>(dateTime >> 16);
  const uint16_t time = static_cast<uint16_t>(dateTime);
  const int year = 1980 + (date >> 9), month = (date >> 5) & 0x0F, day = date & 0x1F;
  const int hour = time >> 11, minute = (time >> 5) & 0x3F, second = (time & 0x1F) * 2;
  // Seconds are stored halved, so fields 30 and 31 give 60 and 62 and are refused. The month must
  // pass here before it indexes kDays.
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace pl
