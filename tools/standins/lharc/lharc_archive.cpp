// The archive an LHARC line names: its paths, where the LZH archive begins in a self-extracting
// program, its members, and its date.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "formats/host_file_source.h"
#include "formats/sfx_start.h"
#include "platform/dos/dos_time.h"
#include "platform/text.h"
#include "standins/lharc/lharc_internal.h"
#include "standins/shared/work_dirs.h"

namespace pl::standin::lharc {
namespace {

constexpr std::string_view kCannotBeAFile = " cannot be a file here (no such drive, or not a DOS name)";
constexpr std::string_view kNoFile = " is no file";
constexpr std::string_view kNoLzhInside = "no LZH archive was found in this program";
constexpr int64_t kNoStart = -1;  // an .EXE or .COM without an LZH archive

bool IsProgramName(std::string_view dosPath) {
  std::string name = UpperCase(DosFileName(dosPath));
  return name.ends_with(".EXE") || name.ends_with(".COM");
}

// Where the archive begins, found as our directory reader finds it (LzhSfxStart), so that the
// stand-in works on the members the archive window showed: a .COM's offsets when the path holds
// ".COM", else an .EXE's, then the search of the program's first 64 KiB. A plain archive that is
// empty or damaged at its start is left to the listing.
int64_t ArchiveStart(const std::string& hostPath, std::string_view dosPath) {
  const bool com = UpperCase(dosPath).find(".COM") != std::string::npos;
  int errorNumber = 0;
  std::optional<int64_t> found;
  if (auto file = HostFileSource::Open(hostPath, errorNumber)) found = LzhSfxStart(*file, com);
  if (found) return *found;
  return IsProgramName(dosPath) ? kNoStart : 0;
}

}  // namespace

std::optional<Archive> LocateArchive(Call& call, const Line& line) {
  Archive archive;
  archive.dosPath = CleanDosPath(WithDefaultExtension(line.archive, ".LZH"));
  auto host = HostPathOf(call, archive.dosPath);
  if (!host) {
    Fail(call, archive.dosPath + std::string(kCannotBeAFile));
    return std::nullopt;
  }
  archive.hostPath = *host;
  struct stat st;
  if (stat(archive.hostPath.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      Fail(call, archive.dosPath + std::string(kNoFile));
      return std::nullopt;
    }
    archive.exists = true;
    archive.start = ArchiveStart(archive.hostPath, archive.dosPath);
  }
  return archive;
}

bool HoldForChange(Call& call, Archive& archive) {
  std::string error;
  if (!LockArchive(archive.hostPath, call.name, error)) {
    Fail(call, error);
    return false;
  }
  struct stat st;
  if (!archive.exists && stat(archive.hostPath.c_str(), &st) == 0) {
    archive.exists = S_ISREG(st.st_mode);
    archive.start = ArchiveStart(archive.hostPath, archive.dosPath);
  }
  return true;
}

lzh::Listing ListMembers(const Archive& archive) {
  if (archive.start == kNoStart) {
    lzh::Listing none;
    none.error = kNoLzhInside;
    return none;
  }
  lzh::Listing listing = lzh::ListArchive(archive.hostPath, archive.start);
  // The writer names the host file in its errors; the user knows the archive by its DOS name.
  if (listing.error.starts_with(archive.hostPath + ": ")) listing.error.erase(0, archive.hostPath.size() + 2);
  return listing;
}

std::vector<std::string> NamesOf(const lzh::Listing& listing) {
  std::vector<std::string> names;
  for (const auto& m : listing.members) names.push_back(m.name);
  return names;
}

bool DateLikeNewestMember(const std::string& hostPath, const lzh::Listing& listing) {
  if (listing.members.empty()) return true;
  uint32_t newest = 0;
  for (const auto& m : listing.members) newest = std::max(newest, m.DateTime());
  timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = UnpackDosTime(static_cast<uint16_t>(newest), static_cast<uint16_t>(newest >> 16));
  times[1].tv_nsec = 0;
  return utimensat(AT_FDCWD, hostPath.c_str(), times, 0) == 0;
}

}  // namespace pl::standin::lharc
