// The directory readers on archives of 80 and 800 members of each kind, in memory: the walk and
// the member rows the archive window draws. ZIP archives are read by their central directory
// (ReadZipDirectory) and, for comparison, by the walk over their local headers; also with bytes
// before them (a script stub, a self-extracting program of a size the fixed offsets miss).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "catalogue/directory_readers.h"
#include "formats/le_bytes.h"
#include "catalogue/member_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The value goes through a small array because PutLe16 fills a fixed buffer; appending that array
// makes every multi-byte field little-endian whatever the host's byte order.
void Put16(Bytes& b, uint16_t v) {
  uint8_t p[2];
  pl::PutLe16(p, v);
  b.insert(b.end(), p, p + 2);
}
void Put32(Bytes& b, uint32_t v) {
  uint8_t p[4];
  pl::PutLe32(p, v);
  b.insert(b.end(), p, p + 4);
}
void PutText(Bytes& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
}

// The name grows with the digits of the number, from 15 characters for member 0 to 17 for member
// 799, so the ZIP and LZH builders write its length from name.size().
std::string MemberName(int i) {
  return "SRC/MEMBER" + std::to_string(i) + ".TXT";
}
constexpr size_t kDataSize = 200;

// Local headers, data (and descriptors), central directory and end record, as zip writes them.
Bytes Zip(int members, bool descriptors) {
  // The central directory grows in its own buffer during the same loop, since it has to follow the
  // data of the last member.
  Bytes out, central;
  for (int i = 0; i < members; ++i) {
    const std::string name = MemberName(i);
    // Taken before the local header is appended, so it is that header's position. Without
    // descriptors member 0 takes 30 + 15 + 200 = 245 bytes, and member 1 therefore starts at 245.
    const uint32_t offset = static_cast<uint32_t>(out.size());
    // With descriptors the local header gives no size, so a walk over local headers cannot simply
    // skip the data by it.
    const uint32_t size = descriptors ? 0 : kDataSize;
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, descriptors ? 8 : 0);
    Put16(out, 8);
    Put32(out, 0x5A3C4B21);
    Put32(out, 0x1234);
    Put32(out, size);
    Put32(out, descriptors ? 0 : 2 * kDataSize);
    Put16(out, static_cast<uint16_t>(name.size()));
    Put16(out, 0);
    PutText(out, name);
    out.insert(out.end(), kDataSize, 'x');
    if (descriptors) {
      Put32(out, 0x08074b50);
      Put32(out, 0x1234);
      Put32(out, kDataSize);
      Put32(out, 2 * kDataSize);
    }
    // The central record carries the real sizes in both variants, so a reader of the directory
    // does not need the descriptors.
    Put32(central, 0x02014b50);
    Put16(central, 20);
    Put16(central, 20);
    Put16(central, descriptors ? 8 : 0);
    Put16(central, 8);
    Put32(central, 0x5A3C4B21);
    Put32(central, 0x1234);
    Put32(central, kDataSize);
    Put32(central, 2 * kDataSize);
    Put16(central, static_cast<uint16_t>(name.size()));
    for (int k = 0; k < 4; ++k) Put16(central, 0);
    Put32(central, 0);
    Put32(central, offset);
    PutText(central, name);
  }
  // Must be taken before the central records are appended, while the size of `out` is still where
  // they will begin.
  const uint32_t cdOffset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  Put32(out, 0x06054b50);
  Put32(out, 0);
  Put16(out, static_cast<uint16_t>(members));
  Put16(out, static_cast<uint16_t>(members));
  Put32(out, static_cast<uint32_t>(central.size()));
  Put32(out, cdOffset);
  // No archive comment, which makes the end record exactly the last 22 bytes.
  Put16(out, 0);
  return out;
}

Bytes Lzh(int members) {
  Bytes out;
  for (int i = 0; i < members; ++i) {
    const std::string name = MemberName(i);
    // The body is built apart because its length is written in front of it.
    Bytes body;
    PutText(body, "-lh5-");
    Put32(body, kDataSize);
    Put32(body, 2 * kDataSize);
    Put32(body, 0x5A3C4B21);
    body.push_back(0x20);
    body.push_back(0);
    body.push_back(static_cast<uint8_t>(name.size()));
    PutText(body, name);
    Put16(body, 0x1234);
    // The length leaves out itself and the byte after it: 37 for member 0, 39 for a three-digit
    // member.
    out.push_back(static_cast<uint8_t>(body.size()));
    out.push_back(0);
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), kDataSize, 'x');
  }
  // A header length of zero ends the archive.
  out.push_back(0);
  return out;
}

Bytes Arc(int members) {
  Bytes out;
  for (int i = 0; i < members; ++i) {
    const std::string name = "MEMBER" + std::to_string(i) + ".TXT";
    out.push_back(0x1A);
    out.push_back(8);
    // At most 12 characters go into the 13 zero bytes, so a terminating zero remains. MEMBER10.TXT
    // just fits; MEMBER100.TXT is stored as MEMBER100.TX, still unique because the number is kept.
    Bytes field(13, 0);
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(12, name.size())),
              field.begin());
    out.insert(out.end(), field.begin(), field.end());
    Put32(out, kDataSize);
    Put32(out, 0x5A3C4B21);
    Put16(out, 0x1234);
    Put32(out, 2 * kDataSize);
    out.insert(out.end(), kDataSize, 'x');
  }
  // The marker followed by type 0 ends the archive in place of another member.
  out.push_back(0x1A);
  out.push_back(0);
  return out;
}

// Arguments: the member count, and 1 to also make every member row (0: the read alone).
template <class Read>
void RunReader(benchmark::State& state, const Bytes& archive, Read read) {
  const int members = static_cast<int>(state.range(0));
  const bool rows = state.range(1) != 0;
  pl::ArchiveTables tables;
  // Allocated once outside the timed loop; every pass fills the same tables again.
  tables.Allocate(static_cast<uint16_t>(members));
  size_t rowBytes = 0;
  for (auto _ : state) {
    // Both sources are made anew in each pass so that reading starts at the first byte; their
    // construction is part of the measured time.
    pl::MemorySource bytes(archive);
    pl::BufferedSource file(bytes);
    int n = read(file, tables);
    // SkipWithError does not leave the loop body, so the rows of this pass are still made before
    // the loop ends.
    if (n != members) state.SkipWithError("wrong member count");
    if (rows)
      for (int i = 1; i <= n; ++i) rowBytes += pl::MemberRow(tables, i).size();
  }
  // Using the sum keeps the compiler from dropping the row making as dead work.
  benchmark::DoNotOptimize(rowBytes);
  // The rate multiplies the members by the iterations: 800 members read 1,000 times in 2 seconds
  // give 400,000 per second.
  state.counters["members/s"] =
      benchmark::Counter(static_cast<double>(members), benchmark::Counter::kIsIterationInvariantRate);
}

// `archive` after `stub` bytes that begin with `head`.
Bytes Prefixed(const std::string& head, size_t stub, const Bytes& archive) {
  // `stub` must be at least the length of `head`, as the copy does not check it. The offsets
  // inside the archive stay as they were: after a 519-byte stub the first local header lies at
  // 519, while its central record still says 0.
  Bytes out(stub, 0);
  std::copy(head.begin(), head.end(), out.begin());
  out.insert(out.end(), archive.begin(), archive.end());
  return out;
}

int ByDirectory(pl::ByteSource& f, pl::ArchiveTables& t) {
  return pl::ReadZipDirectory(f, t);
}
int ByWalk(pl::ByteSource& f, pl::ArchiveTables& t) {
  return pl::ReadZipLocalHeaders(f, t);
}

void BM_ZipDirectory(benchmark::State& state) {
  // The archive is built as an argument, before RunReader enters its timed loop.
  RunReader(state, Zip(static_cast<int>(state.range(0)), false), ByDirectory);
}
void BM_ZipLocalWalk(benchmark::State& state) {
  RunReader(state, Zip(static_cast<int>(state.range(0)), false), ByWalk);
}
void BM_ZipDirectoryWithDescriptors(benchmark::State& state) {
  RunReader(state, Zip(static_cast<int>(state.range(0)), true), ByDirectory);
}
void BM_ZipLocalWalkWithDescriptors(benchmark::State& state) {
  RunReader(state, Zip(static_cast<int>(state.range(0)), true), ByWalk);
}
void BM_ZipDirectoryAfterScript(benchmark::State& state) {
  RunReader(state, Prefixed("#!/bin/sh\n", 519, Zip(static_cast<int>(state.range(0)), false)), ByDirectory);
}
void BM_ZipDirectoryInProgram(benchmark::State& state) {
  RunReader(state, Prefixed("MZ", 40000, Zip(static_cast<int>(state.range(0)), false)), ByDirectory);
}
void BM_LzhDirectory(benchmark::State& state) {
  RunReader(state, Lzh(static_cast<int>(state.range(0))),
            [](pl::ByteSource& f, pl::ArchiveTables& t) { return pl::ReadLzhDirectory(f, false, t); });
}
void BM_ArcDirectory(benchmark::State& state) {
  RunReader(state, Arc(static_cast<int>(state.range(0))),
            [](pl::ByteSource& f, pl::ArchiveTables& t) { return pl::ReadArcDirectory(f, t); });
}

// 80 and 800 members with their rows, and 800 read alone.
void Sizes(benchmark::internal::Benchmark* b) {
  // The order matters: RunReader takes the first argument as the member count and the second as
  // the rows switch.
  b->ArgNames({"members", "rows"})->Args({80, 1})->Args({800, 1})->Args({800, 0});
}

BENCHMARK(BM_ZipDirectory)->Apply(Sizes);
BENCHMARK(BM_ZipLocalWalk)->Apply(Sizes);
BENCHMARK(BM_ZipDirectoryWithDescriptors)->Apply(Sizes);
BENCHMARK(BM_ZipLocalWalkWithDescriptors)->Apply(Sizes);
BENCHMARK(BM_ZipDirectoryAfterScript)->Apply(Sizes);
BENCHMARK(BM_ZipDirectoryInProgram)->Apply(Sizes);
BENCHMARK(BM_LzhDirectory)->Apply(Sizes);
BENCHMARK(BM_ArcDirectory)->Apply(Sizes);

}  // namespace
