// Reading and writing ARC and PAK archive files.
#include "standins/arc/arc_container.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "formats/checksums.h"
#include "formats/host_file_source.h"
#include "formats/le_bytes.h"
#include "formats/sfx_start.h"
#include "platform/text.h"

namespace pl::standin {
namespace {

// Reads an ARC or PAK file into a list of member positions and writes new archives from such
// lists. ReadArcFile walks the headers and records offsets without loading packed data.
// WriteArcFile later reopens the files by path and copies those byte ranges, so a source file must
// stay unchanged between the two. WriteStoredArchive builds an archive directly from plain files,
// without compression. Both writers refuse an existing output name, and on failure return false
// with the reason in error, leaving a partial file to the caller.
constexpr uint8_t kMarker = kArcMarker;
constexpr uint32_t kHeaderSize = kArcHeaderSize;
constexpr size_t kNameField = kArcNameField;
constexpr size_t kCopyBlock = 1 << 16;

// Must be called straight after the failing call, before another library call can change errno.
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
  // A copy would close the same descriptor a second time.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes it, reporting a failure of the close (a write that reached the disk late).
  bool Close() {
    int fd = fd_;
    // Cleared before the close, so that the destructor does not close the number again, even when
    // close fails.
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
    // pread leaves the descriptor's own position alone, so one open source can serve ranges in
    // whatever order they come.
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
      // A write of 0 bytes sets no errno; without this the message built by Errno would give a
      // stale reason.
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
    // Copying 100000 bytes takes one block of 65536 and one of 34464.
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

}  // namespace

std::string ShownName(std::string_view stored) {
  std::string out;
  // The unsigned type matters: bytes from 0x80 up, accented letters in DOS names, would otherwise
  // be negative, count as below 0x20 and turn into '?'.
  for (unsigned char c : stored) out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  return out;
}

bool ArcFile::HasUnknownMethods() const {
  for (const auto& m : members)
    if (m.method > kLastArcMethod) return true;
  return false;
}

// Returns nothing only when the file cannot be opened or read or has no archive start. Damage
// further on still gives a result: the members before it are kept and damage says what is wrong,
// so callers must check that field before relying on the list.
std::optional<ArcFile> ReadArcFile(const std::string& hostPath, std::string& error) {
  int errorNumber = 0;
  auto source = HostFileSource::Open(hostPath, errorNumber);
  if (!source) {
    error = errorNumber ? std::string("cannot read it (") + std::strerror(errorNumber) + ")" : "it is no file";
    return std::nullopt;
  }
  ArcFile file;
  file.hostPath = hostPath;
  file.size = source->Size();
  auto start = PakSfxStart(*source);
  if (!start) {
    error = "it is no ARC archive";
    return std::nullopt;
  }
  file.start = *start;
  int64_t pos = file.start;
  for (;;) {
    ArcHeaderRead read = ReadArcHeader(*source, pos);
    // Set before the step is examined, so that after the loop it points at the header where
    // reading stopped, not past it.
    file.end = pos;
    if (read.step == ArcStep::ReadError) {
      error = "cannot read it (" + Errno() + ")";
      return std::nullopt;
    }
    if (read.step == ArcStep::End) break;
    if (read.step == ArcStep::Damaged) {
      file.damage = read.damage;
      break;
    }
    const ArcMember& m = read.header;
    // A member whose data would run past the end of the file is not listed, so the ranges in
    // members all lie within the size seen here.
    if (m.End() > file.size) {
      file.damage = "it ends inside the data of " + ShownName(m.name);
      break;
    }
    file.members.push_back(m);
    pos = m.End();
  }
  return file;
}

// Writes frame's leading bytes, the members in the given order, an end marker, then frame's
// trailer. A null frame gives a plain archive. The from and member pointers must stay valid
// throughout.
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
    // After the first failure later copies do nothing, which keeps the first error message.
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
      // Header and data lie together, so one copy moves both. The sum is made in 64 bits because
      // packed may be close to 4 GiB.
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
    // Clears the whole field first, so that no tail of a longer old name remains; copying at most
    // kNameField - 1 bytes keeps a closing zero.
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
  // The close is tried even after a failure, but its error is reported only when nothing failed
  // earlier.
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
  // An empty password acts like none: the data is written as it is.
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
    PutLe16(h + 19, f.date);
    PutLe16(h + 21, f.time);
    // Sizes and CRC are filled in once the data is written: the file is read only once.
    if (!WriteOut(fd.get(), h, kHeaderSize)) {
      error = "cannot write the new archive (" + Errno() + ")";
      return false;
    }
    uint16_t crc = 0;
    uint32_t size = 0;
    // The key position starts again for each member but runs on across blocks. With the key AB,
    // bytes 0, 1 and 2 are combined with A, B and A.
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
      // The CRC covers the plain bytes, so it must be taken before the XOR changes the buffer in
      // place.
      crc = Crc16(part, crc);
      if (!key.empty())
        for (auto& b : part) b = static_cast<uint8_t>(b ^ static_cast<uint8_t>(key[k++ % key.size()]));
      // Checked again while reading, since the file may have grown after fstat; the 32-bit size
      // would wrap.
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
    PutLe32(h + 15, size);
    PutLe16(h + 23, crc);
    PutLe32(h + 25, size);
    // pwrite fills in the header at pos without moving the write position, so the next member
    // still lands after this one's data.
    if (pwrite(fd.get(), h, kHeaderSize, pos) != static_cast<ssize_t>(kHeaderSize)) {
      error = "cannot write the new archive (" + Errno() + ")";
      return false;
    }
    // After a first member of 100 bytes, the next header starts at kHeaderSize + 100.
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
