// The staging directory of 8.3 links.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "formats/member_name.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/drive_table.h"
#include "standins/shared/standin.h"
#include "platform/text.h"

namespace pl::standin {

// Gives a backend a private directory of symbolic links, so that it finds host files under the
// names an archive should store. Add, AddPath and AddHostPath each check the name by their own
// rule. Add then goes straight to Link, while the other two go through Place, which makes the
// parent directories first. Link records a name only once its symbolic link exists, so a failed
// attempt does not block a later one.
std::unique_ptr<StagingDir> StagingDir::Create(std::string& error) {
  std::string templ = TempRoot() + "/pl44-stage-XXXXXX";
  if (!mkdtemp(templ.data())) {
    error = std::string("cannot make a staging directory (") + std::strerror(errno) + ")";
    return nullptr;
  }
  return std::unique_ptr<StagingDir>(new StagingDir(templ));
}

StagingDir::~StagingDir() {
  // Links are removed, never followed; whatever a backend left in here goes too.
  std::error_code ec;
  // With the error code form a file system failure does not throw out of the destructor; it is
  // ignored.
  std::filesystem::remove_all(path_, ec);
}

std::optional<std::string> StagingDir::Add(const std::string& hostFile, std::string_view dosName,
                                           std::string& error) {
  std::string name = UpperCase(dosName);
  if (!IsValidDosName(name)) {
    error = std::string(dosName) + " is no DOS name";
    return std::nullopt;
  }
  return Link(hostFile, name, error);
}

std::optional<std::string> StagingDir::AddPath(const std::string& hostFile, std::string_view dosPath,
                                               std::string& error) {
  std::vector<std::string> parts = SplitAt(UpperCase(dosPath), "\\/");
  for (const auto& part : parts) {
    if (!IsValidDosName(part)) {
      error = std::string(dosPath) + " is no DOS path";
      return std::nullopt;
    }
  }
  return Place(hostFile, parts, error);
}

std::optional<std::string> StagingDir::AddHostPath(const std::string& hostFile, std::string_view hostPath,
                                                   std::string& error) {
  // Case is kept here, so "a.txt" and "A.TXT" count as two names, where AddPath would refuse the
  // second.
  std::vector<std::string> parts = SplitAt(hostPath, "/");
  bool usable = !UnsafeMemberName(hostPath);
  // A backslash is a folder separator to every reader of ZIP names: such a name never comes back.
  for (const auto& part : parts)
    usable = usable && !part.empty() && part != "." && part != ".." && part.find('\\') == std::string::npos;
  if (!usable) {
    error = std::string(hostPath) + " cannot be stored as a member name";
    return std::nullopt;
  }
  return Place(hostFile, parts, error);
}

std::optional<std::string> StagingDir::Place(const std::string& hostFile, const std::vector<std::string>& parts,
                                             std::string& error) {
  std::string name;
  for (const auto& part : parts) {
    // Each pass makes the directory gathered so far: for SUB, A.TXT the first makes none, the
    // second makes SUB and leaves "SUB/A.TXT" for Link.
    if (!name.empty()) {
      // A directory made here before, or made now; never one that leads out of the staging directory.
      std::string dir = path_ + "/" + name;
      if (mkdir(dir.c_str(), 0700) != 0) {
        int err = errno;
        struct stat st;
        // lstat sees a link itself: once SUB is staged as a file, "SUB/A.TXT" fails here as "not a
        // directory", even if that link leads to one.
        if (err != EEXIST || lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
          error = "cannot stage " + name + " (" + std::strerror(err == EEXIST ? ENOTDIR : err) + ")";
          return std::nullopt;
        }
      }
      name += '/';
    }
    name += part;
  }
  if (parts.empty()) {
    error = "a file has no name";
    return std::nullopt;
  }
  return Link(hostFile, name, error);
}

std::optional<std::string> StagingDir::Link(const std::string& hostFile, const std::string& name,
                                            std::string& error) {
  if (staged_.count(name)) {
    error = "two files are called " + name;
    return std::nullopt;
  }
  char cwd[PATH_MAX] = "/";
  if (!hostFile.starts_with('/') && !getcwd(cwd, sizeof cwd)) std::strcpy(cwd, "/");
  // A relative link target would be resolved from the link's own directory, not from the caller's
  // current one.
  std::string target = NormalHostPath(hostFile, cwd);
  std::string link = path_ + "/" + name;
  // symlink does not check its target, so a missing host file is still staged and fails only when
  // opened.
  if (symlink(target.c_str(), link.c_str()) != 0) {
    error = "cannot stage " + name + " (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  names_.push_back(name);
  staged_.insert(name);
  return link;
}

}  // namespace pl::standin
