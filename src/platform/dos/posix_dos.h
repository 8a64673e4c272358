// The POSIX implementation of Dos (see dos.h for what each call does). Internal to src/platform/dos:
// the rest of the program builds it through MakePosixDos.
#pragma once

#include <sys/stat.h>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/dir_listing.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_path.h"

namespace pl {

// A host directory held open, closed with its last owner.
struct HostDirFd {
  explicit HostDirFd(int descriptor) : fd(descriptor) {}
  ~HostDirFd();
  HostDirFd(const HostDirFd&) = delete;
  HostDirFd& operator=(const HostDirFd&) = delete;
  int fd = -1;
};

class PosixDos final : public Dos {
 public:
  explicit PosixDos(const PosixDosOptions& options);
  ~PosixDos() override;

  int CurrentDrive() override { return current_; }
  bool SetCurrentDrive(int drive) override;
  bool DriveExists(int drive) override;
  int GetCurrentDir(int drive, std::string& dir) override;
  int ChangeDir(std::string_view path) override;
  int MakeDir(std::string_view path) override;
  int RemoveDir(std::string_view path) override;
  int64_t DiskFree(int drive) override;
  int64_t DiskFreeAt(std::string_view dir) override;
  uint16_t Version() override { return 0x0500; }

  int FindFirst(std::string_view pattern, uint8_t attrMask, SearchRec& rec) override;
  int FindNext(SearchRec& rec) override;
  int ListSubdirectories(std::string_view dosDir, SubdirListing& out) override;
  std::unique_ptr<DriveWalk> StartDriveWalk(int drive) override;
  std::unique_ptr<TableWalk> StartTableWalk(int drive) override;
  int ReadDriveCacheFile(int drive, std::string_view name, size_t limit, std::string& bytes) override;
  int WriteDriveCacheFile(int drive, std::string_view name, std::string_view bytes) override;

  int Rename(std::string_view from, std::string_view to) override;
  int MakePrivateDir(std::string_view path) override;
  int RemoveTree(std::string_view path, bool keepDirectory) override;
  int ListEntries(std::string_view dir, std::vector<HostEntry>& out) override;
  int RenameToHostName(std::string_view path, std::string_view hostName) override;
  int ReplaceFile(std::string_view newFile, std::string_view target, bool followLink) override;
  int Erase(std::string_view path) override;
  int GetAttr(std::string_view path, uint8_t& attr) override;
  int SetAttr(std::string_view path, uint8_t attr) override;
  bool SameFile(std::string_view a, std::string_view b) override;

  int Open(std::string_view path, int mode, FileHandle& handle) override;
  int Create(std::string_view path, const CreateOptions& options, FileHandle& handle) override;
  int Read(FileHandle handle, void* buffer, size_t count, size_t& got) override;
  int Write(FileHandle handle, const void* buffer, size_t count, size_t& written) override;
  int Seek(FileHandle handle, int64_t offset, SeekFrom from, int64_t& position) override;
  int FileSize(FileHandle handle, int64_t& size) override;
  int GetFileTime(FileHandle handle, uint16_t& time, uint16_t& date) override;
  int SetFileTime(FileHandle handle, uint16_t time, uint16_t date) override;
  int Close(FileHandle handle) override;

  int OpenDirectory(std::string_view dosDir, DirHandle& dir) override;
  void CloseDirectory(DirHandle dir) override;
  bool SameDirectory(DirHandle a, DirHandle b) override;
  int TargetOf(DirHandle from, std::string_view name, DirHandle to, TargetInfo& info) override;
  int CopyFileTo(DirHandle from, std::string_view name, DirHandle to, const CopyRequest& request) override;
  std::vector<int> CommitCopies() override;
  int MoveFileTo(DirHandle from, std::string_view name, DirHandle to, const CopyRequest& request) override;
  int EraseIn(DirHandle dir, std::string_view name) override;

  uint8_t TakeCriticalError() override;

  std::string GetEnv(std::string_view name) override;
  std::string ProgramDirectory() override;
  std::string ProgramFile() override;
  std::string ProgramHostDirectory() override;
  int OpenProgramFile(FileHandle& handle) override;
  std::optional<std::string> FindOnPath(std::string_view name) override;
  std::optional<std::string> HostPath(std::string_view dosPath) override;
  std::optional<std::string> DosPathOfHost(std::string_view hostPath) override;
  bool StartDirectoryShortened() override { return startShortened_; }

  // What a search listed under a DOS name, checked before the name is acted on.
  struct Listed {
    dev_t dev;
    ino_t ino;
    std::string hostName;
  };
  using ListedNames = std::unordered_map<std::string, Listed>;

 private:
  friend class PosixDriveWalk;
  friend class PosixTableWalk;

  struct Drive {
    bool mapped = false;
    std::string root;                  // as configured, normalised
    std::string realRoot;              // with symbolic links resolved
    std::vector<std::string> cwdHost;  // the current directory: host names below the root
    std::vector<std::string> cwdDos;   // and their DOS names when last seen
  };

  // A DOS path taken apart against the host tree.
  struct Resolved {
    int drive = 0;
    std::vector<std::string> hostParts;  // the directory holding the last name, below the root
    std::vector<std::string> dosParts;
    std::string hostDir;                  // its host path
    std::shared_ptr<DirListing> listing;  // its entries
    std::string name;                     // the last name as given; empty for the root itself
    std::optional<ListedEntry> entry;     // what the last name stands for, when it exists
    bool IsRoot() const { return name.empty(); }
    std::string HostPathOf() const;  // the host path of the entry (or of the root)
  };
  enum class Want { Existing, Parent };


  struct Handle {
    int fd = -1;
    int access = 0;  // openmode::kRead, kWrite or kReadWrite
    std::string hostPath;
    bool timeFixed = false;
    timespec fixedTime{};
    // A locked scratch file: removed by Close when its name still leads to it.
    bool removeOnClose = false;
    int exitRemoval = -1;  // its slot among the files a stopping signal removes
    std::string hostDir;
    std::string dosName;
  };

  // A directory held open for copy, move and delete.
  struct HeldDir {
    int fd = -1;
    std::string hostDir;  // its host path when it was opened: where its search listed its names
    std::string dosDir;   // its DOS path then
    std::shared_ptr<DirListing> listing;  // read through fd; read again when the directory changed
    bool swept = false;                   // a killed copy's leftovers were looked for here
  };
  // A file of a held directory, as a name leads to it.
  struct HeldFile {
    std::string hostName;
    std::string dosName;
    std::string dosPath;    // for the fault hook
    struct stat st{};       // links followed
    struct stat entry{};    // the directory entry itself
    bool relisted = false;  // the name leads to another file than the one its search listed
  };

  // --- resolution ---
  DosFailure WalkDirectories(const DosPathParts& parts, size_t count, Resolved& out);
  DosFailure Resolve(std::string_view path, Want want, Resolved& out);
  // The entries of a host directory: the cached read while the directory is unchanged (`cached` says
  // so), else a new read.
  std::shared_ptr<DirListing> Listing(const std::string& hostDir, bool fresh, int& err,
                                      bool* cached = nullptr);
  void Invalidate(const std::string& hostDir);
  std::string HostDirOf(int drive, const std::vector<std::string>& parts) const;
  void RefreshCwdDos(int drive);

  // A search (FindFirst from its directory on) in a read of the host directory `hostDir`: its ".." is
  // `parentHostDir` (none at a drive's root), its entries are looked at through `dir` (when none is
  // given, the directory is opened for it).
  int SearchListing(const std::shared_ptr<DirListing>& listing, const std::string& hostDir,
                    const std::string* parentHostDir, std::shared_ptr<const HostDirFd> dir, std::string_view name,
                    uint8_t attrMask, SearchRec& rec);

  // --- the names a search listed, checked before they are acted on ---
  // The names listed in a directory; a directory new to the table may push out the one listed
  // longest ago (and counts up listedForgotten_, which a search keeping its own table checks).
  ListedNames& ListedIn(const std::string& hostDir);
  void Forget(const std::string& hostDir, const std::string& dosName);
  // After we made `hostName` anew: a name listed for that same host name follows it.
  void Relisted(const std::string& hostDir, const std::string& dosName, const std::string& hostName,
                const struct stat& st);
  bool StillListed(const Resolved& r);
  // After we wrote `hostName` anew: the names listed for it stand for the new file.
  void RelistedHost(const std::string& hostDir, const std::string& hostName, const struct stat& st);

  // --- files of held directories ---
  HeldDir* FindDir(DirHandle h);
  std::shared_ptr<DirListing> HeldListing(HeldDir& d, int& err);
  int FindInHeld(HeldDir& d, std::string_view name, HeldFile& out);
  // The two directories of a copy or move and its source file, which may not be a directory.
  int HeldSource(DirHandle from, std::string_view name, DirHandle to, HeldDir*& src, HeldDir*& dst,
                 HeldFile& file);
  int OpenHeldSource(HeldDir& d, const HeldFile& file, int& fd);
  // The copy itself, from an open source into a temporary file renamed to the target.
  // `toHandle` is the target's handle when the copy may join a batch (CopyRequest.deferDurability).
  int CopyHeld(const HeldFile& file, int sourceFd, HeldDir& to, const CopyRequest& request, DirHandle toHandle = -1);
  // The closed, durable temporary `temp` takes the name `host` in `to` (over the file there when
  // `exists`); a failure removes it.
  int PlaceCopy(HeldDir& to, const std::string& temp, const std::string& host, const std::string& targetPath,
                bool exists);
  struct PendingCopy {
    DirHandle to;
    std::string temp, host, targetPath;
    bool exists;
    int exitRemoval;
    int fd;  // open until its sync
  };
  std::vector<PendingCopy> pending_;  // the copies of the batch that CommitCopies puts in place
  int CopyFailure(int err, HostAccess access);
  void Changed(HeldDir& d);

  int Fail(const DosFailure& f);
  int FailErrno(int err, HostAccess access) { return Fail(MapErrno(err, access)); }
  int Fault(std::string_view call, std::string_view path) const;
  Handle* FindHandle(FileHandle h);
  bool OpenElsewhere(const struct stat& st) const;
  int AddHandle(int fd, int access, const std::string& hostPath, FileHandle& handle);
  std::optional<std::string> FindIn(const std::string& dir, std::string_view name);
  std::optional<std::string> FindInHostDirectory(const std::string& hostDir, std::string_view name);
  // The host path of the cache file `name` of a drive; empty when there is no cache directory.
  std::string DriveCachePath(int drive, std::string_view name) const;

  std::array<Drive, 26> drives_;
  std::vector<DriveMapping> table_;
  int current_ = 2;
  int critical_ = -1;
  std::string hostPathVar_;
  std::string programPath_;
  std::string cacheDir_;  // the user's cache directory ("" when there is none)
  bool startShortened_ = false;
  std::function<int(std::string_view, std::string_view)> faultHook_;
  std::unordered_map<std::string, std::shared_ptr<DirListing>> cache_;
  std::unordered_map<std::string, ListedNames> listed_;
  uint64_t listedForgotten_ = 0;
  std::deque<std::string> listedOrder_;
  std::map<int, Handle> handles_;
  std::map<int, HeldDir> dirs_;
  int nextDir_ = 1;
};

// Host path helpers shared by the implementation files.
std::string JoinHost(const std::string& dir, const std::string& name);
// Opens the directory `rel` (host names joined with "/") below the directory descriptor `rootFd`
// without going through a link or out of it; where the host has no call for that (`noOpenat2` is set
// then), without following a link in the last name only.
int OpenDirectoryBelow(int rootFd, const std::string& rel, bool& noOpenat2);
// Opens `name` relative to the directory descriptor `dirFd` (or AT_FDCWD) without blocking (a FIFO
// swapped in since the directory read must not hang us) and accepts only a regular file: the
// descriptor (its stat in `opened` when asked), or -1 with the errno in `err`.
int OpenRegularAt(int dirFd, const std::string& name, int flags, mode_t mode, int& err,
                  struct stat* opened = nullptr);
// A rename that never replaces an existing entry (`from` and `to` relative to the directory
// descriptors, or AT_FDCWD): 0 or the errno, EEXIST for a name that is taken. Every rename that
// must not replace (DOS rename, move) goes through it.
int RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to);

}  // namespace pl
