// The test of an archive's members that the stand-ins make themselves, in place of a run of unzip's
// test: each member's local header is read against its directory entry, and its data, stored or
// deflated, is unpacked (zlib) and summed against the size and CRC-32 the directory gives. Members
// encrypted or packed by another method go to unzip's test, in one run for all of them.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/child_process.h"
#include "formats/checksums.h"
#include "formats/le_bytes.h"
#include "standins/pkzip/pkzip.h"

namespace pl::standin::pkzip {
namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kLocalFixed = 30;
constexpr uint16_t kStored = 0, kDeflated = 8;
constexpr uint16_t kSizesAfterData = 0x0008;
constexpr uint32_t kZip64Marker = 0xFFFFFFFFu;
constexpr size_t kBlock = 256 * 1024;
// The test takes a thread for each this many members, up to a few.
constexpr size_t kMembersAThread = 2000;
constexpr unsigned kMostThreads = 4;

constexpr std::string_view kNoHeader = "its local header is missing or cut short";
constexpr std::string_view kHeaderDiffers = "its local header does not agree with the directory";
constexpr std::string_view kCutShort = "its data is cut short";
constexpr std::string_view kBadData = "its data is damaged";
constexpr std::string_view kWrongSize = "its data does not have the size the directory gives";
constexpr std::string_view kWrongCrc = "its data does not match its CRC";
constexpr std::string_view kCannotReadArchive = "the archive cannot be read";

// The archive's bytes, mapped: the members are read where they lie, without a copy or a call each.
struct Bytes {
  const uint8_t* data = nullptr;
  int64_t size = 0;
};

// The unpacking of deflated data, a block at a time into `out`; one stream serves member after
// member.
struct Inflater {
  Inflater() : out(kBlock) { ready = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool Reset() { return ready && inflateReset(&z) == Z_OK; }
  z_stream z{};
  bool ready = false;
  std::vector<uint8_t> out;
};

// What is wrong with member `m` of the archive (its offsets counted from `bias`), or nothing
// when it reads back whole.
std::optional<std::string_view> MemberFault(const Bytes& file, int64_t bias, const ZipMember& m, Inflater& inf) {
  const int64_t local = bias + m.localOffset;
  if (local < 0 || local > file.size - static_cast<int64_t>(kLocalFixed)) return kNoHeader;
  const uint8_t* head = file.data + local;
  if (Le32(head) != kLocalSignature) return kNoHeader;
  const uint16_t flags = Le16(head + 6), method = Le16(head + 8);
  const uint16_t nameLength = Le16(head + 26), extraLength = Le16(head + 28);
  if (method != m.method || nameLength != m.name.size()) return kHeaderDiffers;
  const int64_t at = local + static_cast<int64_t>(kLocalFixed) + nameLength + extraLength;
  if (at > file.size) return kNoHeader;
  if (std::string_view(reinterpret_cast<const char*>(head + kLocalFixed), nameLength) != m.name)
    return kHeaderDiffers;
  if (!(flags & kSizesAfterData)) {
    const uint32_t packed = Le32(head + 18), unpacked = Le32(head + 22);
    // Sizes of four GiB and more stand in the ZIP64 field; the directory's are checked below.
    const bool wide = packed == kZip64Marker || unpacked == kZip64Marker;
    if (Le32(head + 14) != m.crc || (!wide && (packed != m.packed || unpacked != m.unpacked)))
      return kHeaderDiffers;
  }
  if (m.packed > static_cast<uint64_t>(file.size - at)) return kCutShort;
  const uint8_t* data = file.data + at;
  uint32_t crc = 0xFFFFFFFFu;
  uint64_t made = 0;
  if (method == kStored) {
    if (m.packed != m.unpacked) return kWrongSize;
    crc = Crc32Update({data, static_cast<size_t>(m.packed)}, crc);
    made = m.packed;
  } else {
    if (!inf.Reset()) return kBadData;
    z_stream& z = inf.z;
    std::vector<uint8_t>& out = inf.out;
    z.next_in = nullptr;
    z.avail_in = 0;
    uint64_t left = m.packed;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
      if (z.avail_in == 0) {
        if (left == 0) break;
        const uInt n = static_cast<uInt>(std::min<uint64_t>(left, 1u << 30));
        z.next_in = const_cast<Bytef*>(data + (m.packed - left));
        z.avail_in = n;
        left -= n;
      }
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      rc = inflate(&z, Z_NO_FLUSH);
      const size_t got = out.size() - z.avail_out;
      crc = Crc32Update({out.data(), got}, crc);
      made += got;
      if (rc != Z_OK && rc != Z_STREAM_END) break;
      // More out than the directory gives is enough to know.
      if (made > m.unpacked) break;
    }
    if (rc != Z_STREAM_END) return made > m.unpacked ? kWrongSize : kBadData;
  }
  if (made != m.unpacked) return kWrongSize;
  if ((crc ^ 0xFFFFFFFFu) != m.crc) return kWrongCrc;
  return std::nullopt;
}

}  // namespace

bool OwnTestReads(const ZipMember& m) {
  return !m.Encrypted() && (m.method == kStored || m.method == kDeflated);
}

bool TestMembers(const Tools& tools, const std::string& hostPath, const ZipDirectory& dir,
                 const std::vector<size_t>& members, const std::optional<std::string>& password,
                 std::string& said, BackendResult* ended) {
  said.clear();
  std::vector<std::string> others;
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  Bytes file;
  void* mapped = MAP_FAILED;
  if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0)
    mapped = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (fd >= 0) close(fd);
  if (mapped == MAP_FAILED) {
    said = std::string(kCannotReadArchive) + "\n";
    return false;
  }
  file.data = static_cast<const uint8_t*>(mapped);
  file.size = st.st_size;
  // Many members are read on a few threads, each a run of them in turn.
  std::vector<std::optional<std::string_view>> faults(members.size());
  auto testRun = [&](size_t from, size_t to) {
    Inflater inf;
    for (size_t k = from; k < to; ++k) {
      const ZipMember& m = dir.members[members[k]];
      if (OwnTestReads(m)) faults[k] = MemberFault(file, dir.bias, m, inf);
    }
  };
  InRuns(members.size(), kMembersAThread, kMostThreads, testRun);
  bool good = true;
  for (size_t k = 0; k < members.size(); ++k) {
    const ZipMember& m = dir.members[members[k]];
    if (!OwnTestReads(m)) {
      others.push_back(m.name);
    } else if (faults[k]) {
      said += Shown(m.name) + ": " + std::string(*faults[k]) + "\n";
      good = false;
    }
  }
  munmap(mapped, static_cast<size_t>(st.st_size));
  if (!good || others.empty()) return good;
  return UnzipTests(tools, hostPath, password, others, said, ended);
}

}  // namespace pl::standin::pkzip
