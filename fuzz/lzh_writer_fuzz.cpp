// The LZH writer's round trip on any bytes: compressed by the -lh5- encoder and decoded back byte
// for byte; stored as archive members, which our listing, our decoder and the directory reader
// read back. A damaged copy of the stream, and the same bytes taken as a -lh5- stream and as an
// archive, must not upset the decoder or the listing.
#include <algorithm>

#include "catalogue/directory_readers.h"
#include "fuzz_check.h"
#include "lzh/lh5_codec.h"
#include "lzh/lzh_writer.h"

namespace {

// What a damaged stream may claim to decode into, at most (codes of no bits give 256 bytes each).
constexpr uint32_t kMaxDecoded = 1 << 20;

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace pl;
  const std::span<const uint8_t> data(bytes, size);

  const std::vector<uint8_t> packed = lzh::CompressLh5(data);
  const auto back = lzh::DecompressLh5(packed, static_cast<uint32_t>(size));
  Check(back && std::equal(back->begin(), back->end(), data.begin(), data.end()));

  // Two members: all of it, as -lh5- when that is smaller, and its first half stored.
  const lzh::NewMember whole{.storedName = "SRC\\FUZZ.DAT", .date = 0x1A25, .time = 0x4820};
  const lzh::NewMember half{.storedName = "HALF.DAT", .date = 0x1A25, .time = 0x4820};
  std::vector<uint8_t> archive = lzh::EncodeMember(whole, data);
  const std::vector<uint8_t> second = lzh::EncodeMember(half, data.first(size / 2), true);
  archive.insert(archive.end(), second.begin(), second.end());
  archive.push_back(0);

  const lzh::Listing listing = lzh::ListArchive(archive);
  Check(listing.ok() && listing.members.size() == 2);
  Check(listing.members[0].method == (packed.size() < size ? "-lh5-" : "-lh0-"));
  for (size_t i = 0; i < 2; ++i) {
    const lzh::Extracted x = lzh::ExtractMember(archive, listing.members[i]);
    const std::span<const uint8_t> want = i == 0 ? data : data.first(size / 2);
    Check(x.ok() && std::equal(x.data.begin(), x.data.end(), want.begin(), want.end()));
  }

  ArchiveTables& tables = fuzz::Tables();
  MemorySource source(archive);
  const int count = ReadLzhDirectory(source, false, tables);
  fuzz::CheckLoaded(tables, count);
  Check(count == 2 && tables.StoredName(1) == "SRC\\FUZZ.DAT" && tables.Name(1) == "FUZZ.DAT" &&
        tables.Unpacked(1) == static_cast<int64_t>(size) &&
        tables.Packed(1) == static_cast<int64_t>(listing.members[0].packed) &&
        tables.Unpacked(2) == static_cast<int64_t>(size / 2));

  // A stream with one byte changed (where and how the input's ends say): the trees and codes the
  // decoder then meets are nearly right, which random bytes seldom are.
  if (!packed.empty() && size >= 3) {
    std::vector<uint8_t> bad = packed;
    bad[(static_cast<size_t>(bytes[0]) << 8 | bytes[1]) % bad.size()] ^=
        static_cast<uint8_t>(bytes[size - 1] | 1);
    const auto out = lzh::DecompressLh5(bad, static_cast<uint32_t>(size));
    Check(!out || out->size() == size);
  }

  // The input itself as a stream and as an archive.
  (void)lzh::DecompressLh5(data, std::min<uint32_t>(static_cast<uint32_t>(size) * 8, kMaxDecoded));
  const lzh::Listing raw = lzh::ListArchive(data);
  for (const lzh::MemberInfo& m : raw.members) {
    Check(m.dataOffset >= m.headerOffset && m.endOffset >= m.dataOffset &&
          m.endOffset <= static_cast<int64_t>(size));
    if (m.original <= kMaxDecoded) (void)lzh::ExtractMember(data, m);
  }
  return 0;
}
