// DOS on Linux: the DOS file services the program is written against (drive letters, backslashes,
// upper-case 8.3 names, attribute bytes, packed dates, DOS error codes, critical errors), carried out
// on the host file system. All host access of the program goes through this interface; nothing else
// builds host paths, and no shell is ever involved.
//
// Paths given to it are DOS paths: "C:\WORK\A.TXT", "\WORK" (current drive), "A.TXT" or "C:A.TXT"
// (relative to the current directory of that drive), with "." and ".." components. Case does not
// matter. Names in results are upper-case 8.3 DOS names (aliases for host names that are not).
//
// Every call returns a DOS error code (0 = success) unless it says otherwise:
//   1 invalid function, 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
//   6 invalid handle, 8 not enough memory (a program could not be started), 12 invalid access code, 15
//   invalid drive, 16 cannot remove the current directory, 17 not the same device, 18 no more files, 19..31 a
//   device fault (19 + the critical-error code: 19 write protect, 21 drive not ready, 29 write fault, 30 read
//   fault), 39 disk full (copy and move), 80 file exists, 150..162 a device fault during a search (150 +
//   the critical-error code).
// A call that fails on a device fault (read-only file system, drive not ready, I/O error) also
// records a critical error, which TakeCriticalError() returns once.
// A path on a drive letter that is not mapped gives 3 (a search: 152, drive not ready); a name that
// leads to another file than the one a search listed under it is refused with 5 by the calls that
// change or remove it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

namespace attr {
inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kSystem = 0x04;
inline constexpr uint8_t kVolumeId = 0x08;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;
inline constexpr uint8_t kAnyFile = 0x3F;
}  // namespace attr

namespace doserr {
inline constexpr int kOk = 0;
inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kInvalidAccess = 12;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kCurrentDirectory = 16;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kCriticalFirst = 19;  // a call fails with 19 + the critical-error code
inline constexpr int kDiskFull = 39;       // the destination of a copy or move has no room left
inline constexpr int kFileExists = 80;
inline constexpr int kCriticalBase = 150;  // a search fails with 150 + the critical-error code
}  // namespace doserr

// Critical-error codes, as the DOS critical-error interrupt reports them.
namespace criterr {
inline constexpr uint8_t kWriteProtect = 0x00;
inline constexpr uint8_t kUnknownUnit = 0x01;
inline constexpr uint8_t kDriveNotReady = 0x02;
inline constexpr uint8_t kWriteFault = 0x0A;
inline constexpr uint8_t kReadFault = 0x0B;
inline constexpr uint8_t kGeneralFailure = 0x0C;
}  // namespace criterr

// One result of a directory search, as the DOS search record holds it.
struct SearchRec {
  uint8_t attr = 0;
  uint16_t time = 0;  // DOS packed time
  uint16_t date = 0;  // DOS packed date
  uint64_t size = 0;  // 64 bits: files of 4 GiB and more keep their size
  std::string name;   // the DOS 8.3 name, upper case ("." and ".." as themselves)
  // The search's own state; FindNext continues from it.
  std::shared_ptr<void> state;
};

// The subdirectories of one directory, as the bounded walk of a whole drive lists them.
struct SubdirEntry {
  std::string name;  // the DOS 8.3 name
  uint8_t attr = attr::kDirectory;
  uint64_t device = 0;  // the host's device and inode
  uint64_t inode = 0;
  uint32_t walkId = 0;  // a DriveWalk's number for this directory (0 outside a walk)
};
struct SubdirListing {
  uint64_t device = 0;  // of the directory listed
  uint64_t inode = 0;
  std::vector<SubdirEntry> entries;
};

// The bounded walk of one drive, each directory reached through the one above it instead of by its
// path: List(0) lists the drive's root, List(id) the directory an earlier List gave as the walkId of
// one of its entries. The rules and results are those of Dos::ListSubdirectories.
class DriveWalk {
 public:
  virtual ~DriveWalk() = default;
  virtual int List(uint32_t id, SubdirListing& out) = 0;
};

// File open modes: access in the low bits, sharing bits as DOS has them (40h deny-none) ignored.
namespace openmode {
inline constexpr int kRead = 0;
inline constexpr int kWrite = 1;
inline constexpr int kReadWrite = 2;
inline constexpr int kDenyNone = 0x40;
}  // namespace openmode

enum class SeekFrom { Start, Current, End };

struct CreateOptions {
  // Create only when no such file exists (DOS error 80 otherwise). Off only where the user agreed
  // to replace the file.
  bool exclusive = true;
  // The DOS path of a file whose host name the new file takes when both DOS names are equal (a copy
  // or move keeps a long host name).
  std::optional<std::string> hostNameOf;
  // Mode 0600 and no following of a planted symbolic link: for files that may hold a password.
  bool privateFile = false;
  // A scratch file for one run (the response file): always made anew, mode 0600, under an exclusive
  // lock that is held until Close, and removed by that Close. A file or link left in its place is
  // replaced, never followed; while another process holds its lock the create fails with 5.
  bool lockedScratch = false;
};

using FileHandle = int;
using DirHandle = int;

// The file finder's walk over the directories of a drive's table, each reached through the one
// above it: Enter(0) enters the drive's root, Enter(id) a directory that Subdirectory named in the
// directory entered before. Each directory is read once when entered; its searches, its files and
// its subdirectories come from that read, and its files are opened through it, never by their paths.
// FindFirst and Files ask the fault hook as FindFirst does ("findfirst" and the DOS path searched),
// OpenForReading as Open does ("open" and the file's DOS path).
class TableWalk {
 public:
  virtual ~TableWalk() = default;
  // 3 when the directory is gone (or is no directory of its own now, such as a link); a read that
  // fails gives what FindFirst gives for it, and the directory holds nothing.
  virtual int Enter(uint32_t id) = 0;
  // The subdirectory that the DOS name stands for in the directory entered. One that is not there
  // (or is a link now) is entered as gone, and so are the subdirectories named in it.
  virtual uint32_t Subdirectory(std::string_view name) = 0;
  // A search in the directory entered, as FindFirst searches "DIR\pattern"; Dos::FindNext goes on.
  virtual int FindFirst(std::string_view pattern, uint8_t attrMask, SearchRec& rec) = 0;
  // The DOS names of its files, hidden and system files too, in the order a search lists them: what
  // a search for "DIR\*.*" with the attributes 27h gives.
  virtual int Files(std::vector<std::string>& names) = 0;
  // The size of one of its files, as a search for "DIR\name" gives it.
  virtual int FileSize(std::string_view name, uint64_t& size) = 0;
  // Opens one of its files for reading, as Open opens "DIR\name", and gives its size then.
  virtual int OpenForReading(std::string_view name, FileHandle& handle, int64_t& size) = 0;
};

// What a file of one directory held open would become in another: the target of a copy or move.
struct TargetInfo {
  std::string hostName;    // the source's own host name: the name the target gets
  bool exists = false;     // the destination already has an entry of that host name
  bool sameFile = false;   // ... and it leads to the source itself (one device and inode)
  std::string dosName;     // the DOS name that entry has in the destination
  bool directory = false;  // the source is a directory, which is never copied or moved
};

// How a file is copied or moved.
struct CopyRequest {
  uint16_t time = 0, date = 0;  // the DOS date and time a copy gets (a rename keeps the file's own)
  // An existing target may be replaced (the user agreed). Without it an existing target is refused
  // with 5, also one that appears while the copy runs.
  bool replace = false;
  // The copy joins a batch: written and closed, but made durable and given its name only by
  // CommitCopies, with the batch's others (one pass of syncs). Copies only; a move is never deferred.
  bool deferDurability = false;
  char* buffer = nullptr;  // the block read and written at a time
  size_t bufferSize = 0;
};

class Dos {
 public:
  virtual ~Dos() = default;

  // --- drives and current directories ---
  // Drive numbers: 0 = A:, 1 = B:, 2 = C:, ...
  virtual int CurrentDrive() = 0;
  // Makes the drive current when it exists; returns whether it does (DOS ignores a bad drive).
  virtual bool SetCurrentDrive(int drive) = 0;
  // True when the drive letter is mapped to a host directory.
  virtual bool DriveExists(int drive) = 0;
  // The current directory of a drive (drive -1: the current drive) as "C:\WORK" ("C:\" at a root).
  virtual int GetCurrentDir(int drive, std::string& dir) = 0;
  // Changes the current directory of the path's drive (not the current drive), and the host
  // working directory with it when that drive is current. A DOS path longer than 79 characters
  // cannot be entered (error 3).
  virtual int ChangeDir(std::string_view path) = 0;
  virtual int MakeDir(std::string_view path) = 0;
  virtual int RemoveDir(std::string_view path) = 0;
  // Free space of a drive (-1: current drive) in bytes, or -1 when the drive does not exist.
  virtual int64_t DiskFree(int drive) = 0;
  // Free space, in bytes, of the file system that holds the directory `dir` (which need not be its
  // drive's: a drive's directories may lie on other mounts); the drive's when the directory is
  // gone; -1 when the drive does not exist.
  virtual int64_t DiskFreeAt(std::string_view dir) = 0;
  // The DOS version word: major * 256 + minor.
  virtual uint16_t Version() = 0;

  // --- directory search ---
  // Search with DOS wildcards in the last component and the DOS attribute-mask rules: normal files
  // always; hidden, system and directory entries only when their bits are in the mask (a mask of
  // exactly 08h asks for the volume label, which no drive has). "." and ".." come first in a
  // subdirectory. Each FindFirst reads the directory afresh. Results: 3 when the directory does not
  // exist; when nothing matches, 18 for a pattern with wildcards and 2 for a plain name (an empty
  // last component, "C:\WORK\", gives 18 when the directory exists); 18 from FindNext at the end.
  virtual int FindFirst(std::string_view pattern, uint8_t attrMask, SearchRec& rec) = 0;
  virtual int FindNext(SearchRec& rec) = 0;

  // --- the bounded walk of a whole drive (the directory tree) ---
  // The subdirectories of a directory in host directory order, each with its attribute byte and the
  // host's device and inode. Symbolic links are not followed; directories on another file system
  // than the drive's root are left out, and so are the host's /proc, /sys and /dev. A directory that
  // may not be read has none (result 0). 3 when the directory does not exist.
  virtual int ListSubdirectories(std::string_view dosDir, SubdirListing& out) {
    (void)dosDir, (void)out;
    return doserr::kInvalidFunction;
  }

  // A walk of the drive (0 = A:); this one lists each directory by its DOS path.
  virtual std::unique_ptr<DriveWalk> StartDriveWalk(int drive);
  // The finder's walk of the drive (0 = A:); this one searches and opens by DOS paths.
  virtual std::unique_ptr<TableWalk> StartTableWalk(int drive);

  // --- files the program keeps about a drive, in the user's cache directory ---
  // ($XDG_CACHE_HOME/pelicrate/, ~/.cache/pelicrate/ by default): one file of each name per drive
  // root, so that nothing of ours lands among the user's files. Reading gives 2 when there is no
  // such file, 5 when it is no regular file or larger than `limit`. Writing goes to a temporary name
  // that is then renamed into place.
  virtual int ReadDriveCacheFile(int drive, std::string_view name, size_t limit, std::string& bytes) {
    (void)drive, (void)name, (void)limit, (void)bytes;
    return doserr::kInvalidFunction;
  }
  virtual int WriteDriveCacheFile(int drive, std::string_view name, std::string_view bytes) {
    (void)drive, (void)name, (void)bytes;
    return doserr::kInvalidFunction;
  }

  // --- files and names ---
  // As DOS: a file or directory (in its place only); fails with 5 when the new name exists, 17 on
  // another drive. A move under the same DOS name keeps the long host name.
  virtual int Rename(std::string_view from, std::string_view to) = 0;
  // For files we write ourselves (settings, the program file): `newFile`, complete and closed, takes
  // the place of `target` in one step, so that a crash leaves the old or the new file, never half of
  // one. The target keeps its host name and mode; a missing target is fine. A symbolic link in the
  // target's place is replaced itself (a planted link cannot redirect the write), unless
  // `followLink`: then the file it leads to is replaced (the program file may be reached by a link).
  // Fails with 17 when the two are on different host file systems.
  virtual int ReplaceFile(std::string_view newFile, std::string_view target, bool followLink) = 0;
  virtual int Erase(std::string_view path) = 0;
  virtual int GetAttr(std::string_view path, uint8_t& attr) = 0;
  virtual int SetAttr(std::string_view path, uint8_t attr) = 0;
  // True when both DOS paths lead to one host file (device and inode).
  virtual bool SameFile(std::string_view a, std::string_view b) = 0;

  virtual int Open(std::string_view path, int mode, FileHandle& handle) = 0;
  virtual int Create(std::string_view path, const CreateOptions& options, FileHandle& handle) = 0;
  // Reads up to `count` bytes; `got` < count only at the end of the file.
  virtual int Read(FileHandle handle, void* buffer, size_t count, size_t& got) = 0;
  // Writes `count` bytes; `written` < count with result 0 means the disk is full, as in DOS.
  virtual int Write(FileHandle handle, const void* buffer, size_t count, size_t& written) = 0;
  virtual int Seek(FileHandle handle, int64_t offset, SeekFrom from, int64_t& position) = 0;
  // The file's size in bytes (64 bits: readers bound their reads by it).
  virtual int FileSize(FileHandle handle, int64_t& size) = 0;
  virtual int GetFileTime(FileHandle handle, uint16_t& time, uint16_t& date) = 0;
  // Sets the file's date and time; it holds after Close, as in DOS.
  virtual int SetFileTime(FileHandle handle, uint16_t time, uint16_t date) = 0;
  virtual int Close(FileHandle handle) = 0;

  // --- copy, move and delete through directories held open ---
  // A directory held open: the files of copy, move and delete are reached through it, never through
  // the current directory or its path again, so that a directory renamed, removed or replaced
  // meanwhile cannot turn the operation onto other files. A file name given with a handle is a DOS
  // name the directory was listed with (or any name a DOS path may use for it); a name a search
  // listed leads to the host file it was listed for.
  virtual int OpenDirectory(std::string_view dosDir, DirHandle& dir) = 0;
  virtual void CloseDirectory(DirHandle dir) = 0;
  // Both are one host directory (device and inode), whatever their DOS paths.
  virtual bool SameDirectory(DirHandle a, DirHandle b) = 0;
  // The target a file of `from` would have in `to`: the entry of its host name there.
  virtual int TargetOf(DirHandle from, std::string_view name, DirHandle to, TargetInfo& info) = 0;
  // Copies a file into a new temporary file in `to` (every byte, the request's date, the source's
  // attributes, or those of the target it replaces), synced and closed, and only then renamed to the
  // target; any failure removes that temporary file alone. A directory, or a target that is the
  // source itself, is refused with 5 before anything is made; a full disk is 39.
  virtual int CopyFileTo(DirHandle from, std::string_view name, DirHandle to, const CopyRequest& request) = 0;
  // Moves a file: on one host file system a rename that never replaces (an existing target is 5,
  // unless the request may replace it: then it is copied over); across file systems a copy as
  // CopyFileTo makes, and the source erased only when that copy is in place.
  virtual int MoveFileTo(DirHandle from, std::string_view name, DirHandle to, const CopyRequest& request) = 0;
  // Puts the deferred copies made since the last call in place: one durability point (each one's
  // write-back began when it was written; one pass of syncs waits for them all), then each takes
  // its name. The DOS result of each, in the order they
  // were made (0: in place; a copy after a failure is not put in place and gets that failure).
  virtual std::vector<int> CommitCopies() { return {}; }
  // Erases a file (never a directory); a read-only file is refused with 5.
  virtual int EraseIn(DirHandle dir, std::string_view name) = 0;

  // --- the scratch directories of one command (conversion and the virus scan) ---
  // A new directory, mode 0700, made only when nothing of its name exists there (80 otherwise): no
  // one else's directory or link is ever taken for it.
  virtual int MakePrivateDir(std::string_view path) {
    (void)path;
    return doserr::kInvalidFunction;
  }
  // Removes everything inside a directory (`keepDirectory`) or the directory with it. Symbolic links
  // are removed, never followed, and nothing on another file system is entered.
  virtual int RemoveTree(std::string_view path, bool keepDirectory) {
    (void)path, (void)keepDirectory;
    return doserr::kInvalidFunction;
  }
  // What a directory holds, every entry as it is (links not followed), for a command that must
  // know exactly what an archiver left there.
  struct HostEntry {
    enum class Kind : uint8_t { File, Directory, Link, Other };
    std::string hostName;
    std::string dosName;  // the name a search lists it by; empty for a link or other entry
    Kind kind = Kind::Other;
    uint64_t size = 0;  // of a file, 64 bits
  };
  virtual int ListEntries(std::string_view dir, std::vector<HostEntry>& out) {
    (void)dir, (void)out;
    return doserr::kInvalidFunction;
  }
  // Gives a file the host name `hostName` in its own directory (a long name, blanks and case kept),
  // never replacing an entry of that name (5 then).
  virtual int RenameToHostName(std::string_view path, std::string_view hostName) {
    (void)path, (void)hostName;
    return doserr::kInvalidFunction;
  }

  // --- critical errors ---
  // The critical-error code recorded since the last call (write protect reported as 13), or 0
  // when none; the record is cleared.
  virtual uint8_t TakeCriticalError() = 0;

  // --- environment and programs ---
  // The DOS environment: PATH and PL40LOC as DOS paths joined with ';' (host directories under no
  // drive left out), COMSPEC resolved to plcmd beside the program when unset; others as they are.
  virtual std::string GetEnv(std::string_view name) = 0;
  // The DOS directory of the running program (where the stand-ins sit too); empty when it lies
  // under no drive.
  virtual std::string ProgramDirectory() = 0;
  // The DOS path of the running program's own file; empty when it lies under no drive.
  virtual std::string ProgramFile() = 0;
  // The host directory of the running program, also when it lies under no drive; empty when unknown.
  virtual std::string ProgramHostDirectory() { return {}; }
  // Opens the running program's own file read-only, wherever it lies (the program's code store).
  virtual int OpenProgramFile(FileHandle& handle) = 0;
  // Looks for a file as FindOnPath does: the name as given (relative to the current directory), the
  // program's own directory, then each directory of the DOS PATH. A host executable without
  // extension answers to NAME.EXE, NAME.COM and NAME. Returns the full DOS path found.
  virtual std::optional<std::string> FindOnPath(std::string_view name) = 0;

  // --- bridges to the host, for running programs only ---
  // The host path behind a DOS path (which need not exist yet: names past the existing part are
  // written as they would be created), or nothing for a bad drive or a name DOS cannot hold.
  virtual std::optional<std::string> HostPath(std::string_view dosPath) = 0;
  // The DOS path of a host path, or nothing when it lies under no drive (or a part of it that does
  // not exist is no valid DOS name).
  virtual std::optional<std::string> DosPathOfHost(std::string_view hostPath) = 0;
  // True when the host working directory at start had a DOS path longer than 79 characters, so that
  // the current directory became its deepest ancestor that fits.
  virtual bool StartDirectoryShortened() = 0;
};

// The walk by DOS paths, for every Dos that has nothing faster.
class PathDriveWalk final : public DriveWalk {
 public:
  PathDriveWalk(Dos& dos, int drive) : dos_(dos), paths_{std::string(1, static_cast<char>('A' + drive)) + ":"} {}
  int List(uint32_t id, SubdirListing& out) override {
    if (id >= paths_.size()) return doserr::kPathNotFound;
    const std::string dir = paths_[id];
    int rc = dos_.ListSubdirectories(id == 0 ? dir + "\\" : dir, out);
    for (SubdirEntry& e : out.entries) {
      e.walkId = static_cast<uint32_t>(paths_.size());
      paths_.push_back(dir + "\\" + e.name);
    }
    return rc;
  }

 private:
  Dos& dos_;
  std::vector<std::string> paths_;  // by walk number; 0 is the drive ("C:")
};

inline std::unique_ptr<DriveWalk> Dos::StartDriveWalk(int drive) {
  return std::make_unique<PathDriveWalk>(*this, drive);
}

// The finder's walk by DOS paths, for every Dos that has nothing faster.
class PathTableWalk final : public TableWalk {
 public:
  PathTableWalk(Dos& dos, int drive) : dos_(dos), paths_{std::string(1, static_cast<char>('A' + drive)) + ":\\"} {}
  int Enter(uint32_t id) override {
    entered_ = id < paths_.size();
    if (!entered_) return doserr::kPathNotFound;
    dir_ = paths_[id];
    return doserr::kOk;
  }
  uint32_t Subdirectory(std::string_view name) override {
    paths_.push_back(dir_ + std::string(name) + "\\");
    return static_cast<uint32_t>(paths_.size() - 1);
  }
  int FindFirst(std::string_view pattern, uint8_t attrMask, SearchRec& rec) override {
    if (!entered_) return doserr::kPathNotFound;
    return dos_.FindFirst(dir_ + std::string(pattern), attrMask, rec);
  }
  int Files(std::vector<std::string>& names) override {
    names.clear();
    if (!entered_) return doserr::kPathNotFound;
    SearchRec rec;
    int rc = dos_.FindFirst(dir_ + "*.*", kFiles, rec);
    for (; rc == doserr::kOk; rc = dos_.FindNext(rec))
      if (!(rec.attr & attr::kDirectory)) names.push_back(rec.name);
    return rc == doserr::kNoMoreFiles ? doserr::kOk : rc;
  }
  int FileSize(std::string_view name, uint64_t& size) override {
    if (!entered_) return doserr::kPathNotFound;
    SearchRec rec;
    const int rc = dos_.FindFirst(dir_ + std::string(name), kFiles, rec);
    if (rc == doserr::kOk) size = rec.size;
    return rc;
  }
  int OpenForReading(std::string_view name, FileHandle& handle, int64_t& size) override {
    if (!entered_) return doserr::kPathNotFound;
    const int mode = dos_.Version() > 0x0300 ? (openmode::kRead | openmode::kDenyNone) : openmode::kRead;
    int rc = dos_.Open(dir_ + std::string(name), mode, handle);
    if (rc == doserr::kOk && (rc = dos_.FileSize(handle, size)) != doserr::kOk) dos_.Close(handle);
    return rc;
  }

 private:
  static constexpr uint8_t kFiles = attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive;
  Dos& dos_;
  std::vector<std::string> paths_;  // by walk number, each with its backslash; 0 is the root ("C:\\")
  std::string dir_;
  bool entered_ = false;
};

inline std::unique_ptr<TableWalk> Dos::StartTableWalk(int drive) {
  return std::make_unique<PathTableWalk>(*this, drive);
}

// One drive letter and the host directory it stands for.
struct DriveMapping {
  char letter;  // 'A'..'Z'
  std::string hostRoot;
};

struct PosixDosOptions {
  // Empty: read PL44_DRIVES ("C=/home/ann;D=/mnt/usb"), or C: $HOME and Z: / when unset.
  std::vector<DriveMapping> drives;
  // The host PATH to turn into the DOS PATH; unset: the process's PATH.
  std::optional<std::string> hostPath;
  // The host path of the running program; unset: /proc/self/exe.
  std::optional<std::string> programPath;
  // The user's cache directory, in which the folder pelicrate/ holds the files kept about drives;
  // unset: $XDG_CACHE_HOME when it is an absolute path, else $HOME/.cache.
  std::optional<std::string> cacheDir;
  // For tests: asked before each host call with the call's name ("open", "create", "read",
  // "write", "seek", "filesize", "gettime", "settime", "close", "findfirst", "findnext", "rename"
  // (also for ReplaceFile), "erase", "mkdir", "rmdir", "chdir", "getattr", "setattr", "diskfree",
  // "openprogram", "opendir", "listdirs", "readcache", "writecache" (the cache calls with the drive
  // as "C:"); a copy or move asks "open" and "create" with the DOS paths of its source and target,
  // then "read", "write", "settime", "sync" and "close", then "rename" with the target's path, and a
  // move "rename" and "erase" with the source's)
  // and the DOS path (empty for calls on a handle, "C:" for diskfree); a non-zero errno makes the
  // call fail as if the host had returned it, with the same error codes and critical-error record.
  // ENOSPC, EDQUOT or EFBIG on "write" is a full disk: nothing written, result 0 (a copy or move
  // takes only ENOSPC and EDQUOT for a full disk, 39).
  std::function<int(std::string_view call, std::string_view dosPath)> faultHook;
};

// The drive table of PL44_DRIVES (or the default when the text is unset). Entries it cannot use are
// passed over; DriveTableProblem says whether there are any.
std::vector<DriveMapping> ParseDriveTable(const char* text, const char* home);
// What is wrong with a PL44_DRIVES text, naming the value and the form it must have; empty when
// nothing is (unset or empty is the default table).
std::string DriveTableProblem(const char* text);
// Thrown by MakePosixDos, before anything else happens, when PL44_DRIVES cannot be used.
struct DriveTableError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The real implementation over POSIX.
std::unique_ptr<Dos> MakePosixDos(const PosixDosOptions& options = {});

}  // namespace pl
