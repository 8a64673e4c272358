// A home directory as users have them, for the tree's end-to-end test and its benchmark: 5,000 plain
// directories four levels deep (some with long names that DOS knows by aliases), two files in each,
// and what must stay out of the tree: hidden .git and .cache folders with hundreds of directories
// inside, a link that loops back up and a link to "/".
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace pl::test {

inline constexpr int kHomeTreeDirectories = 5000;

inline void MakeHomeFile(const std::filesystem::path& path) {
  int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  if (fd >= 0) {
    (void)!write(fd, "x\n", 2);
    close(fd);
  }
}

inline std::string HomeName(const char* stem, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02d", stem, i);
  return buf;
}

// Fills `home` (which exists) and returns the number of directories the tree should list.
inline int MakeHomeLikeTree(const std::filesystem::path& home) {
  namespace fs = std::filesystem;
  int made = 0;
  auto dir = [&](const fs::path& p) {
    fs::create_directory(p);
    MakeHomeFile(p / "notes.txt");
    MakeHomeFile(p / "A Long File Name.text");
    ++made;
  };
  // 10 + 100 + 1,000 directories, then 3 or 4 below each of the thousand: 3,890 more.
  int fourth = 0;
  for (int a = 0; a < 10; ++a) {
    fs::path pa = home / HomeName("proj", a);
    dir(pa);
    for (int b = 0; b < 10; ++b) {
      fs::path pb = pa / (b % 3 == 0 ? "Long Folder " + std::to_string(b) : HomeName("src", b));
      dir(pb);
      for (int c = 0; c < 10; ++c) {
        fs::path pc = pb / HomeName("mod", c);
        dir(pc);
        int n = fourth < 890 ? 4 : 3;
        ++fourth;
        for (int d = 0; d < n; ++d) dir(pc / HomeName("part", d));
      }
    }
    // A repository: hidden, with its object folders inside.
    fs::create_directories(pa / ".git" / "refs" / "heads");
    for (int o = 0; o < 64; ++o) fs::create_directories(pa / ".git" / "objects" / HomeName("o", o));
  }
  for (int c = 0; c < 300; ++c)
    fs::create_directories(home / ".cache" / HomeName("c", c % 100) / HomeName("x", c));
  MakeHomeFile(home / ".profile");
  fs::create_directory_symlink("..", home / "proj00" / "loop");
  fs::create_directory_symlink("/", home / "proj01" / "slash");
  return made;
}

}  // namespace pl::test
