// The files a PKZIP command puts into its archive, found as the file windows list them (DOS names,
// an alias for a long host name), and the names they are stored under: the host name, long names,
// blanks and a leading dot kept, or with -p the host path below the directory named.
#include <sys/stat.h>

#include <map>
#include <set>
#include <utility>

#include "platform/dos/dos_time.h"
#include "platform/dos/wildcard.h"
#include "platform/text.h"
#include "standins/pkzip/pkzip.h"

namespace pl::standin::pkzip {
namespace {

constexpr std::string_view kHidden = " is a hidden or system file; -whs includes those.";
constexpr std::string_view kNoFile = "no file matches ";
constexpr std::string_view kNoFiles = "no files were found to put into ";
constexpr std::string_view kTwoFiles = "two files would be stored as ";
constexpr std::string_view kKeepPaths = "; -p keeps their paths";

class SourceSearch {
 public:
  SourceSearch(Call& call, const ZipCommand& cmd, const ArchiveFile& archive)
      : call_(call), cmd_(cmd), archive_(archive), search_(call) {
    struct stat st;
    if (stat(archive.hostPath.c_str(), &st) == 0) archiveId_ = {st.st_dev, st.st_ino};
  }

  // Quiet: nothing is said; a line that would be said ends the search as failed.
  void SetQuiet() { quiet_ = true; }
  FileSearch& Files() { return search_; }

  // Adds the files one name or pattern of the command stands for; false when it stands for none.
  bool AddOperand(const std::string& operand) {
    std::string clean = CleanDosPath(operand);
    // A directory named stands for the files in it.
    if (!HasWildcards(DosFileName(clean)) && search_.IsDirectory(clean))
      clean += clean.ends_with('\\') || clean.ends_with(':') ? "*.*" : "\\*.*";
    std::string dir(DosDirectoryPart(clean));
    std::string pattern(DosFileName(clean));
    // A relative path is stored as given with -p; a path from a drive or a root is not.
    storedPrefix_.clear();
    if (dir.find(':') == std::string::npos && !dir.starts_with('\\')) storedPrefix_ = dir;
    matched_ = 0;
    visited_.clear();
    // A file named is that file (a tagged one, in a run of its own); -r searches below for patterns.
    recurse_ = cmd_.recurse && HasWildcards(pattern);
    Walk(dir, pattern, "");
    if (matched_ > 0 || failed_) return matched_ > 0;
    if (quiet_)
      failed_ = true;
    else if (!cmd_.hiddenToo && !search_.Find(clean, true).empty())
      Say(call_, clean + std::string(kHidden));
    else
      Say(call_, std::string(kNoFile) + clean + ".");
    return false;
  }

  // The files the names stand for, looked at ahead all together.
  void LookAhead(const std::vector<std::string>& operands) { search_.LookAhead(operands); }
  const ZipCommand& Command() const { return cmd_; }
  const ArchiveFile& Archive() const { return archive_; }

  std::vector<ZipSource> Take() { return std::move(sources_); }
  bool failed() const { return failed_; }

 private:
  // The files matching `pattern` in `dir` and, recursing, in the directories below it; `below` is
  // the path from the directory named to `dir`.
  void Walk(const std::string& dir, const std::string& pattern, const std::string& below) {
    // Only a descent can come back to a directory.
    if (failed_ || (recurse_ && !FirstVisit(dir))) return;
    for (const FoundFile& f : search_.Find(dir + pattern, cmd_.hiddenToo)) {
      ++matched_;
      Add(f, below);
      if (failed_) return;
    }
    if (!recurse_) return;
    uint8_t mask = attr::kDirectory | (cmd_.hiddenToo ? attr::kHidden | attr::kSystem : 0);
    std::vector<std::string> subdirs;
    SearchRec rec;
    for (int rc = call_.dos().FindFirst(dir + "*.*", mask, rec); rc == 0; rc = call_.dos().FindNext(rec))
      if ((rec.attr & attr::kDirectory) && rec.name != "." && rec.name != "..") subdirs.push_back(rec.name);
    for (const auto& sub : subdirs) Walk(dir + sub + "\\", pattern, below + sub + "\\");
  }

  // A directory reached twice (through a link) is searched once: no endless descent.
  bool FirstVisit(const std::string& dir) {
    auto host = HostPathOf(call_, dir.empty() ? "." : dir);
    struct stat st;
    if (!host || stat(host->c_str(), &st) != 0) return true;
    return visited_.insert({st.st_dev, st.st_ino}).second;
  }

  // The name a file is stored under: its host name (the long name, a leading dot kept), with -p
  // after the host names of the directories from the one named down to its own.
  std::string StoredName(const FoundFile& f, const std::string& below) const {
    if (!cmd_.paths) {
      const size_t slash = f.hostPath.rfind('/');
      if (slash + 1 < f.hostPath.size()) return f.hostPath.substr(slash + 1);
    }
    std::vector<std::string> host = SplitAt(f.hostPath, "/");
    if (host.empty()) return f.dosName;
    if (!cmd_.paths) return host.back();
    const std::vector<std::string> dosDirs = SplitAt(storedPrefix_ + below, "\\");
    bool plain = dosDirs.size() < host.size();
    for (const auto& d : dosDirs) plain = plain && d != "." && d != "..";
    // A path through "." or "..": the directories as given.
    if (!plain) {
      std::string out = storedPrefix_ + below + host.back();
      for (char& c : out)
        if (c == '\\') c = '/';
      return out;
    }
    std::string out;
    for (size_t k = host.size() - 1 - dosDirs.size(); k < host.size(); ++k) out += (out.empty() ? "" : "/") + host[k];
    return out;
  }

  void Add(const FoundFile& f, const std::string& below) {
    const std::string stored = StoredName(f, below);
    std::string shown = stored;
    for (char& c : shown)
      if (c == '/') c = '\\';
    // An archive is never added to itself, and a file named twice is added once.
    if (archiveId_ && *archiveId_ == std::pair{f.dev, f.ino}) return;
    if (!files_.insert({f.dev, f.ino}).second) return;
    if (cmd_.sinceDate && f.date < *cmd_.sinceDate) return;
    if (auto twin = storedAt_.find(stored); twin != storedAt_.end()) {
      const ZipSource& s = sources_[twin->second];
      if (!quiet_)
        Fail(call_, std::string(kTwoFiles) + stored + " (" + s.dosPath + " and " + f.dosPath + ")" +
                        (cmd_.paths ? "" : std::string(kKeepPaths)));
      failed_ = true;
      return;
    }
    storedAt_.emplace(stored, sources_.size());
    SourceFile file{f.hostPath, shown, f.dev, f.ino, static_cast<off_t>(f.size), f.mtime};
    sources_.push_back({stored, std::move(file), f.dosPath});
  }

  Call& call_;
  const ZipCommand& cmd_;
  const ArchiveFile& archive_;
  FileSearch search_;
  std::optional<std::pair<dev_t, ino_t>> archiveId_;
  std::vector<ZipSource> sources_;
  std::map<std::string, size_t> storedAt_;  // the source stored under each name
  std::set<std::pair<dev_t, ino_t>> files_, visited_;
  std::string storedPrefix_;  // with -p, the relative directory the current name was given in
  bool recurse_ = false;
  size_t matched_ = 0;  // files the current name or pattern matched, whether added or not
  bool failed_ = false;
  bool quiet_ = false;
};

}  // namespace

struct SourceCollection::Search {
  Search(Call& call, const ZipCommand& cmd, const ArchiveFile& archive) : search(call, cmd, archive) {}
  SourceSearch search;
};

SourceCollection::SourceCollection(Call& call, const ZipCommand& cmd, const ArchiveFile& archive)
    : search_(std::make_unique<Search>(call, cmd, archive)) {}
SourceCollection::~SourceCollection() = default;

std::optional<std::vector<ZipSource>> SourceCollection::Listed(const std::vector<std::string>& names) {
  const ZipCommand& cmd = search_->search.Command();
  if (cmd.op != ZipOp::Add || cmd.recurse || cmd.paths || cmd.sinceDate) return std::nullopt;
  std::vector<FileSearch::Listed> listed;
  if (!search_->search.Files().ListedFiles(names, cmd.hiddenToo, listed)) return std::nullopt;
  std::vector<ZipSource> out;
  std::set<std::string> stored;
  for (const auto& f : listed) {
    // The archive itself, or two names of one file: the files must be looked at first.
    if (f.hostPath == search_->search.Archive().hostPath || !stored.insert(f.hostName).second) return std::nullopt;
    ZipSource s;
    s.stored = f.hostName;
    s.file.hostPath = f.hostPath;
    s.file.dosName = f.hostName;
    s.dosPath = f.dosPath;
    out.push_back(std::move(s));
  }
  return out;
}

std::optional<std::vector<ZipSource>> SourceCollection::Quietly(const std::vector<std::string>& names) {
  SourceSearch& search = search_->search;
  search.SetQuiet();
  search.LookAhead(names);
  for (const auto& name : names) {
    search.AddOperand(name);
    if (search.failed()) return std::nullopt;
  }
  std::vector<ZipSource> sources = search.Take();
  if (sources.empty()) return std::nullopt;
  return sources;
}

std::optional<std::vector<std::string>> SourceNames(Call& call, const ZipCommand& cmd) {
  auto names = ExpandOperands(call, cmd.operands);
  if (names && names->empty()) names->push_back("*.*");
  return names;
}

std::optional<std::vector<ZipSource>> CollectSources(Call& call, const ZipCommand& cmd, const ArchiveFile& archive,
                                                     const std::vector<std::string>& names) {
  SourceSearch search(call, cmd, archive);
  search.LookAhead(names);
  for (const auto& name : names) {
    search.AddOperand(name);
    if (search.failed()) return std::nullopt;
  }
  std::vector<ZipSource> sources = search.Take();
  if (sources.empty()) {
    Fail(call, std::string(kNoFiles) + archive.dosPath);
    return std::nullopt;
  }
  return sources;
}

}  // namespace pl::standin::pkzip
