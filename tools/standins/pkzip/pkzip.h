// The PKZIP family's own pieces (PKZIP, PKUNZIP, ZIP2EXE, PKZIPFIX over Info-ZIP zip, unzip, zipinfo
// and zipnote), shared by its pkzip_*.cpp files: the command lines read into commands, the ZIP
// directory read exactly as stored (names byte for byte, for the checks made before a backend runs),
// and the steps every rewrite of an archive takes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/zip_central_directory.h"
#include "standins/shared/standin.h"

namespace pl::standin::pkzip {

// ---------------------------------------------------------------------------------------------
// The ZIP directory as stored.

// A central-directory entry as the formats library reads it, with its stored name (byte for byte)
// and comment.
struct ZipMember : ZipCentralEntry {
  std::string name;
  std::string comment;
  bool Encrypted() const { return flags & 1; }
  bool IsDirectory() const { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }
  // A Unix symbolic link: unzip would make the link, and a later member could be written through it.
  bool IsLink() const;
  uint32_t DateTime() const { return (static_cast<uint32_t>(date) << 16) | time; }
};

struct ZipDirectory {
  std::vector<ZipMember> members;  // in the order of the central directory
  std::string comment;
  // Bytes before the archive that its offsets do not count (a self-extracting program whose
  // offsets were never adjusted); zip cannot rewrite such an archive until `zip -A` adjusts them.
  int64_t bias = 0;
};

// The central directory of the ZIP archive at `hostPath` (also inside a self-extracting program),
// with every local header checked for its signature; nothing, with `error` set, when the file is no
// ZIP archive or its directory is damaged.
std::optional<ZipDirectory> ReadZipMembers(const std::string& hostPath, std::string& error);
std::vector<std::string> MemberNames(const ZipDirectory& dir);

// The CRC-32 of a file's bytes, as ZIP stores it; nothing when it cannot be read.
std::optional<uint32_t> FileCrc32(const std::string& hostPath);
// The same when the rest of the file is exactly `size` bytes; nothing when it is more or less.
// `buf` is the buffer read into, kept from file to file (a small file takes one read).
std::optional<uint32_t> ExactFileCrc32(int fd, uint64_t size, std::vector<uint8_t>& buf);

// A stored name as it may be shown on the screen: control characters written as ^X.
std::string Shown(std::string_view name);
// The pattern unzip matches only `name` with (its wildcard characters and a leading '-' bracketed).
std::string UnzipPattern(std::string_view name);

// ---------------------------------------------------------------------------------------------
// The commands.

// What a stand-in says once however often a switch asks for it.
class Notes {
 public:
  void Add(std::string_view text);
  void SayAll(const Call& call) const;

 private:
  std::vector<std::string> texts_;
};

enum class ZipOp { Add, Freshen, Update, AddChanged, Delete, Comments, View, TechView };

struct ZipCommand {
  ZipOp op = ZipOp::Add;
  bool move = false;                  // -m, -mf, -mu
  bool fileComments = false;          // -c
  bool archiveComment = false;        // -z
  std::optional<uint16_t> sinceDate;  // -tMMDDYY as a DOS date: only files of that day or later
  bool recurse = false;               // -r, and -p, which recurses too
  bool paths = false;                 // -p
  bool hiddenToo = false;             // -whs
  bool newestDate = false;            // -o
  bool keepDate = false;              // -k
  char techSort = 'o';                // -vt and its sort letter
  std::optional<std::string> password;
  Notes notes;
  std::string archive;                // the DOS path as given
  std::vector<std::string> operands;  // file names, patterns and @lists after it
};

// The PKZIP command line; nothing, with `complaint` set, for a switch PKZIP does not know or a line
// it cannot carry out.
std::optional<ZipCommand> ParseZipCommand(const Call& call, std::string& complaint);

enum class UnzipOp { Extract, Test, Console, Print, View };

struct UnzipCommand {
  UnzipOp op = UnzipOp::Extract;
  bool overwrite = false;   // -o
  bool newer = false;       // -n
  bool freshen = false;     // -f
  bool paths = false;       // -d: the stored paths are used
  bool asciiPrint = false;  // -pa (else -pb)
  std::optional<std::string> password;
  Notes notes;
  std::string archive;
  std::vector<std::string> operands;  // member names, patterns and @lists
  std::optional<std::string> target;  // the directory extracted into
};

std::optional<UnzipCommand> ParseUnzipCommand(Call& call, std::string& complaint);

// ---------------------------------------------------------------------------------------------
// Archives and backends.

struct ArchiveFile {
  std::string dosPath;  // as it is shown: with ".ZIP" when it was named without an extension
  std::string hostPath;
  bool exists = false;
};
// The archive a command names; nothing, with `complaint` set, when its drive or name cannot be
// reached or, with `mustExist`, when it is not there.
std::optional<ArchiveFile> FindArchive(Call& call, std::string_view dosPath, bool mustExist,
                                       std::string& complaint);
// Holds the archive against every other writer until this run ends (before it is read, so that
// what is read is what is rewritten); `exists` is looked at again once it is held. False, said
// in one line, when another program keeps it.
bool HoldForChange(const Call& call, ArchiveFile& archive);
// The members zip -FF can salvage from the damaged archive `damaged`, written as a new archive at
// `out` (which must not exist). False when zip did not run to its end. What zip says goes to the
// screen, or into `said` when given.
bool SalvageCopy(const std::string& zipTool, const std::string& damaged, const std::string& out,
                 BackendResult* result = nullptr, std::string* said = nullptr);
// Its directory, or nothing after a line saying why it cannot be read.
std::optional<ZipDirectory> ReadArchive(const Call& call, const ArchiveFile& archive);

// The names the operands give, each @list read in its place; nothing after a failure line, also when
// there were operands but they gave no name (an empty list asks for nothing, not for everything).
std::optional<std::vector<std::string>> ExpandOperands(Call& call, const std::vector<std::string>& operands);

struct Tools {
  std::string zip, unzip, zipinfo, zipnote;
};
// The Info-ZIP tools a stand-in needs (those asked for); nothing after the line for the first that
// is missing.
std::optional<Tools> FindTools(const Call& call, bool zip, bool unzip, bool zipinfo, bool zipnote);

// The rewrite of an archive, through ArchiveRewrite: a copy of the old archive (its offsets adjusted
// when it is a self-extracting program that needs it) in which the backends work, and the commit
// that reads it back first.
class ZipRewrite {
 public:
  static std::unique_ptr<ZipRewrite> Begin(const Call& call, const Tools& tools, const ArchiveFile& archive,
                                           const ZipDirectory* old);
  const std::string& Temp() const { return rewrite_->Temp(); }
  void StartWriteback() { rewrite_->StartWriteback(); }
  // Dates the new archive (-o: its newest member; -k: the old archive's date), reads it back
  // (directory whole, `expect` satisfied, TestMembers of every member that can be tested: those not
  // encrypted, and with a password those written now), and puts it in place (durably before files
  // are erased, `erasesAfter`: see ArchiveRewrite::Commit). `readBack`: its directory as read
  // after the last write to it, when the caller has it. False after the line saying what failed;
  // the archive is then as it was.
  bool Commit(const Call& call, const Tools& tools, const std::optional<std::string>& password,
              const std::set<std::string>& writtenNow, bool newestDate, bool keepDate,
              const std::function<bool(const ZipDirectory&, std::string& why)>& expect, bool erasesAfter,
              const ZipDirectory* readBack = nullptr);

 private:
  std::unique_ptr<ArchiveRewrite> rewrite_;
  std::optional<timespec> oldTime_;
};

// What went wrong in a backend's run, for the failure line: why it did not run to its end, or its
// exit status.
std::string BackendFailure(std::string_view tool, const BackendResult& result);

// Words of the failure lines: the archive a rewrite made, and one whose test found an error.
inline constexpr std::string_view kNewArchive = "the new archive ";
inline constexpr std::string_view kFailsTheTest = "fails its test";

// The test of `members` (indices in `dir`) of the archive at `hostPath`, made here for the members
// OwnTestReads takes: each local header read against its directory entry, the data unpacked and
// summed against the size and CRC-32 the directory gives; the others (encrypted, or of another
// method) by unzip's test, in one run. False, with a line for each fault (or what unzip said) in
// `said`, when a member fails or unzip's test did not run to its end (`ended` tells which).
bool TestMembers(const Tools& tools, const std::string& hostPath, const ZipDirectory& dir,
                 const std::vector<size_t>& members, const std::optional<std::string>& password,
                 std::string& said, BackendResult* ended = nullptr);
// Stored and deflated members that are not encrypted.
bool OwnTestReads(const ZipMember& m);

// unzip's test of the archive at `hostPath`, quiet; `names` empty: every member. False, with what
// unzip said in `said`, when it found an error or did not run to its end (`ended` tells which).
bool UnzipTests(const Tools& tools, const std::string& hostPath, const std::optional<std::string>& password,
                const std::vector<std::string>& names, std::string& said, BackendResult* ended = nullptr);

// The members `requests` pick (every member when there are none), by MemberKey; a line for each
// request that picks none and for each picked member whose name may not be acted on (UnsafeMemberName),
// which is left out. `refuseAmbiguous`: a request that picks more than one member refuses the whole
// command (a delete). Nothing after the failure line.
struct PickedMembers {
  std::vector<size_t> chosen;  // indices in the directory, in its order
  int refused = 0;
};
// "the member NAME WHY; it is left alone."
void SayLeftAlone(const Call& call, std::string_view name, std::string_view why);
std::optional<PickedMembers> PickMembers(const Call& call, const ZipDirectory& dir,
                                         const std::vector<std::string>& requests, bool refuseAmbiguous);

// A file to be put into the archive.
struct ZipSource {
  std::string stored;   // the member name, the host name: "My Notes.txt", with -p "sub/My Notes.txt"
  SourceFile file;      // as it was found; its dosName is `stored` with "\" ("sub\My Notes.txt")
  std::string dosPath;  // where it was found ("C:\LEFT\SUB\A.TXT")
};
// The command's names and patterns, its response files read ("*.*" when there are none); nothing
// after a failure line.
std::optional<std::vector<std::string>> SourceNames(Call& call, const ZipCommand& cmd);
// The files those names and patterns stand for, with -r and -p those a pattern matches in the
// directories below too; hidden and system files only with -whs; with -t only files of that date or
// later; never the archive itself. Nothing after a failure line (no files, two files under one name).
std::optional<std::vector<ZipSource>> CollectSources(Call& call, const ZipCommand& cmd, const ArchiveFile& archive,
                                                     const std::vector<std::string>& names);

// The same in two steps, so that zip can start on the files before each is looked at. Listed: the
// files as their directory lists them (stored names and host paths only), when the names are a
// plain list of files of one directory (no pattern, no directory, no hidden name without -whs, not
// the archive) for an add without -r, -p or -t; nothing otherwise. Quietly (on any one thread,
// while nothing else uses the collection): what CollectSources gives for the names, when it says
// nothing on the way; nothing when it would say a word (then CollectSources says it).
class SourceCollection {
 public:
  SourceCollection(Call& call, const ZipCommand& cmd, const ArchiveFile& archive);
  ~SourceCollection();
  SourceCollection(const SourceCollection&) = delete;
  SourceCollection& operator=(const SourceCollection&) = delete;
  std::optional<std::vector<ZipSource>> Listed(const std::vector<std::string>& names);
  std::optional<std::vector<ZipSource>> Quietly(const std::vector<std::string>& names);

 private:
  struct Search;
  std::unique_ptr<Search> search_;
};

// ---------------------------------------------------------------------------------------------
// The operations.

int RunZipCompress(Call& call, ZipCommand& cmd);  // -a -f -u -m -mf -mu -i
// Deletes the members `requests` name, by their exact names; a name that picks more than one member
// refuses the delete.
int RunZipDelete(Call& call, const ArchiveFile& archive, const std::vector<std::string>& requests,
                 const std::optional<std::string>& password, bool newestDate, bool keepDate);
int RunZipComments(Call& call, ZipCommand& cmd);    // -c, -z alone
int RunZipView(Call& call, const ZipCommand& cmd);  // -v, -vc, -vt
// The comments of `members` (-c) and of the archive (-z), asked of the user on our standard input,
// and their writing into the archive at `temp` by zipnote (false after a failure line).
struct CommentAnswers {
  std::vector<std::pair<std::string, std::string>> files;  // stored name, new comment
  std::optional<std::string> archive;
  bool stopped = false;  // the user stopped the command (Ctrl-C): nothing is to be changed
  bool Empty() const { return files.empty() && !archive; }
};
CommentAnswers AskComments(const Call& call, const ZipDirectory& dir, const std::vector<size_t>& members,
                           bool archiveComment);
bool WriteComments(const Call& call, const Tools& tools, const std::string& temp,
                   const CommentAnswers& answers);

int RunPkzip(Call& call);
int RunPkunzip(Call& call);
int RunPkzipfix(Call& call);

}  // namespace pl::standin::pkzip
