// LZH headers: the walk over levels 0, 1 and 2 with the checks a copy relies on, the level-0
// header of a new member, and the decoding of a member's data.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "lzh/lh5_codec.h"
#include "lzh/lzh_input.h"

namespace pl::lzh {
namespace {

// A level-0 header counts its bytes after the first two in one byte: 22 of them and the name.
constexpr size_t kLevel0Fixed = 22;
constexpr size_t kMaxStoredName = 255 - kLevel0Fixed;
constexpr uint8_t kDirectorySeparator = 0xFF;  // between the parts of an extended directory name

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}

uint8_t Checksum(const uint8_t* p, size_t n) {
  uint8_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + p[i]);
  return sum;
}

// A level-2 header's Unix time as a DOS date and time of the local zone (1980 at the earliest).
void UnixToDos(uint32_t unixTime, uint16_t& date, uint16_t& time) {
  const time_t t = static_cast<time_t>(unixTime);
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr || local.tm_year < 80) {
    date = (1 << 5) | 1;
    time = 0;
    return;
  }
  const int year = std::min(local.tm_year - 80, 127);
  date = static_cast<uint16_t>((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

std::string Damaged(const char* what, int64_t offset) {
  return "damaged archive: " + std::string(what) + " at offset " + std::to_string(offset);
}

// The extended headers of levels 1 and 2: name, directory, attribute and (level 2) the header's
// CRC. Each is a type byte, its data, and the size of the next one (0 after the last); the size of
// the first stands at the end of the fixed header.
struct Extended {
  std::string name, directory;
  bool hasName = false, hasAttribute = false;
  uint8_t attribute = 0;
  size_t headerCrcAt = 0;  // offset of a level-2 header's CRC in its header; 0: none
};

// One extended header of `size` bytes (at least 3); gives the size of the next one.
uint16_t TakeExtended(const uint8_t* e, size_t size, size_t offset, Extended& ext) {
  const size_t dataLength = size - 3;
  switch (e[0]) {
    case 0x00:
      if (dataLength >= 2) ext.headerCrcAt = offset + 1;
      break;
    case 0x01:
      ext.name.assign(reinterpret_cast<const char*>(e + 1), dataLength);
      ext.hasName = true;
      break;
    case 0x02:
      ext.directory.assign(reinterpret_cast<const char*>(e + 1), dataLength);
      break;
    case 0x40:
      if (dataLength >= 1) {
        ext.attribute = e[1];
        ext.hasAttribute = true;
      }
      break;
    default:
      break;
  }
  return Le16(e + size - 2);
}

std::string JoinDirectory(std::string directory, const std::string& name) {
  for (char& c : directory) {
    if (static_cast<uint8_t>(c) == kDirectorySeparator || c == '/') c = '\\';
  }
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  return directory + name;
}

// One header at `pos` into `m`; an error text when it does not read.
std::string ReadHeader(ArchiveInput& in, int64_t pos, MemberInfo& m) {
  const int64_t size = in.Size();
  uint8_t h[kLevel0Fixed];
  if (!in.Read(pos, h, sizeof h)) return Damaged("a header cut short", pos);
  if (h[2] != '-' || h[3] != 'l' || h[6] != '-') return Damaged("no header", pos);
  m = {};
  m.method.assign(reinterpret_cast<const char*>(h + 2), 5);
  m.original = Le32(h + 11);
  m.attribute = h[19];
  m.level = h[20];
  m.headerOffset = pos;
  const uint32_t packedField = Le32(h + 7);

  if (m.level == 0 || m.level == 1) {
    const size_t length = static_cast<size_t>(h[0]) + 2;
    std::vector<uint8_t> header(length);
    if (length < sizeof h || !in.Read(pos, header.data(), length)) return Damaged("a header cut short", pos);
    if (Checksum(header.data() + 2, length - 2) != header[1]) return Damaged("a wrong header checksum", pos);
    const size_t n = h[21];
    const size_t fixedEnd = kLevel0Fixed + n + 2 + (m.level == 1 ? 3 : 0);  // CRC, and OS and next size
    if (fixedEnd > length) return Damaged("a name longer than its header", pos);
    m.name.assign(reinterpret_cast<const char*>(header.data() + kLevel0Fixed), n);
    m.crc = Le16(header.data() + kLevel0Fixed + n);
    m.time = Le16(h + 15);
    m.date = Le16(h + 17);
    m.packed = packedField;
    m.dataOffset = pos + static_cast<int64_t>(length);
    if (m.level == 1) {
      // The extended headers follow the header and are counted in its packed size.
      Extended ext;
      size_t used = 0;
      std::vector<uint8_t> e;
      for (size_t next = Le16(header.data() + length - 2); next != 0;) {
        if (next < 3 || used + next > packedField) return Damaged("extended headers that do not read", pos);
        e.resize(next);
        if (!in.Read(m.dataOffset + static_cast<int64_t>(used), e.data(), next))
          return Damaged("extended headers cut short", pos);
        const size_t size = next;
        next = TakeExtended(e.data(), size, used, ext);
        used += size;
      }
      if (ext.hasName) m.name = ext.name;
      m.name = JoinDirectory(ext.directory, m.name);
      if (ext.hasAttribute) m.attribute = ext.attribute;
      m.packed = packedField - static_cast<uint32_t>(used);
      m.dataOffset += static_cast<int64_t>(used);
    }
  } else if (m.level == 2) {
    const size_t length = Le16(h);
    constexpr size_t kLevel2Fixed = 26;
    std::vector<uint8_t> header(length);
    if (length < kLevel2Fixed || !in.Read(pos, header.data(), length))
      return Damaged("a header cut short", pos);
    Extended ext;
    for (size_t at = kLevel2Fixed, next = Le16(header.data() + 24); next != 0;) {
      if (next < 3 || at + next > length) return Damaged("extended headers that do not read", pos);
      const size_t size = next;
      next = TakeExtended(header.data() + at, size, at, ext);
      at += size;
    }
    if (ext.headerCrcAt != 0) {
      const size_t at = ext.headerCrcAt;
      const uint16_t stored = Le16(header.data() + at);
      header[at] = header[at + 1] = 0;
      if (Crc16(header) != stored) return Damaged("a wrong header CRC", pos);
    }
    m.name = JoinDirectory(ext.directory, ext.name);
    if (ext.hasAttribute) m.attribute = ext.attribute;
    UnixToDos(Le32(h + 15), m.date, m.time);
    m.crc = Le16(header.data() + 21);
    m.packed = packedField;
    m.dataOffset = pos + static_cast<int64_t>(length);
  } else {
    return Damaged("a header of an unknown level", pos);
  }
  m.endOffset = m.dataOffset + m.packed;
  if (m.endOffset > size) return Damaged("member data cut short", pos);
  return {};
}

}  // namespace

bool MemoryInput::Read(int64_t offset, uint8_t* buffer, size_t count) {
  if (offset < 0 || offset > Size() || count > static_cast<size_t>(Size() - offset)) return false;
  if (count != 0) std::memcpy(buffer, bytes_.data() + offset, count);
  return true;
}

std::string SystemError(const std::filesystem::path& path, const char* what) {
  return path.string() + ": " + what + ": " + std::strerror(errno);
}

std::unique_ptr<FileInput> FileInput::Open(const std::filesystem::path& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = SystemError(path, "cannot open");
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path.string() + ": not a file";
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileInput>(new FileInput(fd, st.st_size));
}

FileInput::~FileInput() {
  ::close(fd_);
}

bool FileInput::Read(int64_t offset, uint8_t* buffer, size_t count) {
  if (offset < 0 || offset > size_ || count > static_cast<size_t>(size_ - offset)) return false;
  while (count > 0) {
    const ssize_t got = ::pread(fd_, buffer, count, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) errno = ENODATA;  // the file became shorter
    if (got <= 0) return false;
    buffer += got;
    offset += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

Listing ListInput(ArchiveInput& in, int64_t start) {
  Listing listing;
  int64_t pos = start;
  const int64_t size = in.Size();
  // The end byte ends the archive; an archive may also just end after its last member.
  while (pos < size) {
    uint8_t first = 0;
    if (!in.Read(pos, &first, 1)) {
      listing.error = Damaged("a read error", pos);
      break;
    }
    if (first == 0) break;
    MemberInfo m;
    listing.error = ReadHeader(in, pos, m);
    if (!listing.ok()) break;
    listing.members.push_back(m);
    pos = m.endOffset;
  }
  return listing;
}

Listing ListArchive(std::span<const uint8_t> archive) {
  MemoryInput in(archive);
  return ListInput(in);
}

Listing ListArchive(const std::filesystem::path& archive, int64_t start) {
  Listing listing;
  auto in = FileInput::Open(archive, listing.error);
  if (!in) return listing;
  listing = ListInput(*in, start);
  if (!listing.ok()) listing.error = archive.string() + ": " + listing.error;
  return listing;
}

Extracted ExtractFrom(ArchiveInput& in, const MemberInfo& m) {
  Extracted x;
  if (m.method == "-lhd-") return x;
  std::vector<uint8_t> packed(m.packed);
  if (!in.Read(m.dataOffset, packed.data(), packed.size())) {
    x.error = m.name + ": data cut short";
    return x;
  }
  if (m.method == "-lh0-") {
    if (m.packed != m.original) {
      x.error = m.name + ": stored data of the wrong size";
      return x;
    }
    x.data = std::move(packed);
  } else if (m.method == "-lh5-") {
    auto data = DecompressLh5(packed, m.original);
    if (!data) {
      x.error = m.name + ": damaged -lh5- data";
      return x;
    }
    x.data = std::move(*data);
  } else {
    x.error = m.name + ": method " + m.method + " not supported";
    return x;
  }
  if (Crc16(x.data) != m.crc) {
    x.error = m.name + ": CRC error";
    x.data.clear();
  }
  return x;
}

Extracted ExtractMember(std::span<const uint8_t> archive, const MemberInfo& member) {
  MemoryInput in(archive);
  return ExtractFrom(in, member);
}

Extracted ExtractMember(const std::filesystem::path& archive, const MemberInfo& member) {
  Extracted x;
  auto in = FileInput::Open(archive, x.error);
  if (!in) return x;
  return ExtractFrom(*in, member);
}

std::string StoredNameProblem(const std::string& name) {
  if (name.empty()) return "an empty name";
  if (name.size() > kMaxStoredName) return "a name longer than " + std::to_string(kMaxStoredName) + " bytes";
  for (char c : name) {
    if (static_cast<uint8_t>(c) < 0x20 || c == '/') return "a name with a control character or \"/\"";
  }
  if (name[0] == '\\') return "a name from the root";
  if (name.size() >= 2 && name[1] == ':') return "a name with a drive";
  size_t start = 0;
  for (;;) {
    const size_t end = name.find('\\', start);
    const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return "a name with an empty, \".\" or \"..\" part";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

std::vector<uint8_t> EncodeMember(const NewMember& member, std::span<const uint8_t> data, bool storeOnly) {
  if (const std::string problem = StoredNameProblem(member.storedName); !problem.empty())
    throw std::invalid_argument(member.storedName + ": " + problem);
  if (data.size() > UINT32_MAX) throw std::length_error(member.storedName + ": too large for an LZH member");
  std::vector<uint8_t> packed;
  const char* method = "-lh0-";
  if (!storeOnly && !data.empty()) {
    packed = CompressLh5(data);
    if (packed.size() < data.size()) method = "-lh5-";
  }
  const std::span<const uint8_t> stored = method[3] == '5' ? std::span<const uint8_t>(packed) : data;

  std::vector<uint8_t> out;
  out.reserve(2 + kLevel0Fixed + member.storedName.size() + stored.size());
  out.push_back(0);  // header size and checksum, below
  out.push_back(0);
  out.insert(out.end(), method, method + 5);
  Put32(out, static_cast<uint32_t>(stored.size()));
  Put32(out, static_cast<uint32_t>(data.size()));
  Put16(out, member.time);
  Put16(out, member.date);
  out.push_back(member.attribute);
  out.push_back(0);  // level 0
  out.push_back(static_cast<uint8_t>(member.storedName.size()));
  out.insert(out.end(), member.storedName.begin(), member.storedName.end());
  Put16(out, Crc16(data));
  out[0] = static_cast<uint8_t>(out.size() - 2);
  out[1] = Checksum(out.data() + 2, out.size() - 2);
  out.insert(out.end(), stored.begin(), stored.end());
  return out;
}

}  // namespace pl::lzh
