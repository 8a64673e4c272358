// The LZH writer reads, codes and checks a file a chunk at a time: the archives are the bytes the
// writer made when it held whole files in memory, for any chunk size; a file that changes while it
// is stored leaves no archive; the check of new members decodes them without keeping them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <random>

#include "formats/checksums.h"
#include "lzh/lh5_codec.h"
#include "lzh/lzh_writer.h"
#include "lzh_test_support.h"

namespace pl::test {
namespace {

namespace fs = std::filesystem;

lzh::NewMember MemberOf(const std::string& name, const fs::path& source) {
  return {.source = source, .storedName = name + ".DAT", .date = 0x1A25, .time = 0x4820, .attribute = 0x20};
}

// An input and the archive of it alone that the writer made from the whole file in memory: its
// size and CRC-32.
struct Known {
  std::string name;
  Bytes data;
  size_t archiveSize;
  uint32_t archiveCrc;
};

std::vector<Known> KnownArchives() {
  Bytes mixed = ProseText(30'000, 11);
  for (const Bytes& b : {RandomBytes(20'000, 12), ProseText(30'000, 13), Runs()})
    mixed.insert(mixed.end(), b.begin(), b.end());
  return {
      {"EMPTY", {}, 34, 0xA9CCB549},
      {"ONE", TextBytes("x"), 33, 0x09B768C0},
      // Around the chunk of 4096 below.
      {"P4095", ProseText(4095, 5), 1266, 0xDC8BEF2A},
      {"P4096", ProseText(4096, 5), 1266, 0xF46C589B},
      {"P4097", ProseText(4097, 5), 1267, 0x3C621F09},
      // Past the first time the coder drops what lies a window behind.
      {"EDGE", ProseText(lzh::kWindowSize + 2 * lzh::kWindowSize + 1000, 7), 6318, 0xEDBE4126},
      // Many chunks and many blocks of codes.
      {"BIG", ProseText(700'000, 6), 160679, 0x4A4E34F9},
      // Coding does not make these smaller: stored, the file read again.
      {"RANDOM", RandomBytes(40'000, 3), 40035, 0x338F318B},
      {"RANDOM2", RandomBytes(150'000, 4), 150036, 0xF943D4FE},
      {"MIXED", mixed, 37962, 0x7D5F5279},
      {"RUNS", Runs(), 379, 0x5E4367AF},
      {"SAME", Bytes(1000, 'a'), 46, 0x96E95232},
  };
}

TEST(LzhStreaming, ArchivesAreTheBytesTheWholeFileWriterMadeForAnyChunk) {
  ScratchDir dir;
  const std::vector<Known> known = KnownArchives();
  std::vector<lzh::NewMember> all;
  Bytes allBytes;  // every member as the in-memory writer encodes it, in one archive
  for (const Known& k : known) {
    SCOPED_TRACE(k.name);
    const fs::path source = dir / (k.name + ".in");
    WriteBytes(source, k.data);
    all.push_back(MemberOf(k.name, source));
    Bytes whole = lzh::EncodeMember(all.back(), k.data);
    allBytes.insert(allBytes.end(), whole.begin(), whole.end());
    whole.push_back(0);
    EXPECT_EQ(whole.size(), k.archiveSize);
    EXPECT_EQ(Crc32Of(whole), k.archiveCrc);
    // A chunk of one byte costs a read for each: only for the smaller files.
    for (const size_t chunk : {k.data.size() <= 50'000 ? size_t{1} : size_t{7}, size_t{4096}, size_t{65'537},
                               lzh::kCodingChunk}) {
      SCOPED_TRACE(chunk);
      const fs::path archive = dir / (k.name + "-" + std::to_string(chunk) + ".LZH");
      const lzh::WriteResult r = lzh::CreateArchive(archive, {all.back()}, false, {}, chunk);
      ASSERT_TRUE(r.ok()) << r.error;
      EXPECT_TRUE(ReadBytes(archive) == whole);
    }
  }
  // One archive of them all: the stored members after coded ones (the coded attempt is cut off
  // again, on the disk for the bigger one) do not disturb what follows.
  allBytes.push_back(0);
  EXPECT_EQ(allBytes.size(), 399'310u);
  EXPECT_EQ(Crc32Of(allBytes), 0x0CFE5834u);
  for (const size_t chunk : {size_t{4096}, lzh::kCodingChunk}) {
    const fs::path archive = dir / ("ALL-" + std::to_string(chunk) + ".LZH");
    const lzh::WriteResult r = lzh::CreateArchive(archive, all, false, {}, chunk);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(ReadBytes(archive) == allBytes) << chunk;
    EXPECT_EQ(lzh::CheckMembers(archive, lzh::ListArchive(archive).members), "");
  }
}

// The bytes of `bytes`, in pieces no longer than `piece()` says; nothing once `failAt` bytes were
// given.
lzh::PullBytes PiecesOf(const Bytes& bytes, std::function<size_t()> piece, size_t failAt = SIZE_MAX) {
  auto at = std::make_shared<size_t>(0);
  return [&bytes, piece, failAt, at](uint8_t* to, size_t count) -> std::optional<size_t> {
    if (*at >= failAt) return std::nullopt;
    const size_t n = std::min({count, piece(), bytes.size() - *at});
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(*at), n, to);
    *at += n;
    return n;
  };
}

// Collects what a coder hands on, counting the pieces.
struct Collected {
  Bytes bytes;
  size_t pieces = 0;
  lzh::PushBytes Push() {
    return [this](std::span<const uint8_t> b) {
      bytes.insert(bytes.end(), b.begin(), b.end());
      ++pieces;
      return true;
    };
  }
};

TEST(LzhStreaming, TheCoderGivesOneStreamHoweverItsInputComes) {
  Bytes data = ProseText(120'000, 21);
  const Bytes noise = RandomBytes(9'000, 22);
  data.insert(data.begin() + 50'000, noise.begin(), noise.end());
  const Bytes whole = lzh::CompressLh5(data);
  std::mt19937 random(5);
  std::uniform_int_distribution<size_t> size(1, 3'000);
  // Pieces of 1 to 3,000 bytes, whatever was asked for.
  auto piece = [&] { return size(random); };
  for (const size_t chunk : {size_t{1}, size_t{100}, size_t{16'384}, lzh::kCodingChunk}) {
    SCOPED_TRACE(chunk);
    Collected packed;
    ASSERT_TRUE(lzh::CompressLh5(PiecesOf(data, piece), packed.Push(), data.size(), nullptr, chunk));
    EXPECT_TRUE(packed.bytes == whole);
    EXPECT_GT(packed.pieces, 1u) << "handed on block by block";
    // Decoded from pieces as small, to pieces of its own.
    Collected back;
    ASSERT_TRUE(lzh::DecompressLh5(PiecesOf(packed.bytes, piece), static_cast<uint32_t>(data.size()), back.Push()));
    EXPECT_TRUE(back.bytes == data);
  }
  // An input that fails, or an output that does: the coding stops and says so.
  auto all = [] { return SIZE_MAX; };
  EXPECT_FALSE(lzh::CompressLh5(PiecesOf(data, all, 30'000), Collected().Push(), data.size(), nullptr, 1'000));
  EXPECT_FALSE(lzh::CompressLh5(PiecesOf(data, all), [](std::span<const uint8_t>) { return false; }, data.size()));
}

// A file that changes while the writer stores it: how, and when (the percentage of the coding
// at which it is done).
struct SourceChange {
  std::string what;
  bool storeOnly;
  Bytes data;
  uint64_t at;  // percent
  std::function<void(const fs::path&)> change;
};

TEST(LzhStreaming, AFileThatChangesWhileItIsStoredLeavesNoArchive) {
  auto truncateTo = [](off_t size) {
    return [size](const fs::path& p) { ASSERT_EQ(::truncate(p.c_str(), size), 0); };
  };
  auto append = [](const fs::path& p) {
    std::ofstream f(p, std::ios::binary | std::ios::app);
    f << "more";
  };
  auto overwrite = [](const fs::path& p) { WriteBytes(p, RandomBytes(60'000, 99)); };
  const std::vector<SourceChange> changes = {
      {"cut short while coded", false, ProseText(60'000, 3), 20, truncateTo(30'000)},
      {"grown while coded", false, ProseText(60'000, 3), 20, append},
      {"grown in its last chunk", false, ProseText(60'000, 3), 90, append},
      {"cut short while stored as it is", true, ProseText(60'000, 3), 0, truncateTo(100)},
      {"other bytes when read again to be stored", false, RandomBytes(60'000, 4), 100, overwrite},
  };
  for (const SourceChange& c : changes) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const fs::path source = dir / "SOURCE.IN";
    WriteBytes(source, c.data);
    // An archive to be rewritten; it must stay as it was.
    const fs::path old = dir / "OLD.LZH";
    ASSERT_TRUE(lzh::CreateArchive(old, {MemberOf("KEPT", source)}).ok());
    const Bytes oldBytes = ReadBytes(old);

    lzh::Change change;
    change.add = {MemberOf("NEW", source)};
    change.storeOnly = c.storeOnly;
    change.chunk = 4096;
    change.progress.step = 1000;
    bool changed = false;
    change.progress.report = [&](size_t, uint64_t done, uint64_t total) {
      if (!changed && done * 100 >= total * c.at) {
        changed = true;
        c.change(source);
      }
    };
    const fs::path out = dir / "OLD.NEW";
    const lzh::WriteResult r = lzh::RewriteArchive(old, out, change);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(source.string() + ": changed while it was being stored"), std::string::npos) << r.error;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(ReadBytes(old) == oldBytes);
  }
}

TEST(LzhStreaming, TheCheckDecodesEachMemberToItsCrcAndTellsHowFarItHasCome) {
  ScratchDir dir;
  // Decoded bytes come a buffer (64 KiB) at a time: enough of them for a few steps.
  const Bytes prose = ProseText(400'000, 8);
  const Bytes noise = RandomBytes(300'000, 8);
  WriteBytes(dir / "A.IN", prose);
  WriteBytes(dir / "B.IN", noise);
  const fs::path archive = dir / "X.LZH";
  ASSERT_TRUE(lzh::CreateArchive(archive, {MemberOf("A", dir / "A.IN"), MemberOf("B", dir / "B.IN")}).ok());
  const lzh::Listing listing = lzh::ListArchive(archive);
  ASSERT_EQ(listing.members.size(), 2u);
  ASSERT_EQ(listing.members[0].method, "-lh5-");
  ASSERT_EQ(listing.members[1].method, "-lh0-");

  lzh::AddProgress progress;
  progress.step = 60'000;
  std::vector<std::vector<uint64_t>> heard(2);
  progress.report = [&](size_t i, uint64_t done, uint64_t total) {
    EXPECT_EQ(total, listing.members[i].original);
    heard[i].push_back(done * 100 / total);
  };
  EXPECT_EQ(lzh::CheckMembers(archive, listing.members, progress), "");
  for (const auto& h : heard) {
    ASSERT_GE(h.size(), 4u);
    EXPECT_EQ(h.front(), 0u);
    EXPECT_EQ(h.back(), 100u);
    for (size_t k = 1; k < h.size(); ++k) EXPECT_LT(h[k - 1], h[k]);
  }

  // A wrong CRC, a damaged stream, a member cut short: each refused, and named.
  const Bytes good = ReadBytes(archive);
  auto spoiled = [&](size_t at, uint8_t x) {
    Bytes b = good;
    b[at] ^= x;
    const fs::path p = dir / "SPOILED.LZH";
    WriteBytes(p, b);
    return lzh::CheckMembers(p, listing.members);
  };
  const lzh::MemberInfo& a = listing.members[0];
  const lzh::MemberInfo& b = listing.members[1];
  EXPECT_EQ(spoiled(static_cast<size_t>(b.dataOffset) + 100, 0x10), "B.DAT: CRC error");
  const std::string damaged = spoiled(static_cast<size_t>(a.dataOffset) + 2, 0xFF);
  EXPECT_TRUE(damaged == "A.DAT: damaged -lh5- data" || damaged == "A.DAT: CRC error") << damaged;
  const fs::path cut = dir / "CUT.LZH";
  WriteBytes(cut, Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(b.dataOffset + 10)));
  EXPECT_EQ(lzh::CheckMembers(cut, listing.members), "B.DAT: data cut short");
}

TEST(LzhStreaming, NamesakesInAnArchiveGoWithTheOneANewMemberReplaces) {
  // Another writer's archive may hold names that differ only in case: the first takes the new
  // member in its place, the later ones go; other members keep their order.
  ScratchDir dir;
  Bytes archive;
  for (const char* name : {"A.TXT", "B.TXT", "a.txt", "C.TXT", "A.Txt"}) {
    const Bytes member = lzh::EncodeMember({.storedName = name, .date = 0x1A25}, TextBytes(name));
    archive.insert(archive.end(), member.begin(), member.end());
  }
  archive.push_back(0);
  WriteBytes(dir / "OLD.LZH", archive);
  WriteBytes(dir / "NEW.IN", TextBytes("new"));
  struct Case {
    lzh::AddMode mode;
    std::vector<std::string> remove;
    uint16_t date;
    std::vector<std::string> names;  // after the change
  };
  const std::vector<Case> cases = {
      {lzh::AddMode::Add, {}, 0x1A25, {"a.Txt", "B.TXT", "C.TXT"}},
      {lzh::AddMode::Update, {}, 0x1A26, {"a.Txt", "B.TXT", "C.TXT"}},
      {lzh::AddMode::Update, {}, 0x1A25, {"A.TXT", "B.TXT", "a.txt", "C.TXT", "A.Txt"}},
      // The first namesake left out: the next one is the one replaced.
      {lzh::AddMode::Freshen, {"A.TXT", "B.TXT"}, 0x1A26, {"a.Txt", "C.TXT"}},
  };
  for (const Case& c : cases) {
    lzh::Change change;
    change.mode = c.mode;
    change.remove = c.remove;
    change.add = {{.source = dir / "NEW.IN", .storedName = "a.Txt", .date = c.date}};
    const fs::path out = dir / "OUT.LZH";
    fs::remove(out);
    const lzh::WriteResult r = lzh::RewriteArchive(dir / "OLD.LZH", out, change);
    ASSERT_TRUE(r.ok()) << r.error;
    std::vector<std::string> names;
    for (const lzh::MemberInfo& m : lzh::ListArchive(out).members) names.push_back(m.name);
    EXPECT_EQ(names, c.names) << static_cast<int>(c.mode) << " " << c.remove.size();
  }
}

}  // namespace
}  // namespace pl::test
