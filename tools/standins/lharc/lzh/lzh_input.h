// The bytes of an archive being read, from a file or from memory (inside the LZH writer only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "lzh/lzh_writer.h"

namespace pl::lzh {

class ArchiveInput {
 public:
  virtual ~ArchiveInput() = default;
  virtual int64_t Size() const = 0;
  // Exactly `count` bytes at `offset`; false when they are not all there or the read fails.
  virtual bool Read(int64_t offset, uint8_t* buffer, size_t count) = 0;
};

class MemoryInput : public ArchiveInput {
 public:
  explicit MemoryInput(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  bool Read(int64_t offset, uint8_t* buffer, size_t count) override;

 private:
  std::span<const uint8_t> bytes_;
};

class FileInput : public ArchiveInput {
 public:
  // Nothing, and `error` set, when the file cannot be opened as a regular file.
  static std::unique_ptr<FileInput> Open(const std::filesystem::path& path, std::string& error);
  ~FileInput() override;
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;
  int64_t Size() const override { return size_; }
  bool Read(int64_t offset, uint8_t* buffer, size_t count) override;

 private:
  FileInput(int fd, int64_t size) : fd_(fd), size_(size) {}
  int fd_;
  int64_t size_;
};

// Every header of the archive that begins at `start`, checked as ListArchive says.
Listing ListInput(ArchiveInput& input, int64_t start = 0);
Extracted ExtractFrom(ArchiveInput& input, const MemberInfo& member);

// "the file: the reason" for a failed system call on `path` (errno).
std::string SystemError(const std::filesystem::path& path, const char* what);

}  // namespace pl::lzh
