// The finder's walk over a drive's directories: what it gives for a directory is what the searches
// and opens by DOS path give (the walk by paths, which every Dos has, is the reference), except that
// it never goes through a link to a directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "support/test_host.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

// What a walk shows of the directory it entered: each file with its size and bytes, and a search.
struct Seen {
  int entered = -1;
  std::vector<std::string> files;
  std::vector<uint64_t> sizes;
  std::vector<std::string> contents;
  int searchRc = -1;
  std::string searchName;
  uint8_t searchAttr = 0;
  bool operator==(const Seen&) const = default;
};

Seen Look(Dos& dos, TableWalk& walk, uint32_t id, const std::string& target) {
  Seen seen;
  seen.entered = walk.Enter(id);
  walk.Files(seen.files);
  for (const std::string& name : seen.files) {
    uint64_t size = 0;
    EXPECT_EQ(walk.FileSize(name, size), 0) << name;
    seen.sizes.push_back(size);
    FileHandle handle = -1;
    int64_t opened = -1;
    std::string bytes;
    if (walk.OpenForReading(name, handle, opened) == 0) {
      EXPECT_EQ(static_cast<uint64_t>(opened), size) << name;
      bytes.resize(static_cast<size_t>(opened));
      size_t got = 0;
      EXPECT_EQ(dos.Read(handle, bytes.data(), bytes.size(), got), 0);
      bytes.resize(got);
      dos.Close(handle);
    }
    seen.contents.push_back(bytes);
  }
  SearchRec rec;
  seen.searchRc = walk.FindFirst(target, attr::kReadOnly | attr::kHidden | attr::kArchive, rec);
  seen.searchName = rec.name;
  seen.searchAttr = rec.attr;
  return seen;
}

TEST(TableWalk, EachDirectoryShowsWhatItsDosPathShows) {
  test::TestHost host;
  host.WriteFile("A.TXT", "root file");
  host.WriteFile("WORK/Long File Name.text", "long");
  host.WriteFile("WORK/.hidden", "dot");
  host.WriteFile("WORK/EMPTY.DAT");
  host.WriteFile("WORK/SRC/MAIN.C", "int main;");
  host.MakeDir("Long Directory/deep");
  fs::create_symlink("../A.TXT", host.Host("WORK/TOA.TXT"));  // a link to a file is that file
  PathTableWalk byPath(*host.dos, 2);
  std::unique_ptr<TableWalk> walk = host.dos->StartTableWalk(2);
  struct Step {
    uint32_t parentFast, parentPath;
    const char* name;
    const char* target;
  };
  // The root, then WORK (a pattern with a path of its own too), its SRC, and the long-named
  // directory by its alias.
  const Step steps[] = {{0, 0, nullptr, "A.TXT"}, {0, 0, "WORK", "*.TXT"}, {1, 1, "SRC", "MAIN.C"},
                        {0, 0, "LONGDI~1", "*.*"}, {0, 0, "WORK", "SRC\\MAIN.C"}};
  std::vector<uint32_t> fast = {0}, path = {0};
  for (const Step& step : steps) {
    uint32_t f = 0, p = 0;
    if (step.name) {
      walk->Enter(fast[step.parentFast]);
      byPath.Enter(path[step.parentPath]);
      f = walk->Subdirectory(step.name);
      p = byPath.Subdirectory(step.name);
      fast.push_back(f);
      path.push_back(p);
    }
    const Seen a = Look(*host.dos, *walk, f, step.target);
    const Seen b = Look(*host.dos, byPath, p, step.target);
    EXPECT_EQ(a, b) << (step.name ? step.name : "root");
    EXPECT_EQ(a.entered, 0);
  }
  // WORK lists its files as a search does: the long name by its alias, the dot-file hidden.
  walk->Enter(fast[1]);
  std::vector<std::string> names;
  walk->Files(names);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"EMPTY.DAT", "HIDDEN", "LONGFI~1.TEX", "TOA.TXT"}));
}

TEST(TableWalk, ADirectoryGoneOrTurnedIntoALinkIsEnteredAsGoneWithAllBelowIt) {
  test::TestHost host;
  host.WriteFile("LINKED/IN.TXT", "in");
  host.MakeDir("GONE");
  host.WriteFile("OUTSIDE.TXT", "x");
  std::unique_ptr<TableWalk> walk = host.dos->StartTableWalk(2);
  ASSERT_EQ(walk->Enter(0), 0);
  const uint32_t linked = walk->Subdirectory("LINKED");
  const uint32_t gone = walk->Subdirectory("GONE");
  const uint32_t none = walk->Subdirectory("NONE");
  // Since the read: LINKED becomes a link to a directory that holds a file of the same name.
  const fs::path elsewhere = host.cacheDir / "elsewhere";
  fs::create_directories(elsewhere);
  fs::rename(host.Host("LINKED"), elsewhere / "LINKED");
  fs::create_directory_symlink(elsewhere / "LINKED", host.Host("LINKED"));
  fs::remove(host.Host("GONE"));
  for (uint32_t id : {linked, gone, none}) {
    EXPECT_EQ(walk->Enter(id), doserr::kPathNotFound) << id;
    std::vector<std::string> files = {"stale"};
    EXPECT_EQ(walk->Files(files), doserr::kPathNotFound);
    EXPECT_TRUE(files.empty());
    SearchRec rec;
    EXPECT_EQ(walk->FindFirst("IN.TXT", attr::kArchive, rec), doserr::kPathNotFound);
    FileHandle handle = -1;
    int64_t size = 0;
    EXPECT_NE(walk->OpenForReading("IN.TXT", handle, size), 0);
    const uint32_t below = walk->Subdirectory("ANY");
    EXPECT_EQ(walk->Enter(below), doserr::kPathNotFound);
  }
  // The search by the DOS path follows the link, as the file windows do.
  SearchRec rec;
  EXPECT_EQ(host.dos->FindFirst("C:\\LINKED\\IN.TXT", attr::kArchive, rec), 0);
}

}  // namespace
}  // namespace pl
