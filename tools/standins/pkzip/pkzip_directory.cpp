// The ZIP directory read exactly as stored: the names the checks before a backend run must see are
// the bytes in the archive, not the form a listing tool prints them in (zipinfo writes a newline in
// a name as "^J").
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "standins/pkzip/pkzip.h"

namespace pl::standin::pkzip {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kCentralSize = 46;
constexpr size_t kMaxComment = 0xFFFF;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint8_t kUnixSystem = 3;
constexpr uint32_t kUnixTypeMask = 0170000;
constexpr uint32_t kUnixLink = 0120000;
// A directory larger than this is no directory of ours to read into memory.
constexpr uint64_t kMaxDirectory = uint64_t{1} << 30;

constexpr std::string_view kNoZip = "is no ZIP archive";
constexpr std::string_view kDamaged = "has a damaged directory";
constexpr std::string_view kCannotRead = "cannot be read";

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  return Le16(p) | (static_cast<uint32_t>(Le16(p + 2)) << 16);
}
uint64_t Le64(const uint8_t* p) {
  return Le32(p) | (static_cast<uint64_t>(Le32(p + 4)) << 32);
}

class File {
 public:
  explicit File(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    openError_ = fd_ < 0 ? errno : 0;
    struct stat st;
    if (fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = st.st_size;
  }
  ~File() {
    if (fd_ >= 0) close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool Ok() const { return fd_ >= 0 && size_ >= 0; }
  int OpenError() const { return openError_; }
  int64_t Size() const { return size_; }
  bool ReadAt(int64_t offset, uint8_t* buffer, size_t count) {
    if (offset < 0 || count > static_cast<uint64_t>(size_) || offset > size_ - static_cast<int64_t>(count))
      return false;
    for (size_t done = 0; done < count;) {
      ssize_t n = pread(fd_, buffer + done, count - done, offset + static_cast<int64_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  int openError_ = 0;
  int64_t size_ = -1;
};

struct EndRecord {
  int64_t position = 0;  // where the directory's end (the ZIP64 end record, when there is one) lies
  uint64_t entries = 0;
  uint64_t size = 0;
  uint64_t offset = 0;
  std::string comment;
};

std::optional<EndRecord> FindEnd(File& file) {
  int64_t tail = std::min<int64_t>(file.Size(), kEndSize + kMaxComment);
  if (tail < static_cast<int64_t>(kEndSize)) return std::nullopt;
  std::vector<uint8_t> buf(static_cast<size_t>(tail));
  if (!file.ReadAt(file.Size() - tail, buf.data(), buf.size())) return std::nullopt;
  // The last end record whose comment reaches the file's end or stops short of it.
  for (int64_t i = tail - static_cast<int64_t>(kEndSize); i >= 0; --i) {
    const uint8_t* p = buf.data() + i;
    if (Le32(p) != kEndSignature) continue;
    uint16_t commentLength = Le16(p + 20);
    if (i + static_cast<int64_t>(kEndSize) + commentLength > tail) continue;
    EndRecord end;
    end.position = file.Size() - tail + i;
    end.entries = Le16(p + 10);
    end.size = Le32(p + 12);
    end.offset = Le32(p + 16);
    end.comment.assign(reinterpret_cast<const char*>(p + kEndSize), commentLength);
    if (end.entries != 0xFFFF && end.size != 0xFFFFFFFF && end.offset != 0xFFFFFFFF) return end;
    // ZIP64: the locator just before the end record names the ZIP64 end record.
    uint8_t locator[kZip64LocatorSize], end64[kZip64EndSize];
    if (!file.ReadAt(end.position - static_cast<int64_t>(kZip64LocatorSize), locator, sizeof locator) ||
        Le32(locator) != kZip64LocatorSignature)
      return end;
    int64_t stated = static_cast<int64_t>(Le64(locator + 8) & 0x7FFFFFFFFFFFFFFF);
    // Before a self-extracting stub the stated position is short by the stub's size.
    int64_t at = end.position - static_cast<int64_t>(kZip64LocatorSize + kZip64EndSize);
    if (!file.ReadAt(at, end64, sizeof end64) || Le32(end64) != kZip64EndSignature) {
      at = stated;
      if (!file.ReadAt(at, end64, sizeof end64) || Le32(end64) != kZip64EndSignature) return std::nullopt;
    }
    end.position = at;
    end.entries = Le64(end64 + 32);
    end.size = Le64(end64 + 40);
    end.offset = Le64(end64 + 48);
    return end;
  }
  return std::nullopt;
}

// The ZIP64 extra field gives the sizes and offset that the entry stores as all ones, in this order.
void ApplyZip64(const uint8_t* extra, size_t length, ZipMember& m, uint64_t& localOffset) {
  for (size_t p = 0; p + 4 <= length;) {
    uint16_t id = Le16(extra + p), size = Le16(extra + p + 2);
    if (p + 4 + size > length) return;
    if (id == kZip64ExtraId) {
      size_t q = p + 4, end = q + size;
      for (uint64_t* field : {&m.unpacked, &m.packed, &localOffset}) {
        if (*field != 0xFFFFFFFF) continue;
        if (q + 8 > end) return;
        *field = Le64(extra + q);
        q += 8;
      }
      return;
    }
    p += 4 + size;
  }
}

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

}  // namespace

bool ZipMember::IsLink() const {
  return (madeBy >> 8) == kUnixSystem && ((externalAttr >> 16) & kUnixTypeMask) == kUnixLink;
}

std::optional<ZipDirectory> ReadZipMembers(const std::string& hostPath, std::string& error) {
  File file(hostPath);
  if (!file.Ok()) {
    error = std::string(kCannotRead);
    if (file.OpenError()) error += std::string(" (") + std::strerror(file.OpenError()) + ")";
    return std::nullopt;
  }
  auto end = FindEnd(file);
  if (!end) {
    error = kNoZip;
    return std::nullopt;
  }
  ZipDirectory dir;
  dir.comment = end->comment;
  int64_t start = end->position - static_cast<int64_t>(end->size);
  if (end->size > kMaxDirectory || start < 0 || end->offset > static_cast<uint64_t>(start)) {
    error = kDamaged;
    return std::nullopt;
  }
  dir.bias = start - static_cast<int64_t>(end->offset);
  std::vector<uint8_t> cd(static_cast<size_t>(end->size));
  if (!file.ReadAt(start, cd.data(), cd.size())) {
    error = kDamaged;
    return std::nullopt;
  }
  size_t p = 0;
  while (p + kCentralSize <= cd.size() && Le32(cd.data() + p) == kCentralSignature) {
    const uint8_t* h = cd.data() + p;
    ZipMember m;
    m.madeBy = Le16(h + 4);
    m.flags = Le16(h + 8);
    m.method = Le16(h + 10);
    m.time = Le16(h + 12);
    m.date = Le16(h + 14);
    m.crc = Le32(h + 16);
    m.packed = Le32(h + 20);
    m.unpacked = Le32(h + 24);
    size_t nameLength = Le16(h + 28), extraLength = Le16(h + 30), commentLength = Le16(h + 32);
    m.externalAttr = Le32(h + 38);
    uint64_t localOffset = Le32(h + 42);
    size_t whole = kCentralSize + nameLength + extraLength + commentLength;
    if (p + whole > cd.size()) break;
    m.name.assign(reinterpret_cast<const char*>(h + kCentralSize), nameLength);
    ApplyZip64(h + kCentralSize + nameLength, extraLength, m, localOffset);
    m.comment.assign(reinterpret_cast<const char*>(h + kCentralSize + nameLength + extraLength),
                     commentLength);
    uint8_t sig[4];
    if (localOffset > static_cast<uint64_t>(file.Size()) ||
        !file.ReadAt(static_cast<int64_t>(localOffset) + dir.bias, sig, 4) || Le32(sig) != kLocalSignature) {
      error = kDamaged;
      return std::nullopt;
    }
    dir.members.push_back(std::move(m));
    p += whole;
  }
  if (p != cd.size() || dir.members.size() != end->entries) {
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
  static const std::array<uint32_t, 256> table = MakeCrcTable();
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
    for (ssize_t i = 0; i < n; ++i) crc = table[(crc ^ buf[i]) & 0xFF] ^ (crc >> 8);
  }
  close(fd);
  return crc ^ 0xFFFFFFFF;
}

std::string Shown(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) {
      out += '^';
      out += static_cast<char>(c == 0x7F ? '?' : c + '@');
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string UnzipPattern(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool special = c == '*' || c == '?' || c == '[' || c == '\\' || (i == 0 && c == '-');
    if (special) {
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
