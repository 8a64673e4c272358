// The ZIP directory read exactly as stored: the names the checks before a backend run must see are
// the bytes in the archive, not the form a listing tool prints them in (zipinfo writes a newline in
// a name as "^J").
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "formats/checksums.h"
#include "formats/host_file_source.h"
#include "formats/zip_central_directory.h"
#include "standins/pkzip/pkzip.h"

namespace pl::standin::pkzip {
namespace {

constexpr uint8_t kUnixSystem = 3;
constexpr uint32_t kUnixTypeMask = 0170000;
constexpr uint32_t kUnixLink = 0120000;

constexpr std::string_view kNoZip = "is no ZIP archive";
constexpr std::string_view kDamaged = "has a damaged directory";
constexpr std::string_view kCannotRead = "cannot be read";

}  // namespace

bool ZipMember::IsLink() const {
  return (madeBy >> 8) == kUnixSystem && ((externalAttr >> 16) & kUnixTypeMask) == kUnixLink;
}

std::optional<ZipDirectory> ReadZipMembers(const std::string& hostPath, std::string& error) {
  int errorNumber = 0;
  auto raw = HostFileSource::Open(hostPath, errorNumber);
  if (!raw) {
    error = std::string(kCannotRead);
    if (errorNumber) error += std::string(" (") + std::strerror(errorNumber) + ")";
    return std::nullopt;
  }
  // One buffer for the directory and one for the local headers, so that going from one to the
  // other does not read either block again.
  BufferedSource file(*raw), locals(*raw);
  bool endFound = false;
  auto reader = ZipCentralReader::Open(file, 0, &endFound);
  if (!reader) {
    error = endFound ? kDamaged : kNoZip;
    return std::nullopt;
  }
  ZipDirectory dir;
  dir.comment = reader->Comment();
  dir.bias = reader->Bias();
  ZipMember m;
  while (reader->Next(m, &m.name, &m.comment)) {
    if (m.localOffset < 0 || m.localOffset > file.Size() || !ZipLocalHeaderAt(locals, m.localOffset + dir.bias)) {
      error = kDamaged;
      return std::nullopt;
    }
    dir.members.push_back(m);
  }
  if (!reader->Intact()) {
    error = kDamaged;
    return std::nullopt;
  }
  return dir;
}

std::vector<std::string> MemberNames(const ZipDirectory& dir) {
  std::vector<std::string> names;
  for (const auto& m : dir.members) names.push_back(m.name);
  return names;
}

std::optional<uint32_t> FileCrc32(const std::string& hostPath) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  uint32_t crc = 0xFFFFFFFF;
  uint8_t buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return std::nullopt;
    }
    crc = Crc32Update({buf, static_cast<size_t>(n)}, crc);
  }
  close(fd);
  return crc ^ 0xFFFFFFFF;
}

std::optional<uint32_t> ExactFileCrc32(int fd, uint64_t size, std::vector<uint8_t>& buf) {
  if (buf.size() < 65536) buf.resize(65536);
  uint32_t crc = 0xFFFFFFFF;
  uint64_t total = 0;
  for (;;) {
    ssize_t n = read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    if (total > size) return std::nullopt;
    crc = Crc32Update({buf.data(), static_cast<size_t>(n)}, crc);
    // Asked for more than it holds, a regular file gives all it has: it ends here.
    if (total == size && static_cast<size_t>(n) < buf.size()) break;
  }
  if (total != size) return std::nullopt;
  return crc ^ 0xFFFFFFFF;
}

std::string Shown(std::string_view name) { return WithControlsShown(name); }

std::string UnzipPattern(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool special = c == '*' || c == '?' || c == '[' || c == '\\' || (i == 0 && c == '-');
    if (c == '\\') {
      out += "[\\\\]";  // a backslash escapes the next character, in brackets too
    } else if (special) {
      out += '[';
      out += c;
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace pl::standin::pkzip
