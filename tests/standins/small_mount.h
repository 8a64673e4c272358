// A small file system of its own (tmpfs) mounted on a directory while a test runs: a disk that
// fills up, or one mounted read-only. Only root can mount; Mounted() says whether it worked.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace pl::test {

// A small file system of its own in a directory, while the test runs (root only).
class SmallMount {
 public:
  SmallMount(const std::string& dir, const char* options) : dir_(dir) {
    mounted_ = geteuid() == 0 && mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options) == 0;
  }
  ~SmallMount() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  bool MakeReadOnly() {
    return mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }

 private:
  std::string dir_;
  bool mounted_ = false;
};

}  // namespace pl::test
