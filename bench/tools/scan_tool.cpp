// The directory tree scan and the file finder as processes of their own, for whole-process timings
// beside `find` (bench/compare_scan.sh), and the generated data they run on:
//
//   scan_tool make-tree DIR N         N plain directories, ten below each, two files in each
//   scan_tool make-files DIR N FIX    N files, ten in each directory; with the fixture directory FIX,
//                                     every tenth file is a small archive (ZIP, LZH or ARC in turn)
//   scan_tool make-flat DIR N         N files in DIR itself (a third with long names)
//   scan_tool program FILE LIMIT      sets the File Limit of FILE, a copy of pl44, to LIMIT
//   scan_tool tree DIR                ScanDrive on C: = DIR (no log kept); prints the count
//   scan_tool plain DIR CACHE NAME    Ctrl-S among the plain files of C: = DIR, the drive's log kept
//   scan_tool archives DIR CACHE NAME   ... and inside archives; in the cache directory CACHE
//
// A search that finds its name ends with status 1, one that is cut with status 2.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../home_session.h"
#include "core/config_record.h"
#include "filetools/directory_tree.h"
#include "filetools/file_search.h"

namespace {

namespace fs = std::filesystem;
using namespace pl;
using namespace pl::bench;

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: scan_tool make-tree DIR N | make-flat DIR N | make-files DIR N [FIXTURES] | program FILE LIMIT |\n"
               "       tree DIR | plain DIR CACHE NAME | archives DIR CACHE NAME\n");
  std::exit(2);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::perror(path.c_str());
    std::exit(2);
  }
  close(fd);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::perror(path.c_str());
    std::exit(2);
  }
  return {std::istreambuf_iterator<char>(in), {}};
}

// Directories breadth first, ten below each: D0000, then D0000/D0001 ... (names unique in the tree,
// some long ones that get aliases).
std::vector<fs::path> MakeDirectories(const fs::path& root, int count) {
  std::vector<fs::path> dirs;
  fs::create_directories(root);
  for (int i = 0; i < count; ++i) {
    const fs::path parent = i < 10 ? root : dirs[static_cast<size_t>(i / 10 - 1)];
    char name[40];
    if (i % 7 == 3) {
      std::snprintf(name, sizeof name, "Long Folder %05d", i);
    } else {
      std::snprintf(name, sizeof name, "D%05d", i);
    }
    dirs.push_back(parent / name);
    fs::create_directory(dirs.back());
  }
  return dirs;
}

void MakeTree(const fs::path& root, int count) {
  for (const fs::path& d : MakeDirectories(root, count)) {
    WriteFile(d / "notes.txt", "x\n");
    WriteFile(d / "A Long File Name.text", "x\n");
  }
}

void MakeFiles(const fs::path& root, int count, const char* fixtures) {
  std::vector<std::string> archives;
  std::vector<std::string> extensions = {".zip", ".lzh", ".arc"};
  if (fixtures) {
    for (const char* f : {"plain.zip", "plain.lzh", "plain.arc"}) archives.push_back(ReadFile(fs::path(fixtures) / f));
  }
  const int directories = count / 10;
  std::vector<fs::path> dirs = MakeDirectories(root, directories);
  dirs.insert(dirs.begin(), root);  // the root holds the files beyond ten per directory
  for (int i = 0; i < count; ++i) {
    const fs::path& dir = dirs[static_cast<size_t>(i / 10 + 1) < dirs.size() ? static_cast<size_t>(i / 10 + 1) : 0];
    char name[40];
    if (!archives.empty() && i % 10 == 5) {
      const size_t kind = static_cast<size_t>(i / 10) % archives.size();
      std::snprintf(name, sizeof name, "pack%05d%s", i, extensions[kind].c_str());
      WriteFile(dir / name, archives[kind]);
    } else {
      std::snprintf(name, sizeof name, i % 3 ? "file%05d.txt" : "Report %05d.text", i);
      WriteFile(dir / name, "some text\n");
    }
  }
}

void MakeFlat(const fs::path& dir, int count) {
  fs::create_directories(dir);
  for (int i = 0; i < count; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, i % 3 ? "file%05d.txt" : "Report %05d.text", i);
    WriteFile(dir / name, "some text\n");
  }
}

// Sets the File Limit in a copy of pl44: the settings frame inside the program file (found by its
// marker and its head and tail words, as a save finds it).
void SetFileLimit(const fs::path& file, int limit) {
  std::string bytes = ReadFile(file);
  const EmbeddedConfigFrame& frame = ProgramConfigFrame();
  std::string head(reinterpret_cast<const char*>(frame.marker.data()), frame.marker.size());
  head.append(reinterpret_cast<const char*>(frame.head.data()), frame.head.size());
  const std::string tail(reinterpret_cast<const char*>(frame.tail.data()), frame.tail.size());
  for (size_t at = bytes.find(head); at != std::string::npos; at = bytes.find(head, at + 1)) {
    const size_t block = at + head.size();
    if (block + ConfigRecord::kSize + tail.size() > bytes.size() ||
        bytes.compare(block + ConfigRecord::kSize, tail.size(), tail) != 0)
      continue;
    ConfigRecord::Bytes raw;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(block), raw.size(), raw.begin());
    ConfigRecord record(raw);
    record.Set(cfg::kFileLimit, static_cast<uint16_t>(limit));
    record.Set(cfg::kFileLimitInUse, static_cast<uint16_t>(limit));
    std::copy(record.Raw().begin(), record.Raw().end(), bytes.begin() + static_cast<std::ptrdiff_t>(block));
    WriteFile(file, bytes);
    return;
  }
  std::fprintf(stderr, "scan_tool: no settings frame in %s\n", file.c_str());
  std::exit(2);
}

int Search(const fs::path& root, const fs::path& cache, const char* name, bool archives) {
  DriveSession d(root, cache);
  SearchOutcome out = archives ? FindInArchives(*d.session, name) : FindPlainFile(*d.session, name);
  if (out.cut) return 2;
  return out.found ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) Usage();
  const std::string mode = argv[1];
  const fs::path dir = argv[2];
  if (mode == "make-tree" && argc == 4) {
    MakeTree(dir, std::atoi(argv[3]));
  } else if (mode == "make-files" && (argc == 4 || argc == 5)) {
    MakeFiles(dir, std::atoi(argv[3]), argc == 5 ? argv[4] : nullptr);
  } else if (mode == "make-flat" && argc == 4) {
    MakeFlat(dir, std::atoi(argv[3]));
  } else if (mode == "program" && argc == 4) {
    SetFileLimit(dir, std::atoi(argv[3]));
  } else if (mode == "tree" && argc == 3) {
    DriveSession d(dir, "");  // no cache directory: nothing is kept
    ScanResult r = ScanDrive(*d.session, 3);
    if (!r.complete || r.driveFailed) return 2;
    std::printf("%d\n", d.session->tree.table.Count());
  } else if ((mode == "plain" || mode == "archives") && argc == 5) {
    return Search(dir, argv[3], argv[4], mode == "archives");
  } else {
    Usage();
  }
  return 0;
}
