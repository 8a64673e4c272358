// A Dos that serves files from memory and records how they were opened and closed: enough for the
// readers' adapter over Dos handles. Every other call fails with "access denied".
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace pl::test {

// A handle is an index into handles_, which Open, Read, Seek and FileSize share. Each successful
// Open adds an entry with its own position, so two handles on one path move independently. Entries
// are not removed, so numbers are not reused and a handle still works after Close.
class MemoryDos : public Dos {
 public:
  // Keys must equal the path given to Open character for character, case included. Open handles
  // point at these vectors: adding other files leaves them valid, but erasing an opened one would
  // leave its handle dangling.
  std::map<std::string, std::vector<uint8_t>> files;
  uint16_t version = 0x0616;
  // Logged before the lookup, so attempts on missing files are listed too.
  std::vector<std::pair<std::string, int>> opens;  // path and mode of each Open
  int closes = 0;
  // Successful reads over all handles, including those that return 0 bytes at the end of a file.
  int reads = 0;
  // With 2, the first two reads succeed and the third fails; as a failed read is not counted,
  // later ones fail as well until a test changes this field.
  int failReadsAfter = -1;  // a read error from this read on (-1: never)

  // The mode is recorded but not enforced. On a missing path the handle argument is left as it
  // was.
  int Open(std::string_view path, int mode, FileHandle& handle) override {
    opens.emplace_back(std::string(path), mode);
    auto it = files.find(std::string(path));
    if (it == files.end()) return doserr::kFileNotFound;
    handles_.push_back({&it->second, 0});
    handle = static_cast<FileHandle>(handles_.size() - 1);
    return doserr::kOk;
  }
  int Read(FileHandle handle, void* buffer, size_t count, size_t& got) override {
    // Returns before got or the position is touched, so a caller must not use got after this
    // error.
    if (failReadsAfter >= 0 && reads >= failReadsAfter) return 30;  // read fault
    ++reads;
    // A handle that Open did not give out makes at() throw std::out_of_range, which stops the test
    // instead of reading stray memory.
    Handle& h = handles_.at(static_cast<size_t>(handle));
    size_t size = h.bytes->size();
    // The end test comes first because Seek may leave the position past the end, where the
    // unsigned subtraction would wrap. With 10 bytes, position 8 and count 4, got is 2; the next
    // read gets 0 and still returns kOk.
    got = h.position >= static_cast<int64_t>(size) ? 0
                                                   : std::min(count, size - static_cast<size_t>(h.position));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (got) std::memcpy(buffer, h.bytes->data() + h.position, got);
    h.position += static_cast<int64_t>(got);
    return doserr::kOk;
  }
  int Seek(FileHandle handle, int64_t offset, SeekFrom from, int64_t& position) override {
    Handle& h = handles_.at(static_cast<size_t>(handle));
    // The offset is signed and added to this base: -4 from the end of a 10-byte file gives
    // position 6.
    int64_t base = from == SeekFrom::Start     ? 0
                   : from == SeekFrom::Current ? h.position
                                               : static_cast<int64_t>(h.bytes->size());
    // A target before the start is refused with both the handle's position and the output
    // unchanged; one past the end is accepted.
    if (base + offset < 0) return doserr::kAccessDenied;
    position = h.position = base + offset;
    return doserr::kOk;
  }
  // Taken from the vector at each call, without moving the read position.
  int FileSize(FileHandle handle, int64_t& size) override {
    size = static_cast<int64_t>(handles_.at(static_cast<size_t>(handle)).bytes->size());
    return doserr::kOk;
  }
  // Only counts: the handle is neither checked nor released, so closing one twice adds two.
  int Close(FileHandle) override {
    ++closes;
    return doserr::kOk;
  }
  uint16_t Version() override { return version; }

  int CurrentDrive() override { return 2; }
  bool SetCurrentDrive(int) override { return false; }
  bool DriveExists(int) override { return false; }
  int GetCurrentDir(int, std::string&) override { return doserr::kAccessDenied; }
  int ChangeDir(std::string_view) override { return doserr::kAccessDenied; }
  int MakeDir(std::string_view) override { return doserr::kAccessDenied; }
  int RemoveDir(std::string_view) override { return doserr::kAccessDenied; }
  int64_t DiskFree(int) override { return -1; }
  int64_t DiskFreeAt(std::string_view) override { return -1; }
  // Searches report that no files are left, not an error of access, so entries in files can be
  // opened by path but not found by a search.
  int FindFirst(std::string_view, uint8_t, SearchRec&) override { return doserr::kNoMoreFiles; }
  int FindNext(SearchRec&) override { return doserr::kNoMoreFiles; }
  int Rename(std::string_view, std::string_view) override { return doserr::kAccessDenied; }
  int Erase(std::string_view) override { return doserr::kAccessDenied; }
  int GetAttr(std::string_view, uint8_t&) override { return doserr::kAccessDenied; }
  int SetAttr(std::string_view, uint8_t) override { return doserr::kAccessDenied; }
  bool SameFile(std::string_view, std::string_view) override { return false; }
  int Create(std::string_view, const CreateOptions&, FileHandle&) override { return doserr::kAccessDenied; }
  int Write(FileHandle, const void*, size_t, size_t&) override { return doserr::kAccessDenied; }
  int GetFileTime(FileHandle, uint16_t&, uint16_t&) override { return doserr::kAccessDenied; }
  int SetFileTime(FileHandle, uint16_t, uint16_t) override { return doserr::kAccessDenied; }
  int ReplaceFile(std::string_view, std::string_view, bool) override { return doserr::kAccessDenied; }
  int OpenDirectory(std::string_view, DirHandle&) override { return doserr::kAccessDenied; }
  void CloseDirectory(DirHandle) override {}
  bool SameDirectory(DirHandle, DirHandle) override { return false; }
  int TargetOf(DirHandle, std::string_view, DirHandle, TargetInfo&) override { return doserr::kAccessDenied; }
  int CopyFileTo(DirHandle, std::string_view, DirHandle, const CopyRequest&) override {
    return doserr::kAccessDenied;
  }
  int MoveFileTo(DirHandle, std::string_view, DirHandle, const CopyRequest&) override {
    return doserr::kAccessDenied;
  }
  int EraseIn(DirHandle, std::string_view) override { return doserr::kAccessDenied; }
  int OpenProgramFile(FileHandle&) override { return doserr::kFileNotFound; }
  uint8_t TakeCriticalError() override { return 0; }
  std::string GetEnv(std::string_view) override { return {}; }
  // Fixed names only: opening the program's path through Open fails unless a test adds it to
  // files.
  std::string ProgramDirectory() override { return "C:\\BIN"; }
  std::string ProgramFile() override { return "C:\\BIN\\PL44.EXE"; }
  std::optional<std::string> FindOnPath(std::string_view) override { return std::nullopt; }
  std::optional<std::string> HostPath(std::string_view) override { return std::nullopt; }
  std::optional<std::string> DosPathOfHost(std::string_view) override { return std::nullopt; }
  bool StartDirectoryShortened() override { return false; }

 private:
  // The bytes belong to the files map, not to the handle. The position can exceed the size but not
  // fall below zero, since Seek refuses that and Read only moves forward.
  struct Handle {
    std::vector<uint8_t>* bytes;
    int64_t position;
  };
  std::vector<Handle> handles_;
};

}  // namespace pl::test
