/*
 * Serves reads at an offset from memory or through one block of read-ahead, cutting them at the
 * end of the data. ReadExact turns a short read into a failure.
 */
#include "formats/byte_source.h"

#include <algorithm>
#include <cstring>

namespace pl {

bool ReadExact(ByteSource& source, int64_t offset, uint8_t* buffer, size_t count) {
  // Subtracting avoids overflow in offset + count: at offset 90 of 100 bytes, a count of 20 fails
  // as 10 < 20.
  if (offset < 0 || offset > source.Size() || static_cast<uint64_t>(source.Size() - offset) < count)
    return false;
  return source.ReadAt(offset, buffer, count) == static_cast<int64_t>(count);
}

int64_t MemorySource::ReadAt(int64_t offset, uint8_t* buffer, size_t count) {
  if (offset < 0) return -1;
  if (offset >= Size()) return 0;
  size_t n = std::min(count, bytes_.size() - static_cast<size_t>(offset));
  if (n) std::memcpy(buffer, bytes_.data() + offset, n);
  return static_cast<int64_t>(n);
}

int64_t BufferedSource::ReadAt(int64_t offset, uint8_t* buffer, size_t count) {
  if (offset < 0) return -1;
  if (offset >= size_) return 0;
  count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), size_ - offset));
  // Large reads (a whole central directory) go straight through.
  if (count >= blockSize_) return raw_.ReadAt(offset, buffer, count);
  int64_t blockEnd = blockStart_ + static_cast<int64_t>(block_.size());
  // Refills from the requested offset unless the block holds the whole range: with bytes 0 to
  // 65535 held, 30 bytes at 65530 reload from 65530.
  if (blockStart_ < 0 || offset < blockStart_ || offset + static_cast<int64_t>(count) > blockEnd) {
    block_.resize(static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(blockSize_), size_ - offset)));
    int64_t got = raw_.ReadAt(offset, block_.data(), block_.size());
    if (got < 0) {
      // The failed read may have overwritten the block, so it must not serve later reads.
      blockStart_ = -1;
      block_.clear();
      return -1;
    }
    block_.resize(static_cast<size_t>(got));
    blockStart_ = offset;
    blockEnd = offset + got;
  }
  size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), blockEnd - offset));
  if (n) std::memcpy(buffer, block_.data() + (offset - blockStart_), n);
  return static_cast<int64_t>(n);
}

}  // namespace pl
