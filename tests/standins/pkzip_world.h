// A world for the PKZIP family's stand-ins, run as Pelicrate runs them: `plcmd /C <line>` with drive
// C: and D: on temporary directories (C:\LEFT the current directory, C:\PL the response file, D:\OUT
// the RIGHT window), and what the result holds read back with unzip and with our own ZIP reader.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/archive_builders.h"
#include "catalogue/directory_readers.h"
#include "platform/dos/dos_time.h"
#include "plcmd/child_run.h"

namespace pl::test {

// A local time, as the file windows show it.
inline std::time_t LocalTime(int year, int month, int day, int hour = 12, int minute = 0) {
  return UnpackDosTime(PackTime(hour, minute, 0), PackDate(year, month, day));
}

struct ExpectedMember {
  std::string name;     // as stored
  std::string content;  // the bytes it holds
  std::time_t time;     // the date of the file it came from
};

class ZipWorld {
 public:
  static constexpr const char* kResponse = "@C:\\PL\\PL44RESP.$!$";

  ZipWorld() {
    for (const char* dir : {"C/LEFT", "C/PL", "D/OUT", "D/EXT", "FAKE"}) tree.MakeDir(dir);
  }

  // Writes a file of the tree with its modification time.
  void File(const std::string& relative, const std::string& content, std::time_t time) const {
    tree.Write(relative, content);
    Date(relative, time);
  }
  void Date(const std::string& relative, std::time_t time) const {
    timeval times[2] = {{time, 0}, {time, 0}};
    utimes(tree.Path(relative).c_str(), times);
  }
  std::time_t MTime(const std::string& relative) const {
    struct stat st;
    return stat(tree.Path(relative).c_str(), &st) == 0 ? st.st_mtime : 0;
  }

  // The response file Pelicrate writes: one name a line, CR LF.
  std::string List(const std::vector<std::string>& names) const {
    std::string text;
    for (const auto& n : names) text += n + "\r\n";
    tree.Write("C/PL/PL44RESP.$!$", text, 0600);
    return kResponse;
  }

  std::vector<std::string> Env() const {
    std::vector<std::string> env = {"PATH=" + tree.Path("FAKE") + ":" + PL_BIN_DIR + ":/usr/bin:/bin",
                                    "HOME=" + tree.root,
                                    "PL44_DRIVES=C=" + tree.Path("C") + ";D=" + tree.Path("D")};
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return env;
  }

  ChildResult Run(const std::string& line, const std::string& input = {},
                  const std::string& cwd = "C/LEFT") const {
    return RunChild(PL_BIN_DIR "/plcmd", {"/C", line}, Env(), tree.Path(cwd), input);
  }

  ChildResult Tool(const std::string& tool, const std::vector<std::string>& args) const {
    return RunChild("/usr/bin/" + tool, args, {"PATH=/usr/bin:/bin"}, tree.root);
  }

  // The names stored in the archive, as unzip lists them.
  std::vector<std::string> StoredNames(const std::string& relative) const {
    ChildResult r = Tool("unzip", {"-Z1", tree.Path(relative)});
    std::vector<std::string> names;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) names.push_back(line);
    return names;
  }
  std::string Content(const std::string& relative, const std::string& member,
                      const std::string& password = {}) const {
    std::vector<std::string> args = {"-p"};
    if (!password.empty()) args.insert(args.end(), {"-P", password});
    args.insert(args.end(), {tree.Path(relative), member});
    return Tool("unzip", args).out;
  }
  int UnzipTest(const std::string& relative, const std::string& password = {}) const {
    std::vector<std::string> args = {"-tqq"};
    if (!password.empty()) args.insert(args.end(), {"-P", password});
    args.push_back(tree.Path(relative));
    return Tool("unzip", args).status;
  }

  // Our own reader over the archive's bytes.
  int ReadMembers(const std::string& relative, ArchiveTables& tables) const {
    std::string bytes = tree.Read(relative);
    MemorySource source(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return ReadZipDirectory(source, tables);
  }

  // The archive holds exactly these members: names, sizes, dates and contents by unzip and by our
  // reader, and it tests good. The order is not compared: files found in a directory come in the
  // host's order.
  void ExpectMembers(const std::string& relative, const std::vector<ExpectedMember>& expected,
                     const std::string& password = {}) const {
    SCOPED_TRACE(relative);
    ASSERT_TRUE(tree.Exists(relative));
    std::vector<std::string> names, stored = StoredNames(relative);
    for (const auto& e : expected) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, names);
    EXPECT_EQ(UnzipTest(relative, password), 0);
    ArchiveTables tables = Tables();
    ASSERT_EQ(ReadMembers(relative, tables), static_cast<int>(expected.size()));
    for (const ExpectedMember& e : expected) {
      SCOPED_TRACE(e.name);
      std::optional<ArchiveEntry> got;
      for (int i = 1; i <= tables.Count(); ++i)
        if (tables.Entry(i).storedName == e.name) got = tables.Entry(i);
      ASSERT_TRUE(got);
      EXPECT_EQ(got->unpacked, static_cast<int32_t>(e.content.size()));
      DosDateTime when = PackDosTime(e.time);
      EXPECT_EQ(got->date, when.date);
      EXPECT_EQ(got->time, when.time);
      EXPECT_EQ(Content(relative, e.name, password), e.content);
    }
  }

  // The host names in a directory of the tree, sorted; hidden ones (the rewrite's temporary) too.
  std::vector<std::string> Names(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tree.Path(relative)))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempTree tree;
  std::vector<std::string> extraEnv;
};

}  // namespace pl::test
