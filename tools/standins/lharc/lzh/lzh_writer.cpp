// Writing an archive: the plan of what goes out (copied members, new members), then one pass that
// writes it into a file of its own; a failure on the way removes that file again. A new member's
// file passes through in chunks: its header goes out first and is filled in when its data is done.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_map>

#include "formats/checksums.h"
#include "lzh/lzh_input.h"

namespace pl::lzh {
namespace {

// Names are the same when they are equal but for the case of ASCII letters: the same once folded.
std::string Folded(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// The new file, written through a buffer; created only if it does not exist.
class Output {
 public:
  explicit Output(const std::filesystem::path& path) : path_(path) {}
  ~Output() {
    if (fd_ >= 0) Abandon();
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::string Create() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd_ < 0 ? SystemError(path_, "cannot create") : std::string();
  }
  std::string Write(std::span<const uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return buffer_.size() >= kBufferSize ? Drain() : std::string();
  }
  // Where the next byte goes.
  uint64_t Offset() const { return written_ + buffer_.size(); }
  // Writes `bytes` again at `at`, over what was written there.
  std::string Patch(uint64_t at, std::span<const uint8_t> bytes) {
    const size_t onDisk = at < written_ ? static_cast<size_t>(std::min<uint64_t>(bytes.size(), written_ - at)) : 0;
    for (size_t done = 0; done < onDisk;) {
      const ssize_t n = ::pwrite(fd_, bytes.data() + done, onDisk - done, static_cast<off_t>(at + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = ENOSPC;
        return SystemError(path_, "cannot write");
      }
      done += static_cast<size_t>(n);
    }
    if (onDisk < bytes.size())
      std::copy(bytes.begin() + static_cast<ptrdiff_t>(onDisk), bytes.end(),
                buffer_.begin() + static_cast<ptrdiff_t>(at + onDisk - written_));
    return {};
  }
  // Drops everything from `at` on: the next byte goes there.
  std::string Rewind(uint64_t at) {
    if (at >= written_) {
      buffer_.resize(static_cast<size_t>(at - written_));
      return {};
    }
    buffer_.clear();
    if (::ftruncate(fd_, static_cast<off_t>(at)) != 0 || ::lseek(fd_, static_cast<off_t>(at), SEEK_SET) < 0)
      return SystemError(path_, "cannot write");
    written_ = at;
    return {};
  }
  // Everything written, on the disk, and closed.
  std::string Finish() {
    if (std::string e = Drain(); !e.empty()) return e;
    if (::fsync(fd_) != 0) return SystemError(path_, "cannot write");
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      const std::string e = SystemError(path_, "cannot write");
      ::unlink(path_.c_str());
      return e;
    }
    return {};
  }
  // Closes and removes the unfinished file.
  void Abandon() {
    ::close(fd_);
    fd_ = -1;
    ::unlink(path_.c_str());
  }

 private:
  static constexpr size_t kBufferSize = 64 * 1024;

  std::string Drain() {
    size_t done = 0;
    while (done < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = ENOSPC;
        return SystemError(path_, "cannot write");
      }
      done += static_cast<size_t>(n);
    }
    written_ += buffer_.size();
    buffer_.clear();
    return {};
  }

  std::filesystem::path path_;
  int fd_ = -1;
  uint64_t written_ = 0;  // bytes in the file before those of `buffer_`
  std::vector<uint8_t> buffer_;
};

// A new member's file read from its start to its end, its CRC summed on the way; an error when it
// cannot be read or its size is not the one it had when it was opened.
class SourceRead {
 public:
  SourceRead(ByteSource& in, const std::filesystem::path& path, uint32_t size) : in_(in), path_(path), size_(size) {}
  uint16_t Crc() const { return crc_; }
  const std::string& Error() const { return error_; }
  // Back to the start, for a second reading.
  void Again() {
    done_ = 0;
    crc_ = 0;
  }
  // Up to `count` bytes more; 0 at the end; nothing, and Error() set, on a failure.
  std::optional<size_t> Pull(uint8_t* to, size_t count) {
    const int64_t got = in_.ReadAt(static_cast<int64_t>(done_), to, count);
    if (got < 0) {
      error_ = SystemError(path_, "cannot read");
      return std::nullopt;
    }
    if (done_ + static_cast<uint64_t>(got) > size_ || (got == 0 && done_ < size_)) {
      error_ = path_.string() + ": changed while it was being stored (" + std::to_string(size_) +
               " bytes when it was opened)";
      return std::nullopt;
    }
    crc_ = Crc16({to, static_cast<size_t>(got)}, crc_);
    done_ += static_cast<uint64_t>(got);
    return static_cast<size_t>(got);
  }

 private:
  ByteSource& in_;
  const std::filesystem::path& path_;
  uint64_t size_;
  uint64_t done_ = 0;
  uint16_t crc_ = 0;
  std::string error_;
};

// The file as it is, a chunk at a time, to `out`; `progress` (when given) hears 0, every step and
// the end.
std::string CopyStored(SourceRead& source, uint32_t size, size_t chunk, Output& out, const CodingProgress* progress) {
  const bool reports = progress && progress->report;
  const uint64_t step = reports ? std::max<uint64_t>(progress->step, 1) : 0;
  if (reports) progress->report(0, size);
  std::vector<uint8_t> block(std::max<size_t>(1, std::min<size_t>(chunk, size)));
  uint64_t done = 0;
  uint64_t next = step;
  for (;;) {
    const std::optional<size_t> got = source.Pull(block.data(), block.size());
    if (!got) return source.Error();
    if (*got == 0) break;
    if (std::string e = out.Write({block.data(), *got}); !e.empty()) return e;
    done += *got;
    if (reports && done >= next && done < size) {
      progress->report(done, size);
      next = done + step;
    }
  }
  if (reports) progress->report(size, size);
  return {};
}

// One new member at the end of `out`: the header with what is known at the start, the data, then
// the header again with the method, the sizes and the CRC. The data is the file -lh5- coded as it
// is read, or, when that is not smaller (or `storeOnly`), the file as it is.
std::string StoreMember(const NewMember& n, bool storeOnly, size_t chunk, const CodingProgress& coding, Output& out,
                        NewMemberResult& result) {
  std::string error;
  auto in = OpenInput(n.source, error);
  if (!in) return error;
  if (in->Size() > static_cast<int64_t>(UINT32_MAX)) return n.source.string() + ": too large for an LZH member";
  const auto size = static_cast<uint32_t>(in->Size());
  const uint64_t headerAt = out.Offset();
  if (error = out.Write(Level0Header(n, "-lh5-", 0, size, 0)); !error.empty()) return error;
  const uint64_t dataAt = out.Offset();
  SourceRead source(*in, n.source, size);
  const char* method = "-lh0-";
  uint64_t packed = 0;
  if (!storeOnly && size != 0) {
    const PullBytes pull = [&source](uint8_t* to, size_t count) { return source.Pull(to, count); };
    const PushBytes push = [&](std::span<const uint8_t> bytes) {
      packed += bytes.size();
      error = out.Write(bytes);
      return error.empty();
    };
    if (!CompressLh5(pull, push, size, &coding, chunk)) return source.Error().empty() ? error : source.Error();
    if (packed < size) method = "-lh5-";
  }
  if (method[3] == '0') {
    // Stored as it is: the file read again over what was coded, the same bytes as the first time.
    const bool again = !storeOnly && size != 0;
    const uint16_t firstCrc = source.Crc();
    if (error = out.Rewind(dataAt); !error.empty()) return error;
    source.Again();
    if (error = CopyStored(source, size, chunk, out, again ? nullptr : &coding); !error.empty()) return error;
    if (again && source.Crc() != firstCrc)
      return n.source.string() + ": changed while it was being stored (its bytes differ when read again)";
    packed = size;
  }
  if (error = out.Patch(headerAt, Level0Header(n, method, static_cast<uint32_t>(packed), size, source.Crc()));
      !error.empty())
    return error;
  result.method = method;
  result.packed = static_cast<uint32_t>(packed);
  result.original = size;
  return {};
}

// One member of the output: a member of the input (copied) or a new one.
struct Slot {
  std::string name;
  uint32_t dateTime = 0;
  int member = -1;  // index into the input's listing
  int added = -1;   // index into the new members
};

std::vector<Slot> Plan(const Listing* listing, const Change& change, WriteResult& result) {
  std::vector<Slot> slots;
  // The slots of each folded name, in order; slots left out are marked and go at the end.
  std::unordered_map<std::string, std::vector<size_t>> byName;
  std::vector<bool> gone;
  std::vector<bool> matched(change.remove.size(), false);
  std::unordered_map<std::string, size_t> removed;  // each name to remove, at its first place
  for (size_t r = change.remove.size(); r-- > 0;) removed[change.remove[r]] = r;
  if (listing) {
    for (size_t i = 0; i < listing->members.size(); ++i) {
      const MemberInfo& m = listing->members[i];
      if (auto out = removed.find(m.name); out != removed.end()) {
        matched[out->second] = true;
        continue;
      }
      byName[Folded(m.name)].push_back(slots.size());
      slots.push_back({m.name, m.DateTime(), static_cast<int>(i), -1});
    }
  }
  for (size_t r = 0; r < change.remove.size(); ++r) {
    if (matched[r]) result.removed.push_back(change.remove[r]);
  }
  gone.assign(slots.size(), false);

  result.added.resize(change.add.size());
  for (size_t a = 0; a < change.add.size(); ++a) {
    const NewMember& n = change.add[a];
    std::vector<size_t>& same = byName[Folded(n.storedName)];
    Outcome& outcome = result.added[a].outcome;
    if (same.empty()) {
      if (change.mode == AddMode::Freshen) {
        outcome = Outcome::NotInArchive;
        continue;
      }
      outcome = Outcome::Added;
      same.push_back(slots.size());
      slots.push_back({n.storedName, n.DateTime(), -1, static_cast<int>(a)});
      gone.push_back(false);
      continue;
    }
    Slot& first = slots[same.front()];
    if (change.mode != AddMode::Add && n.DateTime() <= first.dateTime) {
      outcome = Outcome::NotNewer;
      continue;
    }
    if (first.added >= 0) {
      // A new member of the same name came earlier in the list: this one goes in its place.
      NewMemberResult& earlier = result.added[static_cast<size_t>(first.added)];
      outcome = earlier.outcome;
      earlier = NewMemberResult();
      earlier.outcome = Outcome::Superseded;
      earlier.supersededBy = a;
    } else {
      outcome = Outcome::Replaced;
    }
    first = {n.storedName, n.DateTime(), -1, static_cast<int>(a)};
    // Any further namesakes (an archive may hold several) go with the one replaced.
    for (size_t k = 1; k < same.size(); ++k) gone[same[k]] = true;
    same.resize(1);
  }
  std::vector<Slot> kept;
  kept.reserve(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!gone[i]) kept.push_back(std::move(slots[i]));
  }
  return kept;
}

// The input's bytes from `from` to `to` as they are; `what` names them when they cannot be read.
std::string CopyBytes(ByteSource& in, int64_t from, int64_t to, Output& out, const std::string& what) {
  std::vector<uint8_t> block(64 * 1024);
  for (int64_t pos = from; pos < to;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block.size()), to - pos));
    if (!ReadExact(in, pos, block.data(), n)) return what + ": cannot read the archive";
    if (std::string e = out.Write({block.data(), n}); !e.empty()) return e;
    pos += static_cast<int64_t>(n);
  }
  return {};
}

WriteResult Write(ByteSource* in, const Listing* listing, const std::filesystem::path& output,
                  const Change& change, int64_t start = 0) {
  WriteResult result;
  for (const NewMember& n : change.add) {
    if (std::string problem = StoredNameProblem(n.storedName); !problem.empty()) {
      result.error = n.storedName + ": " + problem;
      return result;
    }
  }
  const std::vector<Slot> slots = Plan(listing, change, result);
  Output out(output);
  result.error = out.Create();
  if (!result.ok()) return result;
  // A self-extracting program before the archive goes out as it came.
  if (in && start > 0) result.error = CopyBytes(*in, 0, start, out, "the program before the archive");
  if (!result.ok()) return result;
  for (const Slot& slot : slots) {
    if (slot.member >= 0) {
      const MemberInfo& m = listing->members[static_cast<size_t>(slot.member)];
      result.error = CopyBytes(*in, m.headerOffset, m.endOffset, out, m.name);
    } else {
      CodingProgress coding;
      if (change.progress.report) {
        coding.step = change.progress.step;
        coding.report = [&change, &slot](uint64_t done, uint64_t total) {
          change.progress.report(static_cast<size_t>(slot.added), done, total);
        };
      }
      result.error = StoreMember(change.add[static_cast<size_t>(slot.added)], change.storeOnly, change.chunk, coding,
                                 out, result.added[static_cast<size_t>(slot.added)]);
    }
    if (!result.ok()) return result;  // `out` removes the file
  }
  const uint8_t end = 0;
  result.error = out.Write({&end, 1});
  if (result.ok()) result.error = out.Finish();
  if (!result.ok()) return result;
  result.members = static_cast<int>(slots.size());
  return result;
}

}  // namespace

WriteResult CreateArchive(const std::filesystem::path& output, const std::vector<NewMember>& members,
                          bool storeOnly, const AddProgress& progress, size_t chunk) {
  Change change;
  change.add = members;
  change.storeOnly = storeOnly;
  change.progress = progress;
  change.chunk = chunk;
  return Write(nullptr, nullptr, output, change);
}

WriteResult RewriteArchive(const std::filesystem::path& input, const std::filesystem::path& output,
                           const Change& change, int64_t start) {
  WriteResult result;
  auto in = OpenInput(input, result.error);
  if (!in) return result;
  const Listing listing = ListInput(*in, start);
  if (!listing.ok()) {
    result.error = input.string() + ": " + listing.error;
    return result;
  }
  return Write(in.get(), &listing, output, change, start);
}

}  // namespace pl::lzh
