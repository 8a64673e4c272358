// The bytes of one archive file as the directory readers see them: reads at an offset, bounded by
// the size noted when the file was opened. The walks work on this, so that they run the same over a
// file opened through Dos, a buffer in a test or a fuzzer's input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace pl {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The file's size in bytes, as noted at opening.
  virtual int64_t Size() const = 0;
  // Reads up to `count` bytes at `offset` into `buffer`; returns the number read (fewer only at the
  // end of the file), or -1 on a read error.
  virtual int64_t ReadAt(int64_t offset, uint8_t* buffer, size_t count) = 0;
};

// Reads exactly `count` bytes at `offset`: false when they do not all lie inside the file or the
// read fails. Every header read of the walks goes through this.
bool ReadExact(ByteSource& source, int64_t offset, uint8_t* buffer, size_t count);

// A source over bytes in memory (tests, the fuzz targets, the benchmarks).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Keeps the bytes itself (a source made from a temporary).
  explicit MemorySource(std::vector<uint8_t>&& owned) : owned_(std::move(owned)), bytes_(owned_) {}
  MemorySource(const MemorySource&) = delete;
  MemorySource& operator=(const MemorySource&) = delete;
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  int64_t ReadAt(int64_t offset, uint8_t* buffer, size_t count) override;

 private:
  std::vector<uint8_t> owned_;
  std::span<const uint8_t> bytes_;
};

// Read-ahead over another source: a walk over many small members reads its headers from one block
// of the file instead of asking the file system for every 30 bytes.
class BufferedSource : public ByteSource {
 public:
  static constexpr size_t kBlockSize = 64 * 1024;
  // `blockSize`: smaller for a look at the first bytes only.
  explicit BufferedSource(ByteSource& raw, size_t blockSize = kBlockSize)
      : raw_(raw), size_(raw.Size()), blockSize_(blockSize) {}
  int64_t Size() const override { return size_; }
  int64_t ReadAt(int64_t offset, uint8_t* buffer, size_t count) override;

 private:
  ByteSource& raw_;
  int64_t size_;
  size_t blockSize_;
  std::vector<uint8_t> block_;
  int64_t blockStart_ = -1;
};

}  // namespace pl
