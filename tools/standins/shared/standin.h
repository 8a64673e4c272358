// The shared code of the stand-in program: one executable installed under the names of the DOS
// programs Pelicrate runs (PKZIP, ARC, LIST, ...), acting by the name it was called by. A family
// file (family_pkzip.cpp, ...) holds one function `int Run...(Call&)` listed in the dispatch
// table (dispatch.cpp); it reads its command line through a Call and does its work with the helpers
// below. Nothing here ever goes through a shell.
//
// Rules every stand-in keeps: a failure prints one line saying what failed and that nothing was
// changed (Fail); an archive is rewritten only through ArchiveRewrite, so that a failed or killed run
// leaves it byte for byte as it was; moved files are removed only by RemoveMovedSources, after the
// archive holding them was written and read back; member names go through UnsafeMemberName before
// anything is written under them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <future>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/tool_dos.h"
#include "formats/member_name.h"
#include "platform/dos/wildcard.h"

namespace pl {
struct ListedEntry;
}

namespace pl::standin {

// ---------------------------------------------------------------------------------------------
// The call: the name, the DOS command line, the drives.

struct Call {
  std::string name;                // the name called by, upper case, without directory or extension: "PKZIP"
  std::string tail;                // the DOS parameter text exactly (PL44_CMDTAIL when it agrees with argv)
  std::vector<std::string> words;  // the tail split at blanks
  tools::ToolDos tool;             // the drive table (PL44_DRIVES) and the current directory
  Dos& dos() { return *tool.dos; }
};

// The call of this process.
Call ReadCall(int argc, char** argv);
// A call made up for tests and for a stand-in that hands on to another: the drives and the current
// directory come from the environment as for a real call.
Call MakeCall(std::string_view name, std::string_view tail);

// One family's entry of the dispatch table.
struct Standin {
  std::string_view name;  // "PKZIP"
  int (*run)(Call&);
};
std::span<const Standin> Standins();
const Standin* FindStandin(std::string_view name);

// ---------------------------------------------------------------------------------------------
// Switches and passwords. Switches and command letters ignore case; a password keeps its case.

bool SameText(std::string_view a, std::string_view b);                // equal, ignoring case
bool StartsWithText(std::string_view word, std::string_view prefix);  // ignoring case
bool IsSwitch(std::string_view word);                                 // begins with '-' or '/'
// The rest of `word` after the first of `markers` that begins it (ignoring case), case kept:
// PasswordOf("/G=Secret", {"/G=", "/G"}) is "Secret"; nothing when no marker begins it.
std::optional<std::string> PasswordOf(std::string_view word, std::initializer_list<std::string_view> markers);
// An ARC-style command word ("-agPW", "eogPW", "x"): the command letters before a 'g' (lower case,
// a leading '-' or '/' dropped) and the password after it, to the end of the word.
struct CommandWord {
  std::string letters;
  std::optional<std::string> password;
};
CommandWord SplitCommandWord(std::string_view word);

// ---------------------------------------------------------------------------------------------
// The response file: "@PATH", one name a line, CR LF or LF; blanks around a name and empty lines
// are dropped.

bool IsResponseFileWord(std::string_view word);  // "@..." with a path after the '@'
// The names in the response file `word` names ("@C:\PL\PL44RESP.$!$"); nothing, with `error`
// set, when it cannot be read.
std::optional<std::vector<std::string>> ReadResponseFile(Call& call, std::string_view word,
                                                         std::string& error);

// ---------------------------------------------------------------------------------------------
// DOS paths. `\\` in a path means `\`; names resolve as Pelicrate lists them (any case, aliases).

// The host path of a DOS path ("C:\LEFT\A.TXT", "A.TXT", "D:\OUT"); names that do not exist yet are
// written as they would be created. Nothing for a drive that is not mapped or a name DOS cannot hold.
std::optional<std::string> HostPathOf(Call& call, std::string_view dosPath);
// The directory for scratch files that need not lie beside anything: $TMPDIR, else /tmp.
std::string TempRoot();
// The directory part of a host path ("." for a bare name, "/" for one in the root).
std::string HostDirOf(const std::string& path);
// `text` with every host path of `hostToDos` put as the DOS path beside it, for messages.
std::string ReplaceHostPaths(std::string text, const std::vector<std::pair<std::string, std::string>>& hostToDos);
// Moves the file `from` to `to`, which must not exist (never over a file that appeared meanwhile);
// empty when it worked, else why not.
std::string MoveNoReplace(const std::string& from, const std::string& to);
// `text` (a message) with the archive's host path and host directory put as the user knows them:
// the DOS path `dosPath` and its directory (the current one for a bare name).
std::string InDosTerms(const Call& call, std::string text, std::string_view dosPath, const std::string& hostPath);
// The path with every `\\` read as `\`, for messages and for splitting.
std::string CleanDosPath(std::string_view dosPath);
// The last part of a DOS path ("C:\LEFT\A.TXT" gives "A.TXT"), and what comes before it
// ("C:\LEFT\", "C:", "" for a bare name).
std::string_view DosFileName(std::string_view dosPath);
std::string_view DosDirectoryPart(std::string_view dosPath);
// The path with `ext` (".ZIP") added when its last part has no extension.
std::string WithDefaultExtension(std::string_view dosPath, std::string_view ext);
// DOS 8.3 wildcards, as the directory search matches them ("*.*", "A?.TXT"); HasWildcards is the
// platform's.
bool MatchesWildcard(std::string_view pattern, std::string_view dosName);

struct FoundFile {
  std::string dosName;  // "A.TXT" (an alias for a host name that is no DOS name)
  std::string dosPath;  // "C:\LEFT\A.TXT"
  std::string hostPath;
  uint8_t attr = 0;  // as the directory search gives them: DOS attribute, packed time and date, size
  uint16_t time = 0;
  uint16_t date = 0;
  uint64_t size = 0;
  dev_t dev = 0;  // the file as it was found (links followed)
  ino_t ino = 0;
  timespec mtime{};
};
// The regular files a DOS path or pattern names ("C:\LEFT\*.TXT", "A.TXT"), in directory order;
// hidden and system files only when asked.
std::vector<FoundFile> FindFiles(Call& call, std::string_view dosPattern, bool hiddenToo = false);

// The same search over many names and patterns: each directory is read once (its DOS names worked
// out once for all its files) and each file found is looked at once, relative to its directory,
// so that a list of a thousand names costs a thousand look-ups, not a thousand directory reads.
// What it found is what the directories held when each was first read.
class FileSearch {
 public:
  explicit FileSearch(Call& call);
  ~FileSearch();
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;
  std::vector<FoundFile> Find(std::string_view dosPattern, bool hiddenToo = false);
  // Whether the DOS path names a directory (a link to one too).
  bool IsDirectory(std::string_view dosPath);
  // Looks at the files these DOS paths name (plain names; patterns are left to Find) ahead, on a
  // few threads when they are many, so that a Find of one of them later makes no call of its own.
  void LookAhead(const std::vector<std::string>& dosPaths);
  // A file a plain DOS path names as its directory lists it, not yet looked at.
  struct Listed {
    std::string hostName;
    std::string hostPath;
    std::string dosPath;  // the directory as given, then the DOS name
  };
  // The files `dosPaths` name, from the directory listings alone: false unless every one is a
  // plain name (no pattern) of a listed entry that is no directory, and no hidden (dot) name
  // unless `hiddenToo`.
  bool ListedFiles(const std::vector<std::string>& dosPaths, bool hiddenToo, std::vector<Listed>& out);

 private:
  struct Directory;
  Directory* DirectoryOf(const std::string& dosDir);
  const ListedEntry* EntryOf(Directory* dir, const std::string& name);
  Call& call_;
  std::vector<std::pair<std::string, std::unique_ptr<Directory>>> dirs_;
};

// ---------------------------------------------------------------------------------------------
// Members of an archive.

// The name a member answers to: the last part of its stored path (after '/' or '\'), cut to 12
// characters, upper case.
std::string MemberKey(std::string_view storedName);
struct MemberSelection {
  std::vector<size_t> chosen;          // indices of the members picked, in archive order, each once
  std::vector<std::string> notFound;   // requests that matched no member
  std::vector<std::string> ambiguous;  // plain names that matched more than one member (none: each
                                       // name of the alias table is one member's)
};
// Picks the members `requests` name, by the member alias table the archive window shows (the file
// part when it is a DOS name, else its alias; any case): a plain name picks exactly one member, a
// name with wildcards every member whose name it matches. A request may carry a directory
// (D:\OUT\A.TXT): only its last part counts.
MemberSelection SelectMembers(const std::vector<std::string>& requests,
                              const std::vector<std::string>& members);
// The host path a member is written to below `targetDir`, or nothing when its name is unsafe.
std::optional<std::string> MemberTargetPath(const std::string& targetDir, std::string_view storedName);

// ---------------------------------------------------------------------------------------------
// A staging directory of links named as upper-case 8.3 DOS names, for backends that store the
// names they are given (arc, zip): the backend runs in it and sees only those names.

class StagingDir {
 public:
  // A new private directory (mode 0700) in $TMPDIR or /tmp; nothing, with `error` set, when it
  // cannot be made.
  static std::unique_ptr<StagingDir> Create(std::string& error);
  ~StagingDir();  // removes its links and itself; the files linked to stay untouched
  StagingDir(const StagingDir&) = delete;
  StagingDir& operator=(const StagingDir&) = delete;

  // Links `hostFile` (made absolute) under `dosName` upper-cased; the link's name, or nothing
  // with `error` set when the name is no 8.3 DOS name or is already staged.
  std::optional<std::string> Add(const std::string& hostFile, std::string_view dosName, std::string& error);
  // The same under a relative DOS path ("SUB\A.TXT", '/' also taken), for backends that store
  // paths: the directories are made in the staging directory (each part must be a DOS name) and
  // the path is kept in Names() with '/' between its upper-cased parts ("SUB/A.TXT").
  std::optional<std::string> AddPath(const std::string& hostFile, std::string_view dosPath, std::string& error);
  // The same under a host name or a relative path of host names ("My Notes.txt", "sub/.env"), kept
  // as it is, for the families that store host names (ZIP, LZH); a part that is empty, "." or "..",
  // or a name the member-name rule refuses, is not staged.
  std::optional<std::string> AddHostPath(const std::string& hostFile, std::string_view hostPath, std::string& error);
  const std::string& Path() const { return path_; }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  explicit StagingDir(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> Link(const std::string& hostFile, const std::string& name, std::string& error);
  // Makes the directories of `parts` but the last below the staging directory, then the link.
  std::optional<std::string> Place(const std::string& hostFile, const std::vector<std::string>& parts,
                                   std::string& error);
  std::string path_;
  std::vector<std::string> names_;
  std::unordered_set<std::string> staged_;  // the same, to find a name twice at once
};

// ---------------------------------------------------------------------------------------------
// Running a backend (a Linux tool).

// Seconds a backend may run: 30 minutes, or PL44_STANDIN_SECONDS when set.
int DefaultTimeLimit();

struct BackendRun {
  std::string program;            // absolute host path, from FindTool
  std::vector<std::string> args;  // its arguments (argv[1] on)
  std::string workDir;            // empty: the current directory
  // Standard input: the user's terminal for forms that ask the user questions; else /dev/null
  // (some tools loop for ever on a question when their input ends), or `input` when set (the
  // answers given for the user).
  bool userTerminal = false;
  std::optional<std::string> input;
  // When set, standard output is collected here (at most 64 MiB) instead of shown.
  std::string* output = nullptr;
  int timeLimitSeconds = DefaultTimeLimit();  // 0: none (a pager, an editor)
  // "NAME=value" entries the backend gets on top of our environment, for example TMPDIR pointing
  // into a scratch directory of ours, so that what a failed backend leaves there goes with it.
  std::vector<std::string> env;
  // When set, called about four times a second while the backend runs (with its process id), to
  // show how far long work has come.
  std::function<void(pid_t)> progress;
  // When set, called every `watchEvery` while the backend runs (with its process id), so that what
  // it has finished can be taken on while it works on; never once a stop was asked for or its time
  // ran out. (A timer, not the backend's own doings, wakes it: woken by the backend, it would take
  // turns with the backend on one processor.)
  std::function<void(pid_t)> watch;
  std::chrono::milliseconds watchEvery{2};
  // When set, a descriptor that, readable, has the watch called at once (another thread telling
  // that what the watch waits for is there); the caller empties it.
  int wakeFd = -1;
  // When set, called once the backend has been started, before it is waited for: work of the
  // caller's that goes on beside the backend begins here, so that it does not hold up the start.
  std::function<void()> started;
  // When set, the backend's output and errors come through us: held back while this gives
  // nothing, then passed on to our own as they come (true) or dropped (false). Whatever is still
  // held when the backend has ended is left in the result, for the caller to pass on or drop.
  std::function<std::optional<bool>()> passOn;
};

struct BackendResult {
  bool started = false;
  int status = -1;           // the exit status, 128 + the signal that ended it
  bool timedOut = false;     // stopped at its time limit
  bool interrupted = false;  // we were told to stop (SIGTERM, SIGHUP) and stopped it
  std::string error;         // why it did not start or run to its end, one line
  std::string heldOut, heldErr;  // with `passOn`: the output and errors still held at the end
  bool Succeeded() const { return started && status == 0 && !timedOut && !interrupted; }
};

// Runs the backend by argument vector, never through a shell and never this program itself; its
// output and errors reach the user's screen unless collected. Ctrl-C reaches it, not us.
BackendResult RunBackend(const BackendRun& run);
// The absolute path of a Linux tool on the host PATH (absolute directories only), skipping this
// program under any of its names and every other stand-in program (another copy on the PATH);
// nothing when it is not installed.
std::optional<std::string> FindTool(std::string_view tool);
// Whether the program file at `path` is a stand-in (it carries StandinMarker()).
bool IsStandinProgram(const std::string& path);
std::string_view StandinMarker();
// FindTool, or the line "NAME: the Linux tool TOOL is not installed; nothing was changed.".
std::optional<std::string> RequireTool(const Call& call, std::string_view tool);

// ---------------------------------------------------------------------------------------------
// Progress of long work: a file of this size or more shows how far its packing or unpacking has
// come while the backend works on it.

inline constexpr uint64_t kProgressFrom = uint64_t{64} << 20;

// How far the process `pid` has read the file at `hostPath` (the offset of its descriptor open on
// that file, the furthest of several); nothing when it holds none open.
std::optional<uint64_t> ReadOffsetOf(pid_t pid, const std::string& hostPath);

// The lines that show it: "NAME: 40% packed", one at each tenth of the way (none at the start or
// the end: the lines around them say that).
class ProgressLines {
 public:
  // Where a line goes: the screen, or a test's list.
  using Sink = std::function<void(const std::string& line)>;
  // How the first line of a file begins: on a line of its own, after what a backend whose output
  // is shown may have begun writing for that file; or right away, where nothing else writes.
  enum class Start { AfterBackend, Right };
  ProgressLines(const Call& call, std::string verb, Start start = Start::AfterBackend)
      : call_(&call), verb_(std::move(verb)), start_(start) {}
  ProgressLines(Sink sink, std::string verb)
      : verb_(std::move(verb)), start_(Start::Right), sink_(std::move(sink)) {}
  void Show(const std::string& name, uint64_t done, uint64_t total);

 private:
  const Call* call_ = nullptr;
  std::string verb_;
  Start start_;
  Sink sink_;
  std::map<std::string, int> shown_;  // the tenth last shown of each file
};

// The files a backend works on, looked at while it runs (its `progress` hook): each file of
// `from` bytes or more shows how far the backend has come with it.
class ProgressWatch {
 public:
  // How far a file has come, given the backend's process id; nothing when that cannot be seen now.
  using HowFar = std::function<std::optional<uint64_t>(pid_t)>;
  explicit ProgressWatch(ProgressLines lines, uint64_t from = kProgressFrom)
      : lines_(std::move(lines)), from_(from) {}
  // A file of `total` bytes, shown as `name`; a smaller one than `from` is not watched.
  void Add(std::string name, uint64_t total, HowFar howFar);
  // A file the backend reads, by how far it has read it.
  void AddRead(std::string name, uint64_t total, std::string hostPath);
  // A file the backend writes, by how far it has grown; `where` says where it is (nothing: not
  // known yet).
  void AddGrowing(std::string name, uint64_t total, std::function<std::optional<std::string>()> where);
  // Sets the run's hook when any file is watched (small files cost nothing).
  void Attach(BackendRun& run);
  void Look(pid_t pid);

 private:
  struct Watched {
    std::string name;
    uint64_t total;
    HowFar howFar;
  };
  ProgressLines lines_;
  uint64_t from_;
  std::vector<Watched> watched_;
};

// The size of the regular file at `hostPath` (not followed when a link); nothing when there is none.
std::optional<uint64_t> GrownTo(const std::string& hostPath);

// ---------------------------------------------------------------------------------------------
// Rewriting an archive.

// The archive is rewritten into a temporary copy beside it (in a private directory created
// exclusively in the archive's own directory, so the rename cannot cross file systems) and takes
// the archive's place only when the backend succeeded and the result reads back. Otherwise, and when
// the run is cut short, the temporary is removed and the archive stays byte for byte as it was:
// while a rewrite is open, SIGINT, SIGTERM and SIGHUP remove its temporary before they end the
// process. An archive without its owner's write permission (DOS read-only) is not rewritten.
class ArchiveRewrite {
 public:
  // `archive` is a host path (a link is followed: the file it leads to is rewritten); it need not
  // exist yet. With `copyOld` the temporary starts as a copy of the archive (for backends that
  // change an archive in place); else it does not exist until the backend writes it.
  static std::unique_ptr<ArchiveRewrite> Begin(const std::string& archive, bool copyOld, std::string& error);
  ~ArchiveRewrite();  // removes the temporary unless committed
  ArchiveRewrite(const ArchiveRewrite&) = delete;
  ArchiveRewrite& operator=(const ArchiveRewrite&) = delete;

  // Where the backend writes: a file with the archive's own name in the private directory.
  const std::string& Temp() const { return temp_; }
  const std::string& Target() const { return target_; }
  // Begins making the temporary durable while the caller still reads it back; nothing may write
  // to it from here on. Commit waits for it.
  void SyncAhead();
  // Once no backend writes to it any more: the temporary leaves the private directory for a name
  // of this process's own beside the archive, and the directory goes on another thread (removing
  // a directory costs a while on some file systems), while the caller reads the temporary back.
  void LeaveWorkDir();
  // Starts the writing of the temporary's data to the disk, without waiting: Commit's sync then
  // has less left to wait for. (A hint only; the temporary may still be written after it.)
  void StartWriteback();
  // The temporary, synced and given the old archive's mode, takes the archive's place when
  // `readsBack` accepts it (a regular file that is not empty is required in any case). False, with
  // `error` set, when it did not; the archive is then unchanged. With `erasesAfter` (a move, whose
  // files go next) the new name is made durable too: a crash can then never leave the files gone
  // and the archive as it was. Without, a crash may bring back the old state (the old archive,
  // whole, or none), which loses nothing.
  bool Commit(const std::function<bool(const std::string& temp)>& readsBack, std::string& error,
              bool erasesAfter = true);

 private:
  ArchiveRewrite(std::string target, std::string dir, std::string temp)
      : target_(std::move(target)), dir_(std::move(dir)), temp_(std::move(temp)) {}
  std::string target_, dir_, temp_;
  bool committed_ = false;
  bool guarded_ = false;  // a stopping signal removes the temporary
  std::future<int> synced_;  // SyncAhead's fsync: 0, or its errno
  bool left_ = false;         // the temporary is beside the archive (LeaveWorkDir)
  std::future<void> cleared_;  // LeaveWorkDir's removal of the private directory
};

// Makes the name entries of the directory `dir` durable (a rename or a new file in it).
void SyncDirectory(const std::string& dir);

// The mode a file we create gets: 0666 less the umask.
mode_t NewFileMode();

// A file given to be put into an archive, as it was when it was given.
struct SourceFile {
  std::string hostPath;
  std::string dosName;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
};
std::optional<SourceFile> RecordSource(const std::string& hostPath, std::string_view dosName);
// The sources without the archive itself (and anything else that is the same file): an archive is
// never added to itself.
std::vector<SourceFile> WithoutArchive(std::vector<SourceFile> sources, const std::string& archive);
// For a move, after the archive was written, closed and read back: removes each source whose
// MemberKey is among `storedMembers`, that is not the archive, and that is still the file it was
// when recorded. Returns how many could not be removed (each is reported in one line).
int RemoveMovedSources(const Call& call, const std::vector<SourceFile>& sources, const std::string& archive,
                       const std::vector<std::string>& storedMembers);

// ---------------------------------------------------------------------------------------------
// What the user reads (standard error, one line each, "NAME: ...").

// The text with each control character written as ^ and a letter (a line end as ^J, DEL as ^?).
std::string WithControlsShown(std::string_view text);
// One line; a control character in it (a file name may hold a line end) is shown as above.
void Say(const Call& call, std::string_view text);
// "NAME: WHAT; nothing was changed." Returns 1, the exit status of a failed run.
int Fail(const Call& call, std::string_view what);
// "NAME: OPERATION cannot be done on Linux; nothing was changed." Returns 1.
int CannotBeDoneHere(const Call& call, std::string_view operation);

// ---------------------------------------------------------------------------------------------
// The families (one file each) and the lister, editor and scanner.

int RunPkzipFamily(Call& call);  // PKZIP, PKUNZIP, ZIP2EXE, PKZIPFIX
int RunArc(Call& call);          // ARC
int RunArcaFamily(Call& call);   // ARCA, ARCE
int RunPkpakFamily(Call& call);  // PKPAK, PKUNPAK
int RunPak(Call& call);          // PAK
int RunLharc(Call& call);        // LHARC
int RunLister(Call& call);       // LIST ($PAGER) and QEDIT ($EDITOR)
int RunScanner(Call& call);      // SCAN (clamscan)

// Runs `run` over the items [0, count) in runs of about equal length: a thread for each `perThread`
// items, up to `most` threads and no more than the machine has; the first run on the calling thread.
// Back when every run is done.
void InRuns(size_t count, size_t perThread, unsigned most, const std::function<void(size_t from, size_t to)>& run);

}  // namespace pl::standin
