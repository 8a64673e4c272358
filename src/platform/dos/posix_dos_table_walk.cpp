// PosixDos: the file finder's walk over a drive's directory table. The drive's root is held open for
// the walk's life; each directory is opened below it by the host names the walk looked up in its
// parent's read (never through a link), read once, and its files are looked at and opened through
// its own descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_names.h"
#include "platform/dos/posix_dos.h"

namespace pl {

HostDirFd::~HostDirFd() {
  if (fd >= 0) close(fd);
}

class PosixTableWalk final : public TableWalk {
 public:
  PosixTableWalk(PosixDos& dos, int drive) : dos_(dos), drive_(drive) {
    nodes_.push_back({"", "", std::string(1, static_cast<char>('A' + drive)) + ":\\", 0, false});
  }
  ~PosixTableWalk() override {
    if (rootFd_ >= 0) close(rootFd_);
  }
  PosixTableWalk(const PosixTableWalk&) = delete;
  PosixTableWalk& operator=(const PosixTableWalk&) = delete;

  int Enter(uint32_t id) override {
    dir_.reset();
    listing_.reset();
    hint_ = 0;
    entered_ = id;
    readError_ = doserr::kPathNotFound;
    if (id >= nodes_.size() || nodes_[id].gone || drive_ < 0 || drive_ >= 26 || !dos_.drives_[drive_].mapped)
      return readError_;
    if (rootFd_ < 0 && (readError_ = OpenRoot()) != doserr::kOk) return readError_;
    const int fd = OpenNode(id);
    if (fd < 0) return readError_ = OpenFailure(errno);
    dir_ = std::make_shared<const HostDirFd>(fd);
    auto listing = std::make_shared<DirListing>();
    int err = 0;
    if (!ReadDirEntries(fd, *listing, err)) {
      dir_.reset();
      return readError_ = SearchFailure(err);
    }
    listing_ = std::move(listing);
    return readError_ = doserr::kOk;
  }

  uint32_t Subdirectory(std::string_view name) override {
    Node node{"", "", "", entered_, true};
    if (entered_ < nodes_.size()) {
      const Node& here = nodes_[entered_];
      node.dosPath = here.dosPath + std::string(name) + "\\";
      // Found as a path names it; one that is a link now fails when it is entered.
      const ListedEntry* e = listing_ ? listing_->Find(name) : nullptr;
      if (e && e->directory) {
        node.relPath = here.relPath.empty() ? e->hostName : here.relPath + "/" + e->hostName;
        node.hostName = e->hostName;
        node.gone = false;
      }
    }
    nodes_.push_back(std::move(node));
    return static_cast<uint32_t>(nodes_.size() - 1);
  }

  int FindFirst(std::string_view pattern, uint8_t attrMask, SearchRec& rec) override {
    rec.state.reset();
    // A pattern that is a path of its own (SUB\NAME) goes on from this directory as DOS goes.
    if (pattern.find_first_of("\\/:") != std::string_view::npos && listing_)
      return dos_.FindFirst(DosPath() + std::string(pattern), attrMask, rec);
    if (int rc = Asked("findfirst", pattern)) return rc;
    if (!listing_) return readError_;
    if (pattern.empty()) return doserr::kNoMoreFiles;
    const std::string hostDir = HostDir(entered_);
    if (entered_ == 0) return dos_.SearchListing(listing_, hostDir, nullptr, dir_, pattern, attrMask, rec);
    const std::string parent = HostDir(nodes_[entered_].parent);
    return dos_.SearchListing(listing_, hostDir, &parent, dir_, pattern, attrMask, rec);
  }

  int Files(std::vector<std::string>& names) override {
    names.clear();
    if (int rc = Asked("findfirst", "*.*")) return rc;
    if (!listing_) return readError_;
    // As the read found them: a file that is gone since fails when it is opened.
    for (const ListedEntry& e : listing_->entries)
      if (!e.directory) names.push_back(e.dosName);
    return doserr::kOk;
  }

  int FileSize(std::string_view name, uint64_t& size) override {
    const ListedEntry* e = Entry(name);
    if (!e || e->directory) return doserr::kFileNotFound;
    struct stat st;
    if (fstatat(dir_->fd, e->hostName.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return doserr::kFileNotFound;
    size = static_cast<uint64_t>(st.st_size);
    return doserr::kOk;
  }

  int OpenForReading(std::string_view name, FileHandle& handle, int64_t& size) override {
    if (int err = dos_.Fault("open", DosPath() + std::string(name)))
      return dos_.FailErrno(err, HostAccess::Read);
    if (!listing_) return doserr::kPathNotFound;
    const ListedEntry* e = Entry(name);
    if (!e) return doserr::kFileNotFound;
    if (e->directory) return doserr::kAccessDenied;
    int err = 0;
    struct stat st;
    const int fd = OpenRegularAt(dir_->fd, e->hostName, O_RDONLY, 0, err, &st);
    if (fd < 0) return dos_.FailErrno(err, HostAccess::Read);
    size = st.st_size;
    return dos_.AddHandle(fd, openmode::kRead, JoinHost(HostDir(entered_), e->hostName), handle);
  }

 private:
  struct Node {
    std::string relPath;  // host names below the root, joined with "/"
    std::string hostName;  // the last of them
    std::string dosPath;  // with its backslash: "C:\", "C:\WORK\"
    uint32_t parent = 0;
    bool gone = false;  // its parent's read had no such directory
  };

  // The entry a name of the directory entered stands for, found as a path names it. Names come in
  // the order Files gave them: the entry after the last one found is looked at first.
  const ListedEntry* Entry(std::string_view name) {
    if (!listing_) return nullptr;
    const std::vector<ListedEntry>& entries = listing_->entries;
    for (size_t i : {hint_, hint_ + 1})
      if (i < entries.size() && entries[i].dosName == name) {
        hint_ = i;
        return &entries[i];
      }
    const ListedEntry* e = listing_->Find(name);
    if (!e) {
      if (auto form = DosFormOfName(name)) e = listing_->FindByDosName(*form);
    }
    return e;
  }

  // The DOS path of the directory entered, with its backslash.
  std::string DosPath() const { return entered_ < nodes_.size() ? nodes_[entered_].dosPath : std::string(); }

  // The fault hook, asked as a search or an open of the path would ask it.
  int Asked(std::string_view call, std::string_view name) {
    const std::string path = DosPath() + std::string(name);
    if (int err = dos_.Fault(call, path)) return SearchFailure(err);
    return doserr::kOk;
  }

  int SearchFailure(int err) {
    DosFailure f = MapErrno(err, HostAccess::Read);
    if (f.critical >= 0) dos_.critical_ = f.critical;
    return SearchErrorCode(f);
  }

  // Gone, or a link in its place: not found, as a path through it would not be.
  int OpenFailure(int err) {
    if (err == ENOENT || err == ENOTDIR || err == ELOOP || err == EXDEV) return doserr::kPathNotFound;
    return SearchFailure(err);
  }

  int OpenRoot() {
    const PosixDos::Drive& d = dos_.drives_[drive_];
    struct stat st;
    // A mapped drive whose directory is missing (an unmounted stick) is a drive not ready.
    if (stat(d.root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return SearchFailure(ENOMEDIUM);
    rootFd_ = open(d.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return rootFd_ < 0 ? SearchFailure(errno) : doserr::kOk;
  }

  int OpenBelow(const std::string& rel) { return OpenDirectoryBelow(rootFd_, rel, noOpenat2_); }

  // Opens a node through its parent, held open for the parent's next subdirectory (a table lists
  // the subdirectories of one directory one after the other), or below the root when the parent
  // cannot be opened.
  int OpenNode(uint32_t id) {
    if (id == 0) return openat(rootFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const Node& node = nodes_[id];
    int parentFd = rootFd_;
    if (node.parent != 0) {
      if (!parentDir_ || parentDirId_ != node.parent) {
        parentDir_.reset();
        const int fd = OpenBelow(nodes_[node.parent].relPath);
        if (fd >= 0) {
          parentDir_ = std::make_shared<const HostDirFd>(fd);
          parentDirId_ = node.parent;
        }
      }
      if (!parentDir_) return OpenBelow(node.relPath);
      parentFd = parentDir_->fd;
    }
    return openat(parentFd, node.hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }

  std::string HostDir(uint32_t id) const {
    const std::string& root = dos_.drives_[drive_].root;
    return nodes_[id].relPath.empty() ? root : JoinHost(root, nodes_[id].relPath);
  }

  PosixDos& dos_;
  int drive_;
  int rootFd_ = -1;
  bool noOpenat2_ = false;
  std::vector<Node> nodes_;  // by walk number; 0 is the root
  uint32_t entered_ = 0;
  int readError_ = doserr::kPathNotFound;  // what a search of the directory entered gives when it holds no read
  std::shared_ptr<const HostDirFd> dir_;
  std::shared_ptr<DirListing> listing_;
  size_t hint_ = 0;  // the entry last found by name
  std::shared_ptr<const HostDirFd> parentDir_;  // the parent of the directory entered, when opened for it
  uint32_t parentDirId_ = 0;
};

std::unique_ptr<TableWalk> PosixDos::StartTableWalk(int drive) {
  return std::make_unique<PosixTableWalk>(*this, drive);
}

}  // namespace pl
