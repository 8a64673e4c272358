// LZH headers: the walk over the headers the formats library reads, with the checks a copy relies
// on; the level-0 header of a new member; the decoding of a member's data.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "formats/checksums.h"
#include "formats/le_bytes.h"
#include "lzh/lh5_codec.h"
#include "lzh/lzh_input.h"

namespace pl::lzh {
namespace {

// A level-0 header counts its bytes after the first two in one byte: 22 of them and the name.
constexpr size_t kLevel0Fixed = 22;
// The size byte holds at most 255, so 255 - 22 leaves 233 bytes for the name. StoredNameProblem
// holds names to this, which also keeps the one-byte name length in Level0Header from wrapping.
constexpr size_t kMaxStoredName = 255 - kLevel0Fixed;

// The sum is kept modulo 256: bytes 0xFF and 0x02 give 0x01.
uint8_t Checksum(const uint8_t* p, size_t n) {
  uint8_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + p[i]);
  return sum;
}

// The offset is where the member's header begins in the source, even when it is the data that
// falls short.
std::string Damaged(const std::string& what, int64_t offset) {
  return "damaged archive: " + what + " at offset " + std::to_string(offset);
}

// The header at `pos` with every check a copy relies on; an error text when it does not pass.
std::string ReadHeader(ByteSource& in, int64_t pos, MemberInfo& m) {
  LzhHeaderRead read = ReadLzhHeader(in, pos);
  if (read.step == LzhStep::Damaged) return Damaged(read.damage, pos);
  // ListInput has already handled a zero first byte and the end of the input, so an end reported
  // here means that a header began and did not finish.
  if (read.step == LzhStep::End) return Damaged("a header cut short", pos);
  m = std::move(read.member);
  // The checksum and length flags count for levels 0 and 1 alone; the header CRC flag and the end
  // of the data are tested whatever the level.
  if (m.level <= 1 && !m.checksumRight) return Damaged("a wrong header checksum", pos);
  if (!m.lengthsAgree && m.level <= 1) return Damaged("a name longer than its header", pos);
  if (!m.headerCrcRight) return Damaged("a wrong header CRC", pos);
  if (m.endOffset > in.Size()) return Damaged("member data cut short", pos);
  return {};
}

}  // namespace

// Reads errno, so call it straight after the failed call, before anything else can change the
// value.
std::string SystemError(const std::filesystem::path& path, const char* what) {
  return path.string() + ": " + what + ": " + std::strerror(errno);
}

std::unique_ptr<HostFileSource> OpenInput(const std::filesystem::path& path, std::string& error) {
  int errorNumber = 0;
  auto in = HostFileSource::Open(path.string(), errorNumber);
  if (!in) {
    // An error number still 0 means that no system call failed: the path was refused for not being
    // a regular file.
    error = errorNumber ? path.string() + ": cannot open: " + std::strerror(errorNumber) : path.string() + ": not a file";
  }
  return in;
}

// Goes from header to header by each member's end offset. On damage it stops with the error set,
// and the members listed before it stay in the result, so check ok() before relying on the list.
Listing ListInput(ByteSource& in, int64_t start) {
  Listing listing;
  int64_t pos = start;
  const int64_t size = in.Size();
  // The end byte ends the archive; an archive may also just end after its last member.
  while (pos < size) {
    uint8_t first = 0;
    if (!ReadExact(in, pos, &first, 1)) {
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
  MemorySource in(archive);
  return ListInput(in);
}

Listing ListArchive(const std::filesystem::path& archive, int64_t start) {
  Listing listing;
  auto in = OpenInput(archive, listing.error);
  if (!in) return listing;
  listing = ListInput(*in, start);
  if (!listing.ok()) listing.error = archive.string() + ": " + listing.error;
  return listing;
}

// Pieces reach `push` before the CRC can be compared at the end, so a caller must drop what it
// received when an error comes back, as ExtractFrom does.
std::string DecodeMember(ByteSource& in, const MemberInfo& m, const PushBytes& push) {
  if (m.method == "-lhd-") return {};
  if (m.dataOffset < 0 || m.dataOffset + static_cast<int64_t>(m.packed) > in.Size()) return m.name + ": data cut short";
  // The member's data, a piece at a time and never past its end.
  uint64_t read = 0;
  bool readFailed = false;
  uint16_t crc = 0;
  const PullBytes pull = [&](uint8_t* to, size_t count) -> std::optional<size_t> {
    // Capped at what is left of the packed data, so a decoder asking for more cannot run into the
    // next header; 0 tells it that the data has ended.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, m.packed - read));
    if (n == 0) return 0;
    if (!ReadExact(in, m.dataOffset + static_cast<int64_t>(read), to, n)) {
      // Kept apart from the return value so that a failed read can be told from bad coded data
      // after the decoder gives up.
      readFailed = true;
      return std::nullopt;
    }
    read += n;
    return n;
  };
  const PushBytes summed = [&](std::span<const uint8_t> bytes) {
    // The CRC runs over the decoded bytes, each piece continuing from the last, so the sizes of
    // the pieces do not affect it.
    crc = Crc16(bytes, crc);
    return push(bytes);
  };
  if (m.method == "-lh0-") {
    if (m.packed != m.original) return m.name + ": stored data of the wrong size";
    // With no packed data the block is empty, the first pull gives 0 and the loop ends with the
    // CRC still 0.
    std::vector<uint8_t> block(static_cast<size_t>(std::min<uint64_t>(m.packed, 64 * 1024)));
    for (;;) {
      const std::optional<size_t> n = pull(block.data(), block.size());
      if (!n) return m.name + ": data cut short";
      if (*n == 0) break;
      if (!summed({block.data(), *n})) return m.name + ": stopped";
    }
  } else if (m.method == "-lh5-") {
    const bool whole = DecompressLh5(pull, m.original, summed);
    // Tested before `whole`, or a read failure would be reported as damaged data.
    if (readFailed) return m.name + ": data cut short";
    if (!whole) return m.name + ": damaged -lh5- data";
  } else {
    return m.name + ": method " + m.method + " not supported";
  }
  if (crc != m.crc) return m.name + ": CRC error";
  return {};
}

Extracted ExtractFrom(ByteSource& in, const MemberInfo& m) {
  Extracted x;
  x.error = DecodeMember(in, m, [&x](std::span<const uint8_t> bytes) {
    x.data.insert(x.data.end(), bytes.begin(), bytes.end());
    return true;
  });
  // Bytes decoded before the failure are dropped, so an error never comes with partial data.
  if (!x.ok()) x.data.clear();
  return x;
}

// Decodes each member and throws the bytes away, keeping just the verdict; the first error ends
// the check.
std::string CheckMembers(const std::filesystem::path& archive, std::span<const MemberInfo> members,
                         const AddProgress& progress) {
  std::string error;
  auto in = OpenInput(archive, error);
  if (!in) return error;
  const uint64_t step = std::max<uint64_t>(progress.step, 1);
  for (size_t i = 0; i < members.size(); ++i) {
    const MemberInfo& m = members[i];
    uint64_t done = 0;
    uint64_t next = step;
    if (progress.report) progress.report(i, 0, m.original);
    error = DecodeMember(*in, m, [&](std::span<const uint8_t> bytes) {
      done += bytes.size();
      // The full size is held back here and reported after DecodeMember has passed the CRC. The
      // next report counts from the present position: with a step of 100 and pieces of 64, reports
      // come at 128 and 256.
      if (progress.report && done >= next && done < m.original) {
        progress.report(i, done, m.original);
        next = done + step;
      }
      return true;
    });
    if (!error.empty()) return error;
    if (progress.report) progress.report(i, m.original, m.original);
  }
  return {};
}

Extracted ExtractMember(std::span<const uint8_t> archive, const MemberInfo& member) {
  MemorySource in(archive);
  return ExtractFrom(in, member);
}

Extracted ExtractMember(const std::filesystem::path& archive, const MemberInfo& member) {
  Extracted x;
  auto in = OpenInput(archive, x.error);
  if (!in) return x;
  return ExtractFrom(*in, member);
}

std::string StoredNameProblem(const std::string& name) {
  if (name.empty()) return "an empty name";
  if (name.size() > kMaxStoredName) return "a name longer than " + std::to_string(kMaxStoredName) + " bytes";
  for (char c : name) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // control characters.
    if (static_cast<uint8_t>(c) < 0x20 || c == '/') return "a name with a control character or \"/\"";
  }
  if (name[0] == '\\') return "a name from the root";
  if (name.size() >= 2 && name[1] == ':') return "a name with a drive";
  size_t start = 0;
  for (;;) {
    const size_t end = name.find('\\', start);
    const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A doubled or trailing backslash leaves an empty part, so "a\\b" with two backslashes and
    // "a\" are both refused.
    if (part.empty() || part == "." || part == "..") return "a name with an empty, \".\" or \"..\" part";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// The length depends on the name alone, so StoreMember can write a header with zero sizes and CRC
// first and later patch the final one over it. The name must have passed StoredNameProblem.
std::vector<uint8_t> Level0Header(const NewMember& member, const char* method, uint32_t packed, uint32_t original,
                                  uint16_t crc) {
  std::vector<uint8_t> out;
  out.reserve(2 + kLevel0Fixed + member.storedName.size());
  out.push_back(0);  // header size and checksum, below
  out.push_back(0);
  // Copies exactly five characters without a terminator, so `method` must have at least that many.
  out.insert(out.end(), method, method + 5);
  AppendLe32(out, packed);
  AppendLe32(out, original);
  AppendLe16(out, member.time);
  AppendLe16(out, member.date);
  out.push_back(member.attribute);
  out.push_back(0);  // level 0
  out.push_back(static_cast<uint8_t>(member.storedName.size()));
  out.insert(out.end(), member.storedName.begin(), member.storedName.end());
  AppendLe16(out, crc);
  // These come last because the checksum covers all that follows the first two bytes, the CRC
  // included. A name of 8 bytes gives 32 bytes in all and a size byte of 30.
  out[0] = static_cast<uint8_t>(out.size() - 2);
  out[1] = Checksum(out.data() + 2, out.size() - 2);
  return out;
}

std::vector<uint8_t> EncodeMember(const NewMember& member, std::span<const uint8_t> data, bool storeOnly,
                                  const CodingProgress* progress) {
  if (const std::string problem = StoredNameProblem(member.storedName); !problem.empty())
    throw std::invalid_argument(member.storedName + ": " + problem);
  // The header has 32 bits for each size; the casts below rely on this check.
  if (data.size() > UINT32_MAX) throw std::length_error(member.storedName + ": too large for an LZH member");
  std::vector<uint8_t> packed;
  const char* method = "-lh0-";
  if (!storeOnly && !data.empty()) {
    packed = CompressLh5(data, progress);
    // Coded data of equal size is not worth keeping: the member is then stored as it is, and empty
    // data is stored too.
    if (packed.size() < data.size()) method = "-lh5-";
  } else if (progress && progress->report) {
    // Nothing is coded here, so the listener is given the start and the end directly.
    progress->report(0, data.size());
    progress->report(data.size(), data.size());
  }
  // The digit in the method name picks the bytes; the span only views them, so `packed` must
  // outlive it. The CRC below is of the original data in both cases.
  const std::span<const uint8_t> stored = method[3] == '5' ? std::span<const uint8_t>(packed) : data;

  std::vector<uint8_t> out =
      Level0Header(member, method, static_cast<uint32_t>(stored.size()), static_cast<uint32_t>(data.size()), Crc16(data));
  out.insert(out.end(), stored.begin(), stored.end());
  return out;
}

}  // namespace pl::lzh
