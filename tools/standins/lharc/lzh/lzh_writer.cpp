// Writing an archive: the plan of what goes out (copied members, new members), then one pass that
// writes it into a file of its own; a failure on the way removes that file again.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "lzh/lzh_input.h"

namespace pl::lzh {
namespace {

bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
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
    buffer_.clear();
    return {};
  }

  std::filesystem::path path_;
  int fd_ = -1;
  std::vector<uint8_t> buffer_;
};

// The whole of a file to be stored.
std::string ReadSource(const std::filesystem::path& path, std::vector<uint8_t>& data) {
  std::string error;
  auto in = OpenInput(path, error);
  if (!in) return error;
  if (in->Size() > static_cast<int64_t>(UINT32_MAX)) return path.string() + ": too large for an LZH member";
  data.resize(static_cast<size_t>(in->Size()));
  if (!ReadExact(*in, 0, data.data(), data.size())) return SystemError(path, "cannot read");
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
  std::vector<bool> matched(change.remove.size(), false);
  if (listing) {
    for (size_t i = 0; i < listing->members.size(); ++i) {
      const MemberInfo& m = listing->members[i];
      auto gone = std::find(change.remove.begin(), change.remove.end(), m.name);
      if (gone != change.remove.end()) {
        matched[static_cast<size_t>(gone - change.remove.begin())] = true;
        continue;
      }
      slots.push_back({m.name, m.DateTime(), static_cast<int>(i), -1});
    }
  }
  for (size_t r = 0; r < change.remove.size(); ++r) {
    if (matched[r]) result.removed.push_back(change.remove[r]);
  }

  result.added.resize(change.add.size());
  for (size_t a = 0; a < change.add.size(); ++a) {
    const NewMember& n = change.add[a];
    auto same = std::find_if(slots.begin(), slots.end(),
                             [&](const Slot& s) { return SameName(s.name, n.storedName); });
    Outcome& outcome = result.added[a].outcome;
    if (same == slots.end()) {
      if (change.mode == AddMode::Freshen) {
        outcome = Outcome::NotInArchive;
        continue;
      }
      outcome = Outcome::Added;
      slots.push_back({n.storedName, n.DateTime(), -1, static_cast<int>(a)});
      continue;
    }
    if (change.mode != AddMode::Add && n.DateTime() <= same->dateTime) {
      outcome = Outcome::NotNewer;
      continue;
    }
    if (same->added >= 0) {
      // A new member of the same name came earlier in the list: this one goes in its place.
      NewMemberResult& earlier = result.added[static_cast<size_t>(same->added)];
      outcome = earlier.outcome;
      earlier = NewMemberResult();
      earlier.outcome = Outcome::Superseded;
    } else {
      outcome = Outcome::Replaced;
    }
    *same = {n.storedName, n.DateTime(), -1, static_cast<int>(a)};
    // Any further namesakes (an archive may hold several) go with the one replaced.
    slots.erase(std::remove_if(std::next(same), slots.end(),
                               [&](const Slot& s) { return SameName(s.name, n.storedName); }),
                slots.end());
  }
  return slots;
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
      const NewMember& n = change.add[static_cast<size_t>(slot.added)];
      std::vector<uint8_t> data;
      result.error = ReadSource(n.source, data);
      if (result.ok()) {
        CodingProgress coding;
        if (change.progress.report) {
          coding.step = change.progress.step;
          coding.report = [&change, &slot](uint64_t done, uint64_t total) {
            change.progress.report(static_cast<size_t>(slot.added), done, total);
          };
        }
        const std::vector<uint8_t> member = EncodeMember(n, data, change.storeOnly, &coding);
        NewMemberResult& r = result.added[static_cast<size_t>(slot.added)];
        r.method.assign(reinterpret_cast<const char*>(member.data() + 2), 5);
        r.packed = static_cast<uint32_t>(member.size() - 2 - member[0]);
        r.original = static_cast<uint32_t>(data.size());
        result.error = out.Write(member);
      }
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
                          bool storeOnly, const AddProgress& progress) {
  Change change;
  change.add = members;
  change.storeOnly = storeOnly;
  change.progress = progress;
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
