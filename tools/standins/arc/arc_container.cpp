// Reading and writing ARC and PAK archive files.
#include "standins/arc/arc_container.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/text.h"

namespace pl::standin {
namespace {

constexpr uint8_t kMarker = 0x1A;
constexpr uint32_t kHeaderSize = 29;
constexpr uint32_t kOldHeaderSize = 25;  // method 1: no unpacked size
constexpr size_t kNameField = 13;
// A PAK self-extracting program puts its archive here.
constexpr int64_t kPakSfxStart = 8601;
constexpr size_t kCopyBlock = 1 << 16;

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, static_cast<uint16_t>(v));
  Put16(p + 2, static_cast<uint16_t>(v >> 16));
}

std::string Errno() {
  return std::strerror(errno);
}

// A file descriptor closed at the end of its scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes it, reporting a failure of the close (a write that reached the disk late).
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads up to `count` bytes at `offset`; the number read, or -1.
int64_t ReadAt(int fd, int64_t offset, uint8_t* buf, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t got = pread(fd, buf + done, count - done, offset + static_cast<int64_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

bool WriteOut(int fd, const uint8_t* buf, size_t count) {
  while (count > 0) {
    ssize_t put = write(fd, buf, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    buf += put;
    count -= static_cast<size_t>(put);
  }
  return true;
}

// Copies `count` bytes at `offset` of `in` to the end of `out`.
bool CopyRange(int in, int64_t offset, int64_t count, int out, std::string& error) {
  std::vector<uint8_t> buf(kCopyBlock);
  while (count > 0) {
    size_t want = static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(buf.size())));
    int64_t got = ReadAt(in, offset, buf.data(), want);
    if (got != static_cast<int64_t>(want)) {
      error = got < 0 ? "cannot read an archive (" + Errno() + ")" : "an archive ended early";
      return false;
    }
    if (!WriteOut(out, buf.data(), want)) {
      error = "cannot write the new archive (" + Errno() + ")";
      return false;
    }
    offset += got;
    count -= got;
  }
  return true;
}

bool IsArchiveAt(int fd, int64_t offset) {
  uint8_t two[2];
  return ReadAt(fd, offset, two, 2) == 2 && two[0] == kMarker;
}

const std::array<uint16_t, 256>& CrcTable() {
  static const std::array<uint16_t, 256> table = [] {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
      uint16_t c = static_cast<uint16_t>(i);
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
      t[i] = c;
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string ShownName(std::string_view stored) {
  std::string out;
  for (unsigned char c : stored) out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  return out;
}

bool ArcFile::HasUnknownMethods() const {
  for (const auto& m : members)
    if (m.method > kLastArcMethod) return true;
  return false;
}

uint16_t ArcCrc(std::span<const uint8_t> bytes, uint16_t crc) {
  const auto& table = CrcTable();
  for (uint8_t b : bytes) crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ b) & 0xFF]);
  return crc;
}

std::optional<ArcFile> ReadArcFile(const std::string& hostPath, std::string& error) {
  // Opened without waiting: a FIFO in an archive's place must not hang us; it is refused below.
  Fd fd(open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st;
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0) {
    error = "cannot read it (" + Errno() + ")";
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "it is no file";
    return std::nullopt;
  }
  ArcFile file;
  file.hostPath = hostPath;
  file.size = st.st_size;
  if (IsArchiveAt(fd.get(), 0)) {
    file.start = 0;
  } else if (IsArchiveAt(fd.get(), kPakSfxStart)) {
    file.start = kPakSfxStart;
  } else {
    error = "it is no ARC archive";
    return std::nullopt;
  }
  int64_t pos = file.start;
  for (;;) {
    uint8_t h[kHeaderSize] = {};
    int64_t got = ReadAt(fd.get(), pos, h, kHeaderSize);
    if (got < 0) {
      error = "cannot read it (" + Errno() + ")";
      return std::nullopt;
    }
    file.end = pos;
    // No end marker, or only its first byte: nothing else either.
    if (got == 0 || (got == 1 && h[0] == kMarker)) break;
    if (got < 2 || h[0] != kMarker) {
      file.damage = "a member header is damaged";
      break;
    }
    if (h[1] == 0) break;
    ArcMember m;
    m.method = h[1];
    m.headerSize = m.method == 1 ? kOldHeaderSize : kHeaderSize;
    if (got < m.headerSize) {
      file.damage = "it ends inside a member header";
      break;
    }
    const char* name = reinterpret_cast<const char*>(h + 2);
    m.name.assign(name, strnlen(name, kNameField));
    m.packed = Le32(h + 15);
    m.date = Le16(h + 19);
    m.time = Le16(h + 21);
    m.crc = Le16(h + 23);
    m.unpacked = m.method == 1 ? m.packed : Le32(h + 25);
    m.offset = pos;
    if (m.End() > file.size) {
      file.damage = "it ends inside the data of " + ShownName(m.name);
      break;
    }
    file.members.push_back(m);
    pos = m.End();
  }
  return file;
}

bool WriteArcFile(const std::string& out, const std::vector<MemberCopy>& members, const ArcFile* frame,
                  std::string& error) {
  Fd fd(open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    error = "cannot write the new archive (" + Errno() + ")";
    return false;
  }
  // Sources stay open while they are copied; most members come from one or two files.
  std::vector<std::pair<const ArcFile*, int>> open;
  auto sourceFd = [&](const ArcFile* from) -> int {
    for (auto& [f, d] : open)
      if (f == from) return d;
    int d = ::open(from->hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (d >= 0) open.emplace_back(from, d);
    return d;
  };
  bool ok = true;
  auto copy = [&](const ArcFile* from, int64_t offset, int64_t count) {
    if (!ok || count <= 0) return;
    int in = sourceFd(from);
    if (in < 0) {
      error = "cannot read " + from->hostPath + " (" + Errno() + ")";
      ok = false;
      return;
    }
    ok = CopyRange(in, offset, count, fd.get(), error);
  };
  if (frame) copy(frame, 0, frame->start);
  for (const auto& m : members) {
    if (m.rename.empty()) {
      copy(m.from, m.member->offset, m.member->headerSize + int64_t{m.member->packed});
      continue;
    }
    // The header with another name, then the data.
    uint8_t h[kHeaderSize];
    int in = ok ? sourceFd(m.from) : -1;
    if (ok && (in < 0 || ReadAt(in, m.member->offset, h, m.member->headerSize) != m.member->headerSize)) {
      error = "cannot read " + m.from->hostPath + " (" + Errno() + ")";
      ok = false;
    }
    if (!ok) break;
    std::memset(h + 2, 0, kNameField);
    std::memcpy(h + 2, m.rename.data(), std::min(m.rename.size(), kNameField - 1));
    if (!WriteOut(fd.get(), h, m.member->headerSize)) {
      error = "cannot write the new archive (" + Errno() + ")";
      ok = false;
      break;
    }
    copy(m.from, m.member->DataOffset(), m.member->packed);
  }
  static const uint8_t kEnd[2] = {kMarker, 0};
  if (ok && !WriteOut(fd.get(), kEnd, 2)) {
    error = "cannot write the new archive (" + Errno() + ")";
    ok = false;
  }
  if (frame) copy(frame, frame->TrailerStart(), frame->size - frame->TrailerStart());
  for (auto& [f, d] : open) close(d);
  if (!fd.Close() && ok) {
    error = "cannot write the new archive (" + Errno() + ")";
    ok = false;
  }
  return ok;
}

bool WriteStoredArchive(const std::string& out, const std::vector<StoredFile>& files,
                        const std::optional<std::string>& password, std::string& error) {
  Fd fd(open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    error = "cannot write the new archive (" + Errno() + ")";
    return false;
  }
  std::string key = password ? UpperCase(*password) : std::string();
  std::vector<uint8_t> buf(kCopyBlock);
  int64_t pos = 0;
  for (const auto& f : files) {
    Fd in(open(f.hostPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (in.get() < 0 || fstat(in.get(), &st) != 0) {
      error = "cannot read " + f.name + " (" + Errno() + ")";
      return false;
    }
    if (st.st_size > int64_t{0xFFFFFFFF}) {
      error = f.name + " is 4 GiB or more, more than an ARC archive can hold";
      return false;
    }
    uint8_t h[kHeaderSize] = {kMarker, 2};
    std::memcpy(h + 2, f.name.data(), std::min(f.name.size(), kNameField - 1));
    Put16(h + 19, f.date);
    Put16(h + 21, f.time);
    // Sizes and CRC are filled in once the data is written: the file is read only once.
    if (!WriteOut(fd.get(), h, kHeaderSize)) {
      error = "cannot write the new archive (" + Errno() + ")";
      return false;
    }
    uint16_t crc = 0;
    uint32_t size = 0;
    size_t k = 0;
    for (;;) {
      ssize_t got = read(in.get(), buf.data(), buf.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = "cannot read " + f.name + " (" + Errno() + ")";
        return false;
      }
      if (got == 0) break;
      std::span<uint8_t> part(buf.data(), static_cast<size_t>(got));
      crc = ArcCrc(part, crc);
      if (!key.empty())
        for (auto& b : part) b = static_cast<uint8_t>(b ^ static_cast<uint8_t>(key[k++ % key.size()]));
      if (size + static_cast<uint64_t>(got) > 0xFFFFFFFFu) {
        error = f.name + " is 4 GiB or more, more than an ARC archive can hold";
        return false;
      }
      size += static_cast<uint32_t>(got);
      if (!WriteOut(fd.get(), part.data(), part.size())) {
        error = "cannot write the new archive (" + Errno() + ")";
        return false;
      }
    }
    Put32(h + 15, size);
    Put16(h + 23, crc);
    Put32(h + 25, size);
    if (pwrite(fd.get(), h, kHeaderSize, pos) != static_cast<ssize_t>(kHeaderSize)) {
      error = "cannot write the new archive (" + Errno() + ")";
      return false;
    }
    pos += kHeaderSize + int64_t{size};
  }
  static const uint8_t kEnd[2] = {kMarker, 0};
  if (!WriteOut(fd.get(), kEnd, 2) || !fd.Close()) {
    error = "cannot write the new archive (" + Errno() + ")";
    return false;
  }
  return true;
}

}  // namespace pl::standin
