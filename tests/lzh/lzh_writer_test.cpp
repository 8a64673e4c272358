/*
 * Writes LZH archives and reads them back in three ways: with the program's own directory reader,
 * with the lzh listing and decoder, and with lhasa as a child process. One fixture builds an
 * archive of all samples once, and its tests only read it. The other builds a fresh archive of
 * three members before each test, applies a change to it and compares the output, and often the
 * untouched input, byte for byte. RewriteArchive refuses an output that exists, so a test that
 * rewrites successfully to one path several times must remove it in between. Members with level-1
 * and level-2 headers are put together by hand here.
 */
#include "lzh/lzh_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

#include "catalogue/directory_readers.h"
#include "formats/byte_source.h"
#include "formats/checksums.h"
#include "lzh/lh5_codec.h"
#include "lzh_test_support.h"

namespace pl::test {
namespace {

namespace fs = std::filesystem;
using lzh::AddMode;
using lzh::Change;
using lzh::NewMember;
using lzh::Outcome;

// Year from 1980 in the top seven bits, then four bits of month and five of day: 1 June 1995 is 15
// << 9 | 6 << 5 | 1 = 0x1EC1. A later date is thus a larger number. Nothing checks the ranges: a
// month of 16 would spill into the year.
uint16_t DosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Seconds are kept in steps of two, so an odd second is lost: 5 is stored as 2 and reads back as
// 4. Noon is 12 << 11 = 0x6000.
uint16_t DosTime(int hour, int minute, int second = 0) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// The names lhasa gives level-0 members: "/" for "\", and a name without small letters (as DOS
// names are) in small letters; it extracts and selects members by these names.
std::string LhasaName(std::string name) {
  // Settled for the whole name before any letter is changed: one small letter anywhere keeps the
  // case of all the others. "SRC\MAIN.C" becomes "src/main.c", but "Docs\ReadMe.Txt" becomes
  // "Docs/ReadMe.Txt".
  const bool upper = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  for (char& c : name) {
    if (c == '\\') c = '/';
    // The cast to unsigned char matters for bytes from 0x80 up: std::tolower is undefined for a
    // negative char.
    if (upper) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

// One input with the result expected of it. The tests match samples to archive members by index,
// so the order of the list is the order in the archive.
struct Sample {
  std::string name;
  Bytes data;
  std::string method;  // the one the writer must choose
};

// The writer stores a member as it is (-lh0-) when coding does not make it smaller, as with the
// empty, the very short and the random inputs here; the others must come out as -lh5-. Of the two
// names with a directory, one is all capitals and one is mixed, so that both branches of LhasaName
// are used.
std::vector<Sample> Samples() {
  return {
      {"EMPTY.TXT", {}, "-lh0-"},
      {"ONE.TXT", TextBytes("x"), "-lh0-"},
      {"README.TXT", ProseText(20'000), "-lh5-"},
      {"RANDOM.BIN", RandomBytes(30'000), "-lh0-"},
      {"BIG.TXT", ProseText(1 << 20, 3), "-lh5-"},
      {"RUNS.DAT", Runs(), "-lh5-"},
      {"WINDOW.TXT", ProseText(lzh::kWindowSize, 4), "-lh5-"},
      {"SRC\\MAIN.C", TextBytes("int main(void) { return 0; }\r\n"), "-lh0-"},
      {"Docs\\ReadMe.Txt", TextBytes("a name another program stored"), "-lh0-"},
  };
}

// Samples written as files of a scratch directory, and the members that store them.
struct Sources {
  // Filled by its initializer before the constructor's body runs, which already loops over it.
  std::vector<Sample> samples = Samples();
  std::vector<NewMember> members;
  explicit Sources(const ScratchDir& dir, const std::string& sub = "src") {
    for (size_t i = 0; i < samples.size(); ++i) {
      // Files are named by index and not by stored name, since a stored name may hold a backslash,
      // which is no separator on this system.
      const fs::path file = dir / (sub + "/" + std::to_string(i) + ".in");
      WriteBytes(file, samples[i].data);
      // Dates and times differ from sample to sample, so a mix-up of members shows: index 8 is
      // dated 5 September 1999, 17:05:16. The seconds are even and survive DosTime's halving. The
      // month is 1 + i, so the list can hold twelve samples before the date goes wrong.
      members.push_back({.source = file,
                         .storedName = samples[i].name,
                         .date = DosDate(1991 + static_cast<int>(i), 1 + static_cast<int>(i), 5),
                         .time = DosTime(9 + static_cast<int>(i), 5, 2 * static_cast<int>(i)),
                         .attribute = 0x20});
    }
  }
};

// The archive is made once for the whole suite, so a test here must not change it or the sources.
// The write's result is kept and not checked during setup; the first test asserts that it
// succeeded.
class LzhRoundTrip : public testing::Test {
 protected:
  // The order counts: the sources are written into the scratch directory, and the archive is made
  // from the sources.
  static void SetUpTestSuite() {
    dir_ = new ScratchDir;
    sources_ = new Sources(*dir_);
    archive_ = *dir_ / "ALL.LZH";
    result_ = new lzh::WriteResult(lzh::CreateArchive(archive_, sources_->members));
  }
  // Deleting dir_ also removes the archive, the sources and whatever lhasa extracted from the
  // disk.
  static void TearDownTestSuite() {
    delete result_;
    delete sources_;
    delete dir_;
  }
  static ScratchDir* dir_;
  static Sources* sources_;
  static fs::path archive_;
  static lzh::WriteResult* result_;
};
// Pointers, so that the directory and the files come into being in SetUpTestSuite and not while
// the program's statics are initialized.
ScratchDir* LzhRoundTrip::dir_ = nullptr;
Sources* LzhRoundTrip::sources_ = nullptr;
fs::path LzhRoundTrip::archive_;
lzh::WriteResult* LzhRoundTrip::result_ = nullptr;

// Results stand in the order the members were given, one for each. A coded member must be strictly
// smaller than its input.
TEST_F(LzhRoundTrip, WriterChoosesMethodsAndReportsEachMember) {
  ASSERT_TRUE(result_->ok()) << result_->error;
  EXPECT_EQ(result_->members, static_cast<int>(sources_->samples.size()));
  ASSERT_EQ(result_->added.size(), sources_->samples.size());
  for (size_t i = 0; i < sources_->samples.size(); ++i) {
    const Sample& s = sources_->samples[i];
    SCOPED_TRACE(s.name);
    EXPECT_EQ(result_->added[i].outcome, Outcome::Added);
    EXPECT_EQ(result_->added[i].method, s.method);
    EXPECT_EQ(result_->added[i].original, s.data.size());
    if (s.method == "-lh5-") {
      EXPECT_LT(result_->added[i].packed, s.data.size());
    }
  }
}

// Computes where each header must begin by adding up the members before it and compares that with
// what the reader found. EMPTY.TXT takes 24 + 9 + 0 bytes, so ONE.TXT begins at 33; that takes 24
// + 7 + 1, so README.TXT begins at 65.
TEST_F(LzhRoundTrip, OurDirectoryReaderListsNamesSizesDatesAndPositions) {
  const Bytes bytes = ReadBytes(archive_);
  MemorySource source(bytes);
  ArchiveTables tables;
  // Room for more entries than there are samples: with a smaller table the reader would stop early
  // and the count below would be wrong.
  tables.Allocate(80);
  ASSERT_EQ(ReadLzhDirectory(source, false, tables), static_cast<int>(sources_->samples.size()));
  int64_t position = 0, packedTotal = 0;
  for (size_t i = 0; i < sources_->samples.size(); ++i) {
    const Sample& s = sources_->samples[i];
    const NewMember& m = sources_->members[i];
    SCOPED_TRACE(s.name);
    // The tables number their entries from 1, the samples from 0.
    const ArchiveEntry e = tables.Entry(static_cast<int>(i) + 1);
    EXPECT_EQ(e.storedName, s.name);
    EXPECT_EQ(e.unpacked, static_cast<int32_t>(s.data.size()));
    EXPECT_EQ(e.packed, static_cast<int32_t>(result_->added[i].packed));
    EXPECT_EQ(e.date, m.date);
    EXPECT_EQ(e.time, m.time);
    EXPECT_EQ(e.headerPosition, static_cast<uint32_t>(position));
    // A level-0 header is 24 bytes and the name.
    position += 24 + static_cast<int64_t>(s.name.size()) + e.packed;
    packedTotal += e.packed;
  }
  EXPECT_EQ(tables.PackedTotal(), packedTotal);
  // After the last member comes exactly one byte more, the end byte, so nothing is left between or
  // behind the members.
  EXPECT_EQ(bytes.size(), static_cast<size_t>(position) + 1);
  EXPECT_EQ(bytes.back(), 0) << "the end byte";
}

TEST_F(LzhRoundTrip, OurListingAndDecoderGiveTheBytesBack) {
  const lzh::Listing listing = lzh::ListArchive(archive_);
  ASSERT_TRUE(listing.ok()) << listing.error;
  ASSERT_EQ(listing.members.size(), sources_->samples.size());
  for (size_t i = 0; i < listing.members.size(); ++i) {
    const Sample& s = sources_->samples[i];
    const lzh::MemberInfo& m = listing.members[i];
    SCOPED_TRACE(s.name);
    EXPECT_EQ(m.name, s.name);
    EXPECT_EQ(m.method, s.method);
    EXPECT_EQ(m.level, 0);
    EXPECT_EQ(m.attribute, 0x20);
    // The CRC is that of the unpacked bytes, for coded members as well as stored ones.
    EXPECT_EQ(m.crc, Crc16(s.data));
    EXPECT_EQ(m.DateTime(), sources_->members[i].DateTime());
    const lzh::Extracted x = lzh::ExtractMember(archive_, m);
    ASSERT_TRUE(x.ok()) << x.error;
    EXPECT_TRUE(x.data == s.data);
  }
}

TEST_F(LzhRoundTrip, LhasaTestsEveryCrc) {
  // If lhasa is not installed the child ends with 127 and says so on standard error, which the
  // assertion prints.
  const ProgramRun run = RunLhasa({"t", archive_.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  // Looks for a line for each member as well as the exit code, so that a member lhasa passed over
  // would be noticed.
  for (const Sample& s : sources_->samples)
    EXPECT_NE(run.output.find(LhasaName(s.name) + "\t- Tested"), std::string::npos) << s.name;
}

TEST_F(LzhRoundTrip, LhasaPrintsEachMemberByteForByte) {
  for (const Sample& s : sources_->samples) {
    SCOPED_TRACE(s.name);
    // lhasa asks for the names it shows: lower case, with "/".
    const ProgramRun run = RunLhasa({"pq", archive_.string(), LhasaName(s.name)});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Standard output is compared whole, so lhasa must print nothing but the member's bytes; the q
    // in the command keeps it quiet.
    EXPECT_TRUE(TextBytes(run.output) == s.data);
  }
}

TEST_F(LzhRoundTrip, LhasaExtractsFilesAndPaths) {
  const fs::path target = *dir_ / "out";
  fs::create_directories(target);
  const ProgramRun run = RunLhasa({"xqw=" + target.string(), archive_.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  for (const Sample& s : sources_->samples) {
    SCOPED_TRACE(s.name);
    const fs::path file = target / LhasaName(s.name);
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(ReadBytes(file) == s.data);
  }
  // "SRC\MAIN.C" had no small letter, so its directory comes out as "src"; "Docs\ReadMe.Txt" keeps
  // its case.
  EXPECT_TRUE(fs::is_directory(target / "src"));
  EXPECT_TRUE(fs::is_regular_file(target / "Docs/ReadMe.Txt"));
}

TEST(LzhWriter, ManyMembersAndTheReaderLimit) {
  ScratchDir dir;
  std::vector<NewMember> members;
  // Member i holds i * 37 bytes, from 37 to 11,100, made with its own seed, so no two members are
  // alike.
  for (int i = 1; i <= 300; ++i) {
    char name[13];
    std::snprintf(name, sizeof name, "F%03d.TXT", i);
    const fs::path file = dir / name;
    WriteBytes(file, ProseText(static_cast<size_t>(i) * 37, static_cast<uint32_t>(i)));
    members.push_back(
        {.source = file, .storedName = name, .date = DosDate(1993, 3, 1), .time = DosTime(12, 0)});
  }
  const fs::path archive = dir / "MANY.LZH";
  ASSERT_TRUE(lzh::CreateArchive(archive, members).ok());
  const ProgramRun run = RunLhasa({"tq", archive.string()});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;

  const Bytes bytes = ReadBytes(archive);
  MemorySource source(bytes);
  // The same archive is read into a table with room to spare and into one that is too small. A
  // full table is no error: the reader returns the 80 entries that fit. ListArchive has no such
  // limit and gives all 300.
  ArchiveTables all, limited;
  all.Allocate(400);
  limited.Allocate(80);
  EXPECT_EQ(ReadLzhDirectory(source, false, all), 300);
  EXPECT_EQ(all.Name(300), "F300.TXT");
  EXPECT_EQ(all.Unpacked(300), 300 * 37);
  EXPECT_EQ(ReadLzhDirectory(source, false, limited), 80);
  const lzh::Listing listing = lzh::ListArchive(archive);
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(listing.members.size(), 300u);
}

// Prose of this length would normally be coded; the last argument forbids it, so the packed size
// must equal the original 5000.
TEST(LzhWriter, StoreOnlyWritesEveryMemberStored) {
  ScratchDir dir;
  WriteBytes(dir / "a", ProseText(5000));
  const fs::path archive = dir / "Z.LZH";
  const lzh::WriteResult r =
      lzh::CreateArchive(archive, {{.source = dir / "a", .storedName = "A.TXT"}}, true);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.added[0].method, "-lh0-");
  EXPECT_EQ(r.added[0].packed, 5000u);
  EXPECT_EQ(RunLhasa({"tq", archive.string()}).exitCode, 0);
}

// --- copying an archive with changes ---

class LzhRewrite : public testing::Test {
 protected:
  // OLD.LZH: A.TXT, B.TXT, C.TXT, each dated 1 June 1995 at noon.
  void SetUp() override {
    // The letter's code is the seed (65, 66, 67), so the three texts differ and a swapped member
    // is noticed. The source files stay on the disk: tests read them again as the expected
    // contents.
    for (const char* n : {"A", "B", "C"}) {
      WriteBytes(dir_ / (std::string("old/") + n), ProseText(3000, static_cast<uint32_t>(n[0])));
      oldMembers_.push_back({.source = dir_ / (std::string("old/") + n),
                             .storedName = std::string(n) + ".TXT",
                             .date = DosDate(1995, 6, 1),
                             .time = DosTime(12, 0)});
    }
    ASSERT_TRUE(lzh::CreateArchive(old_, oldMembers_).ok());
    // The bytes and the listing are kept as the reference for what a rewrite must copy and for the
    // input having stayed as it was.
    oldBytes_ = ReadBytes(old_);
    oldListing_ = lzh::ListArchive(old_);
    ASSERT_TRUE(oldListing_.ok());
  }

  // Makes a source file and the member that stores it. The date is part of the file's name, so two
  // members of one name with different dates get a file each; with the same date the second would
  // overwrite the first.
  NewMember Fresh(const std::string& storedName, uint16_t date, const std::string& text) {
    const fs::path file = dir_ / ("new/" + storedName + std::to_string(date));
    WriteBytes(file, TextBytes(text));
    return {.source = file, .storedName = storedName, .date = date, .time = DosTime(12, 0)};
  }

  // The stored bytes (header and data) of member `i` of the old archive.
  Bytes OldMemberBytes(size_t i) const {
    // From the header's first byte up to, but not including, the next member's header or the end
    // byte.
    const lzh::MemberInfo& m = oldListing_.members[i];
    return Bytes(oldBytes_.begin() + m.headerOffset, oldBytes_.begin() + m.endOffset);
  }

  // Names and contents of the archive at `path`, checked by lhasa as well.
  std::vector<std::pair<std::string, Bytes>> Contents(const fs::path& path) {
    // Failures are noted with EXPECT and the function goes on, because ASSERT cannot be used in a
    // function that returns a value.
    const ProgramRun run = RunLhasa({"tq", path.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    std::vector<std::pair<std::string, Bytes>> out;
    const lzh::Listing listing = lzh::ListArchive(path);
    EXPECT_TRUE(listing.ok()) << listing.error;
    for (const lzh::MemberInfo& m : listing.members)
      out.emplace_back(m.name, lzh::ExtractMember(path, m).data);
    return out;
  }

  // Declared before old_ and out_, whose initializers use it: members are initialized in the order
  // of declaration. Each test has its own fixture object, so it starts with an empty directory and
  // no output.
  ScratchDir dir_;
  fs::path old_ = dir_ / "OLD.LZH";
  fs::path out_ = dir_ / "OLD.$$$";
  std::vector<NewMember> oldMembers_;
  Bytes oldBytes_;
  lzh::Listing oldListing_;
};

TEST_F(LzhRewrite, LeavingOutMembersCopiesTheOthersAsTheyAre) {
  Change change;
  // Only the first of these names takes a member out. A name the archive does not hold is no
  // error, and "a.txt" does not match "A.TXT": removal heeds case, while the names of new members
  // are matched without it.
  change.remove = {"B.TXT", "NOPE.TXT", "a.txt"};
  const lzh::WriteResult r = lzh::RewriteArchive(old_, out_, change);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.removed, std::vector<std::string>{"B.TXT"}) << "removal is by the exact stored name";
  EXPECT_EQ(r.members, 2);
  Bytes expected = OldMemberBytes(0);
  const Bytes c = OldMemberBytes(2);
  expected.insert(expected.end(), c.begin(), c.end());
  expected.push_back(0);
  EXPECT_TRUE(ReadBytes(out_) == expected);
  EXPECT_EQ(Contents(out_).size(), 2u);
  EXPECT_TRUE(ReadBytes(old_) == oldBytes_) << "the input is never written";
}

TEST_F(LzhRewrite, LeavingOutEveryMemberLeavesTheEndByte) {
  Change change;
  change.remove = {"A.TXT", "B.TXT", "C.TXT"};
  const lzh::WriteResult r = lzh::RewriteArchive(old_, out_, change);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.members, 0);
  // One zero byte, not a file of length 0.
  EXPECT_EQ(ReadBytes(out_), Bytes{0});
}

TEST_F(LzhRewrite, AProgramBeforeTheArchiveIsKeptAsItIs) {
  // SETUP.EXE: a stub of our own bytes, then OLD.LZH at 1870, where an .EXE keeps its archive.
  Bytes stub(1870, 0x90);
  // Makes the stub start as a DOS program does.
  stub[0] = 'M';
  stub[1] = 'Z';
  stub[100] = '-';  // bytes of the stub that look like a header start are not read as one
  stub[101] = 'l';
  Bytes sfx = stub;
  sfx.insert(sfx.end(), oldBytes_.begin(), oldBytes_.end());
  const fs::path exe = dir_ / "SETUP.EXE";
  WriteBytes(exe, sfx);

  // The second argument is where the archive starts in the file. Offsets in the listing still
  // count from the start of the file, so ExtractMember needs no start of its own.
  const lzh::Listing listing = lzh::ListArchive(exe, 1870);
  ASSERT_TRUE(listing.ok()) << listing.error;
  ASSERT_EQ(listing.members.size(), 3u);
  EXPECT_EQ(listing.members[0].headerOffset, 1870) << "offsets are the file's";
  EXPECT_TRUE(lzh::ExtractMember(exe, listing.members[1]).data == ReadBytes(oldMembers_[1].source));

  Change change;
  // Removing and adding go together in one change: the kept members stay in their order, and
  // D.TXT, which has no namesake, goes to the end.
  change.remove = {"B.TXT"};
  change.add = {Fresh("D.TXT", DosDate(1996, 1, 1), "new D")};
  const lzh::WriteResult r = lzh::RewriteArchive(exe, out_, change, 1870);
  ASSERT_TRUE(r.ok()) << r.error;
  const Bytes out = ReadBytes(out_);
  ASSERT_GT(out.size(), stub.size());
  // The rewrite copies everything before the start position byte for byte, so the program stays in
  // front of the new archive.
  EXPECT_TRUE(Bytes(out.begin(), out.begin() + 1870) == stub);
  const lzh::Listing rewritten = lzh::ListArchive(out_, 1870);
  ASSERT_TRUE(rewritten.ok()) << rewritten.error;
  std::vector<std::string> names;
  for (const auto& m : rewritten.members) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "C.TXT", "D.TXT"}));
  EXPECT_TRUE(lzh::ExtractMember(out_, rewritten.members[2]).data == TextBytes("new D"));
  // Our directory reader finds the archive after the stub where it found it before.
  MemorySource source(out);
  ArchiveTables tables;
  tables.Allocate(10);
  // No start is passed here: the directory reader has to find the archive behind the stub by
  // itself.
  EXPECT_EQ(ReadLzhDirectory(source, false, tables), 3);
  // Read from the start, the stub is no archive: the bytes before `start` are never taken for one.
  EXPECT_FALSE(lzh::ListArchive(exe).ok());
}

// What one mode must make of the same three new members. An empty string in `contents` means the
// old member's text, so a new file that is really empty cannot be described here.
struct ModeCase {
  AddMode mode;
  std::vector<Outcome> outcomes;      // for A newer, B older, D new
  std::vector<std::string> names;     // of the output, in order
  std::vector<std::string> contents;  // "" for an old member's own bytes
};

// The old members are dated June 1995; the new A is from 1996, B from 1994 and D from 1990. Add
// replaces whatever the dates, Update and Freshen only with something newer. D is older than every
// old member and Update still adds it, since dates are compared only between namesakes; Freshen
// leaves it out.
TEST_F(LzhRewrite, AddUpdateAndFreshen) {
  const std::vector<ModeCase> cases = {
      {AddMode::Add,
       {Outcome::Replaced, Outcome::Replaced, Outcome::Added},
       {"A.TXT", "B.TXT", "C.TXT", "D.TXT"},
       {"new A", "old B", "", "new D"}},
      {AddMode::Update,
       {Outcome::Replaced, Outcome::NotNewer, Outcome::Added},
       {"A.TXT", "B.TXT", "C.TXT", "D.TXT"},
       {"new A", "", "", "new D"}},
      {AddMode::Freshen,
       {Outcome::Replaced, Outcome::NotNewer, Outcome::NotInArchive},
       {"A.TXT", "B.TXT", "C.TXT"},
       {"new A", "", ""}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The case before left its output here, and RewriteArchive does not write to a file that
    // exists.
    fs::remove(out_);
    Change change;
    change.mode = c.mode;
    change.add = {Fresh("A.TXT", DosDate(1996, 1, 1), "new A"), Fresh("B.TXT", DosDate(1994, 1, 1), "old B"),
                  Fresh("D.TXT", DosDate(1990, 1, 1), "new D")};
    const lzh::WriteResult r = lzh::RewriteArchive(old_, out_, change);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.added.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r.added[i].outcome, c.outcomes[i]) << i;
    const auto contents = Contents(out_);
    ASSERT_EQ(contents.size(), c.names.size());
    EXPECT_EQ(r.members, static_cast<int>(c.names.size()));
    for (size_t i = 0; i < contents.size(); ++i) {
      EXPECT_EQ(contents[i].first, c.names[i]);
      const Bytes want = c.contents[i].empty() ? ReadBytes(oldMembers_[i].source) : TextBytes(c.contents[i]);
      EXPECT_TRUE(contents[i].second == want) << c.names[i];
    }
  }
}

TEST_F(LzhRewrite, EachStoredNewMemberTellsHowFarItHasCome) {
  // Update: A goes in coded, B (not newer) is left out, D goes in; the old members are copied.
  Change change;
  change.mode = AddMode::Update;
  // The temporary from ProseText lives until the end of this statement, so its bytes are copied
  // into the string before they are freed.
  const std::string prose(reinterpret_cast<const char*>(ProseText(50'000, 4).data()), 50'000);
  change.add = {Fresh("A.TXT", DosDate(1996, 1, 1), prose), Fresh("B.TXT", DosDate(1994, 1, 1), prose),
                Fresh("D.TXT", DosDate(1997, 1, 1), "short")};
  // 4,000 of 50,000 bytes is 8 percent, more than one, so whole percentages can rise strictly from
  // report to report.
  change.progress.step = 4'000;
  std::vector<std::pair<size_t, uint64_t>> heard;  // the member, its percentage
  // `added` is the index in change.add, not the place in the archive. The division needs a member
  // that is not empty.
  change.progress.report = [&](size_t added, uint64_t done, uint64_t total) {
    EXPECT_EQ(total, ReadBytes(change.add[added].source).size());
    heard.emplace_back(added, done * 100 / total);
  };
  const lzh::WriteResult r = lzh::RewriteArchive(old_, out_, change);
  ASSERT_TRUE(r.ok()) << r.error;
  // At least 12 reports for A and the two for D. B is left out by Update and must report nothing.
  ASSERT_GE(heard.size(), 14u);
  // A from 0 to 100, rising, then D (stored as it is: its start and its end).
  const auto d = std::find_if(heard.begin(), heard.end(), [](const auto& h) { return h.first != 0; });
  ASSERT_NE(d, heard.end());
  EXPECT_EQ(heard.front().second, 0u);
  EXPECT_EQ(std::prev(d)->second, 100u);
  for (auto h = std::next(heard.begin()); h != d; ++h) EXPECT_LT(std::prev(h)->second, h->second);
  // Holds everything heard after A, so a report for B (index 1) would fail here too.
  EXPECT_EQ(std::vector(d, heard.end()), (std::vector<std::pair<size_t, uint64_t>>{{2, 0}, {2, 100}}));
  EXPECT_EQ(r.added[0].method, "-lh5-");
  EXPECT_EQ(r.added[2].method, "-lh0-");
}

TEST_F(LzhRewrite, NamesMeetIgnoringCaseAndALaterNewMemberWins) {
  Change change;
  // "b.txt" meets the old B.TXT although the case differs. The two E.TXT meet each other: the
  // later in the list is stored, and the earlier is reported as superseded.
  change.add = {Fresh("b.txt", DosDate(1996, 1, 1), "first"), Fresh("E.TXT", DosDate(1996, 1, 1), "e one"),
                Fresh("E.TXT", DosDate(1996, 1, 2), "e two")};
  const lzh::WriteResult r = lzh::RewriteArchive(old_, out_, change);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.added[0].outcome, Outcome::Replaced);
  EXPECT_EQ(r.added[1].outcome, Outcome::Superseded);
  EXPECT_FALSE(r.added[1].Stored()) << "a move must not delete its file";
  EXPECT_EQ(r.added[2].outcome, Outcome::Added);
  const auto contents = Contents(out_);
  ASSERT_EQ(contents.size(), 4u);
  // The new member takes the old one's place, second in the archive, and brings its own spelling
  // of the name.
  EXPECT_EQ(contents[1].first, "b.txt");
  EXPECT_TRUE(contents[1].second == TextBytes("first"));
  EXPECT_EQ(contents[3].first, "E.TXT");
  EXPECT_TRUE(contents[3].second == TextBytes("e two"));
}

// Level-1 and level-2 members as other LZH writers make them, with a stored member's real CRC.
Bytes Level1Member(const std::string& name, const Bytes& data) {
  // Collects the base header without its first two bytes, its size and its checksum: both are
  // worked out from the rest and put in front at the end.
  Bytes h = TextBytes("-lh0-");
  // An extended header: the type byte 1 for a file name, the name, then two bytes with the size of
  // the next extended header, where 0 ends the chain.
  const Bytes nameExt = [&] {
    Bytes e{0x01};
    e.insert(e.end(), name.begin(), name.end());
    e.push_back(0);  // no further extended header
    e.push_back(0);
    return e;
  }();
  auto put16 = [](Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  // In a level-1 header this size covers the extended headers as well as the data: for LEVEL1.TXT
  // 30 + 13 = 43. A reader has to take the 13 off again to get the packed size. The high halves of
  // both sizes are written as 0, so the sum must stay below 65,536.
  put16(h, static_cast<uint32_t>(data.size() + nameExt.size()));
  put16(h, 0);
  put16(h, static_cast<uint32_t>(data.size()));
  put16(h, 0);
  put16(h, DosTime(8, 30));
  put16(h, DosDate(1994, 2, 3));
  h.push_back(0x20);
  h.push_back(1);
  h.push_back(0);  // the name is in the extended header
  put16(h, Crc16(data));
  h.push_back('M');
  put16(h, static_cast<uint32_t>(nameExt.size()));
  // The checksum is the sum of the header's bytes modulo 256, leaving out the size and the
  // checksum itself. The extended headers count neither here nor in the size byte, which is 25.
  uint8_t sum = 0;
  for (uint8_t b : h) sum = static_cast<uint8_t>(sum + b);
  Bytes out{static_cast<uint8_t>(h.size()), sum};
  out.insert(out.end(), h.begin(), h.end());
  out.insert(out.end(), nameExt.begin(), nameExt.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A level-2 header starts with its whole size in two bytes, extended headers included, has a Unix
// time in place of the DOS date and time, and guards itself with a CRC-16 in place of the sum. The
// size and the CRC are known only when all the rest stands, so both are filled in afterwards.
Bytes Level2Member(const std::string& directory, const std::string& name, const Bytes& data,
                   uint32_t unixTime) {
  auto put16 = [](Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
  };
  Bytes h;
  put16(h, 0);  // the header's size, below
  const Bytes method = TextBytes("-lh0-");
  h.insert(h.end(), method.begin(), method.end());
  // Packed and original size are the same because the member is stored. Unlike level 1, the packed
  // size counts the data alone.
  put32(h, static_cast<uint32_t>(data.size()));
  put32(h, static_cast<uint32_t>(data.size()));
  put32(h, unixTime);
  h.push_back(0x20);
  h.push_back(2);
  put16(h, Crc16(data));
  h.push_back('U');
  std::vector<Bytes> exts;
  // The two CRC bytes must be zero while the CRC is computed, since it covers the header they
  // stand in.
  exts.push_back({0x00, 0, 0});  // the header's CRC, below
  Bytes n{0x01};
  n.insert(n.end(), name.begin(), name.end());
  exts.push_back(n);
  // The directory goes in an extended header of its own, of type 2, with 0xFF as the separator;
  // the listing gives it as "docs\".
  Bytes d{0x02};
  d.insert(d.end(), directory.begin(), directory.end());
  d.push_back(0xFF);
  exts.push_back(d);
  // Each extended header is announced by the two bytes before it, with a size that includes the
  // two bytes after it: 3 + 2 = 5 for the CRC, 11 + 2 = 13 for "level2.txt", 6 + 2 = 8 for "docs",
  // then 0 for the end.
  put16(h, static_cast<uint32_t>(exts[0].size() + 2));
  size_t crcAt = 0;
  for (size_t i = 0; i < exts.size(); ++i) {
    // One past the type byte of the first extended header, which is where the CRC goes.
    if (i == 0) crcAt = h.size() + 1;
    h.insert(h.end(), exts[i].begin(), exts[i].end());
    put16(h, i + 1 < exts.size() ? static_cast<uint32_t>(exts[i + 1].size() + 2) : 0);
  }
  // Such a header, of 256 bytes for instance, would begin with 00 01. The padding has to be added
  // before the size is written and the CRC taken, as both cover it. The header made for
  // "level2.txt" has 52 bytes and needs none.
  if ((h.size() & 0xFF) == 0) h.push_back(0);  // a size whose low byte is 0 would read as the end
  h[0] = static_cast<uint8_t>(h.size());
  h[1] = static_cast<uint8_t>(h.size() >> 8);
  const uint16_t crc = Crc16(h);
  h[crcAt] = static_cast<uint8_t>(crc);
  h[crcAt + 1] = static_cast<uint8_t>(crc >> 8);
  h.insert(h.end(), data.begin(), data.end());
  return h;
}

TEST_F(LzhRewrite, MembersOfOtherHeaderLevelsAreCopiedAsTheyAre) {
  const Bytes one = Level1Member("LEVEL1.TXT", TextBytes("written with a level-1 header\n"));
  const Bytes two =
      Level2Member("docs", "level2.txt", TextBytes("and this with a level-2 header\n"), 800'000'000);
  // One member of each level, 0, 1 and 2, in a single archive.
  Bytes mixed = OldMemberBytes(0);
  mixed.insert(mixed.end(), one.begin(), one.end());
  mixed.insert(mixed.end(), two.begin(), two.end());
  mixed.push_back(0);
  const fs::path input = dir_ / "MIXED.LZH";
  WriteBytes(input, mixed);
  // lhasa is asked first, so that a later failure points to the program's own reader and not to
  // the headers made here.
  ASSERT_EQ(RunLhasa({"tq", input.string()}).exitCode, 0) << "the hand-made headers are right";

  const lzh::Listing listing = lzh::ListArchive(input);
  ASSERT_TRUE(listing.ok()) << listing.error;
  ASSERT_EQ(listing.members.size(), 3u);
  EXPECT_EQ(listing.members[1].name, "LEVEL1.TXT");
  EXPECT_EQ(listing.members[1].level, 1);
  EXPECT_EQ(listing.members[1].packed, 30u) << "the extended headers are not data";
  EXPECT_EQ(listing.members[1].date, DosDate(1994, 2, 3));
  EXPECT_EQ(listing.members[2].name, "docs\\level2.txt");
  EXPECT_EQ(listing.members[2].level, 2);
  EXPECT_TRUE(lzh::ExtractMember(input, listing.members[1]).data ==
              TextBytes("written with a level-1 header\n"));
  EXPECT_TRUE(lzh::ExtractMember(input, listing.members[2]).ok());

  Change change;
  // With A.TXT gone, the two foreign members come first in the output, which must therefore start
  // with exactly their bytes, headers unchanged.
  change.remove = {"A.TXT"};
  change.add = {Fresh("NEW.TXT", DosDate(1996, 1, 1), "new")};
  const lzh::WriteResult r = lzh::RewriteArchive(input, out_, change);
  ASSERT_TRUE(r.ok()) << r.error;
  const Bytes out = ReadBytes(out_);
  Bytes kept = one;
  kept.insert(kept.end(), two.begin(), two.end());
  ASSERT_GE(out.size(), kept.size());
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), out.begin()));
  const auto contents = Contents(out_);
  ASSERT_EQ(contents.size(), 3u);
  EXPECT_EQ(contents[2].first, "NEW.TXT");
}

TEST_F(LzhRewrite, DamagedInputIsReportedAndNothingIsWritten) {
  const size_t secondHeader = static_cast<size_t>(oldListing_.members[1].headerOffset);
  struct Damage {
    const char* what;
    Bytes bytes;
  };
  std::vector<Damage> cases;
  // Takes away the end byte and the 99 bytes before it.
  cases.push_back({"cut in a member's data", Bytes(oldBytes_.begin(), oldBytes_.end() - 100)});
  // Keeps A whole and 10 bytes of B's header, which is 24 + 5 = 29 bytes long.
  cases.push_back({"cut in a header", Bytes(oldBytes_.begin(), oldBytes_.begin() + secondHeader + 10)});
  Bytes checksum = oldBytes_;
  // The second byte of a level-0 header is its checksum. One flipped bit there leaves the size and
  // every other field as they were.
  checksum[secondHeader + 1] ^= 0x01;
  cases.push_back({"a wrong header checksum", checksum});
  // The end byte is dropped first, so that the junk stands where the next header or the end byte
  // is expected.
  Bytes junk(oldBytes_.begin(), oldBytes_.end() - 1);
  junk.insert(junk.end(), {'J', 'U', 'N', 'K', ' ', 'A', 'T', ' ', 'T', 'H', 'E', ' ',
                           'E', 'N', 'D', '.', '.', '.', '.', '.', '.', '.', '.', '.'});
  cases.push_back({"something else after the members", junk});
  Bytes program = TextBytes("MZ");
  program.resize(2000, 0x90);
  cases.push_back({"a program", program});
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    const fs::path input = dir_ / "DAMAGED.LZH";
    WriteBytes(input, d.bytes);
    EXPECT_FALSE(lzh::ListArchive(input).ok());
    Change change;
    change.remove = {"A.TXT"};
    // The change concerns A.TXT alone, which is whole in the first four cases; damage further on
    // must still stop the rewrite and leave no output. Hence no case needs to clear out_ for the
    // next.
    const lzh::WriteResult r = lzh::RewriteArchive(input, out_, change);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("DAMAGED.LZH"), std::string::npos) << r.error;
    EXPECT_FALSE(fs::exists(out_));
    EXPECT_TRUE(ReadBytes(input) == d.bytes);
  }
}

TEST_F(LzhRewrite, AnArchiveWithoutItsEndByteIsWhole) {
  const fs::path input = dir_ / "NOEND.LZH";
  WriteBytes(input, Bytes(oldBytes_.begin(), oldBytes_.end() - 1));
  EXPECT_EQ(lzh::ListArchive(input).members.size(), 3u);
  // An empty change copies all members and writes an end byte, so the output equals the archive as
  // it was before the byte was taken off.
  EXPECT_TRUE(lzh::RewriteArchive(input, out_, {}).ok());
  EXPECT_TRUE(ReadBytes(out_) == oldBytes_);
}

// Three ways to hit an existing file: another file at the output path, the input itself as the
// output, and CreateArchive on an archive that is there, even with no members to store.
TEST_F(LzhRewrite, AnOutputThatExistsIsNeverWritten) {
  WriteBytes(out_, TextBytes("precious"));
  const lzh::WriteResult r = lzh::RewriteArchive(old_, out_, {});
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(ReadBytes(out_) == TextBytes("precious"));
  EXPECT_FALSE(lzh::RewriteArchive(old_, old_, {}).ok()) << "the input itself";
  EXPECT_TRUE(ReadBytes(old_) == oldBytes_);
  EXPECT_FALSE(lzh::CreateArchive(old_, {}).ok());
  EXPECT_TRUE(ReadBytes(old_) == oldBytes_);
}

TEST_F(LzhRewrite, AFileThatCannotBeReadOrABadNameStopsEverything) {
  Change missing;
  // D.TXT can be read and comes first, yet it must not be left behind in a partial archive when
  // the second file fails.
  missing.add = {Fresh("D.TXT", DosDate(1996, 1, 1), "d"),
                 {.source = dir_ / "gone", .storedName = "GONE.TXT"}};
  lzh::WriteResult r = lzh::RewriteArchive(old_, out_, missing);
  EXPECT_FALSE(r.ok());
  // The search heeds case, so it is the source's path that must appear in the message and not just
  // the stored name GONE.TXT.
  EXPECT_NE(r.error.find("gone"), std::string::npos) << r.error;
  EXPECT_FALSE(fs::exists(out_));

  Change directory;
  directory.add = {{.source = dir_.path(), .storedName = "DIR"}};
  EXPECT_FALSE(lzh::RewriteArchive(old_, out_, directory).ok());
  EXPECT_FALSE(fs::exists(out_));

  const NewMember good = Fresh("D.TXT", DosDate(1996, 1, 1), "d");
  // Names that are empty or too long, hold a control character or "/", start at a root or a drive,
  // or have an empty, "." or ".." part. The length limit comes from the header: its size byte
  // counts 22 bytes and the name, so 233 letters give 255, the most a byte holds, and 234 do not
  // fit.
  for (const std::string& name :
       {std::string(), std::string(234, 'N'), std::string("A\tB"), std::string("A/B"),
        std::string("\\ROOT.TXT"), std::string("C:X.TXT"), std::string("..\\UP.TXT"), std::string("A\\..\\B"),
        std::string("A\\\\B"), std::string("DIR\\"), std::string(".\\X")}) {
    SCOPED_TRACE(name);
    NewMember bad = good;
    bad.storedName = name;
    EXPECT_FALSE(lzh::StoredNameProblem(name).empty());
    EXPECT_FALSE(lzh::CreateArchive(out_, {bad}).ok());
    EXPECT_FALSE(fs::exists(out_));
  }
  // Accepted: the longest name that fits, directories between backslashes, and bytes above 0x7F.
  for (const std::string& name :
       std::vector<std::string>{"A.TXT", "SRC\\UTIL\\MAIN.C", "X", std::string(233, 'N'), "\x80\xE9.TXT"}) {
    EXPECT_EQ(lzh::StoredNameProblem(name), "") << name;
  }
}

TEST_F(LzhRewrite, AWriteThatFailsHalfWayLeavesNoOutput) {
  // In a child whose files may not grow past 4 KiB, as on a full disk.
  Change change;
  change.add = {Fresh("R.BIN", DosDate(1996, 1, 1), std::string(20'000, 'r'))};
  // Replaces the text Fresh wrote: 20,000 equal letters would pack to next to nothing and never
  // reach the limit, while random bytes are stored in full. It is done before the fork, as the
  // child could not write a file of this size.
  WriteBytes(change.add[0].source, RandomBytes(20'000));
  // The limit belongs to the process that sets it, so the tests that follow in the parent are not
  // affected.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default this signal ends the process at the limit; ignored, it lets the write return an
    // error, which is what the writer has to handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const lzh::WriteResult r = lzh::RewriteArchive(old_, out_, change);
    // _exit runs no destructors: a normal return would have the child remove the scratch directory
    // that the parent still looks at. The result passes through the exit code, 0 if the rewrite
    // failed with the expected message.
    _exit(!r.ok() && r.error.find("cannot write") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal, as by a crash in the writer, fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write failed and said so";
  EXPECT_FALSE(fs::exists(out_));
  EXPECT_TRUE(ReadBytes(old_) == oldBytes_);
}

}  // namespace
}  // namespace pl::test
