// LZH archives as LHARC wrote them, for the LHARC stand-in: new members get level-0 headers and
// -lh5- data from our own encoder, or -lh0- (stored) when -lh5- does not make them smaller; members
// of an existing archive are copied header and data as they are. The output is always a new file
// the caller names (created, never overwritten; removed again when anything fails): the caller puts
// it in the old archive's place after checking it.
//
//   lzh::NewMember m{.source = "staging/a.txt", .storedName = "A.TXT", .date = d, .time = t};
//   lzh::WriteResult r = lzh::CreateArchive("NEW.LZH", {m});
//   r = lzh::RewriteArchive("OLD.LZH", "OLD.$$$", {.remove = {"B.TXT"}});      // LHARC d
//   r = lzh::RewriteArchive("OLD.LZH", "OLD.$$$", {.add = {m}, .mode = lzh::AddMode::Update});
//   lzh::Listing l = lzh::ListArchive("OLD.LZH");  // headers of levels 0 to 3
//   l = lzh::ListArchive("SETUP.EXE", 1870);      // the archive inside a self-extracting program
//   lzh::Extracted x = lzh::ExtractMember("OLD.LZH", l.members[0]);  // -lh0-/-lh5-, CRC checked
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formats/lzh_headers.h"
#include "lzh/lh5_codec.h"

namespace pl::lzh {

// One file to put into an archive.
struct NewMember {
  std::filesystem::path source;  // the host file whose bytes are stored
  std::string storedName;        // "README.TXT", or with a DOS path "SRC\MAIN.C"
  uint16_t date = 0;             // DOS packed date and time
  uint16_t time = 0;
  uint8_t attribute = 0x20;  // DOS attribute byte
  uint32_t DateTime() const { return (static_cast<uint32_t>(date) << 16) | time; }
};

// How new members meet members of the same name (names are the same when equal but for the case
// of ASCII letters, as DOS names are): Add puts every new member in, in place of its namesake;
// Update does so only where the archive holds no namesake or an older one; Freshen only replaces
// older namesakes and adds nothing new.
enum class AddMode : uint8_t { Add, Update, Freshen };

// How far the storing (or the checking) of each new member has come: the index of the member in
// the list of new ones, then as CodingProgress says (0 first, then after every `step` bytes of its file, its whole size
// last).
struct AddProgress {
  std::function<void(size_t added, uint64_t done, uint64_t total)> report;
  uint64_t step = uint64_t{1} << 20;
};

struct Change {
  std::vector<std::string> remove;  // stored names (exact, as ListArchive gives them) to leave out
  std::vector<NewMember> add;       // after the removal, in order, each as `mode` says
  AddMode mode = AddMode::Add;
  bool storeOnly = false;  // every new member -lh0-
  AddProgress progress;    // none reported when it has no `report`
  // A new member's file is read and coded this many bytes at a time (the output is the same for
  // any size; a small one only costs time).
  size_t chunk = kCodingChunk;
};

// Added and Replaced are stored (a move may delete their files); NotNewer and NotInArchive are left
// out by Update and Freshen; Superseded: a later new member of the same name went in instead.
enum class Outcome : uint8_t { Added, Replaced, NotNewer, NotInArchive, Superseded };

// What became of one new member; method and sizes only for the ones stored.
struct NewMemberResult {
  Outcome outcome = Outcome::Added;
  std::string method;  // "-lh5-" or "-lh0-"
  uint32_t packed = 0;
  uint32_t original = 0;
  size_t supersededBy = 0;  // Superseded: the index of the new member that went in instead
  bool Stored() const { return outcome == Outcome::Added || outcome == Outcome::Replaced; }
};

struct WriteResult {
  std::string error;  // empty: the output is complete and closed; otherwise it does not exist
  std::vector<NewMemberResult> added;  // one per new member, in the order given
  std::vector<std::string> removed;    // the names of `remove` that were found and left out
  int members = 0;                     // members in the output
  bool ok() const { return error.empty(); }
};

// A new archive at `output` (which must not exist yet) of `members`, in order; a later member of the
// same name replaces an earlier one. The files are read `chunk` bytes at a time, as Change says.
WriteResult CreateArchive(const std::filesystem::path& output, const std::vector<NewMember>& members,
                          bool storeOnly = false, const AddProgress& progress = {}, size_t chunk = kCodingChunk);

// A copy of the archive `input` at `output` (which must not exist yet) with `change` made. A damaged
// input (a header that does not read, a wrong header checksum, data running past the end) is
// reported and no output is made; so is a new member's file that cannot be read, or a stored name
// that is no DOS name (empty, a control character or "/", a leading "\", a drive, an empty, "." or
// ".." part) or too long for the header, and a file whose size changed while it was stored. The
// archive begins at `start` in `input`: the bytes before it (a self-extracting program) are copied
// as they are. A new member's file is read a chunk at a time and coded into the output behind its
// header, which is filled in once the member is done (so the memory taken does not grow with the
// file); a member that coding does not make smaller is stored instead, its file read again.
WriteResult RewriteArchive(const std::filesystem::path& input, const std::filesystem::path& output,
                           const Change& change, int64_t start = 0);

// One member's header as the formats library reads it (levels 0 to 3).
using MemberInfo = LzhMember;

struct Listing {
  std::vector<MemberInfo> members;
  std::string error;  // empty: every header read, up to the end byte or the end of the file
  bool ok() const { return error.empty(); }
};

// The headers of an archive file (beginning at `start`, after a self-extracting program), or of
// archive bytes in memory; on damage, the members before it and the error. Offsets are the file's.
Listing ListArchive(const std::filesystem::path& archive, int64_t start = 0);
Listing ListArchive(std::span<const uint8_t> archive);

struct Extracted {
  std::vector<uint8_t> data;
  std::string error;  // empty: the data decoded to its size and its CRC is right
  bool ok() const { return error.empty(); }
};

// A member's original bytes (-lh0- and -lh5-; a directory gives none).
Extracted ExtractMember(const std::filesystem::path& archive, const MemberInfo& member);
Extracted ExtractMember(std::span<const uint8_t> archive, const MemberInfo& member);

// Each of `members` of the archive decoded a piece at a time, without keeping its bytes, and
// checked against its size and CRC (a directory passes): the first error as ExtractMember gives it,
// empty when every one passes. `progress` hears, by index in `members`, how far the decoding of
// each has come, as AddProgress says.
std::string CheckMembers(const std::filesystem::path& archive, std::span<const MemberInfo> members,
                         const AddProgress& progress = {});

// One member as the writer stores it, level-0 header and data, from bytes in memory (the writer
// itself, and the tests and fuzzing without files). The name must pass the writer's check.
// `progress` hears how far the coding of `data` has come (a stored member: 0, then all of it).
std::vector<uint8_t> EncodeMember(const NewMember& member, std::span<const uint8_t> data,
                                  bool storeOnly = false, const CodingProgress* progress = nullptr);

// Why a stored name cannot go into a level-0 header; empty when it can.
std::string StoredNameProblem(const std::string& name);

}  // namespace pl::lzh
