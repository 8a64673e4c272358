// The LHARC stand-in run as Pelicrate runs it: `plcmd /C <line>` with drives C: and D: of a
// temporary tree (C:\LEFT the files, D:\OUT the archives and the extraction target), lhasa on the
// PATH, and the archives looked at afterwards with lhasa and with our own directory reader.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "formats/byte_source.h"
#include "catalogue/directory_readers.h"
#include "lzh/lzh_test_support.h"
#include "lzh/lzh_writer.h"
#include "platform/dos/dos_time.h"
#include "plcmd/child_run.h"

namespace pl::test {

// One member as our directory reader lists it.
struct ListedMember {
  std::string name;
  uint32_t unpacked = 0;
  uint32_t dateTime = 0;  // date high, time low
};

// The dates the files carry (local time), as DOS packs them.
inline constexpr uint32_t kDate1990 = (uint32_t{PackDate(1990, 12, 24)} << 16) | PackTime(23, 58, 58);
inline constexpr uint32_t kDate1994 = (uint32_t{PackDate(1994, 3, 1)} << 16) | PackTime(8, 0, 0);
inline constexpr uint32_t kDate1995 = (uint32_t{PackDate(1995, 6, 1)} << 16) | PackTime(12, 0, 0);
inline constexpr uint32_t kDate1996 = (uint32_t{PackDate(1996, 1, 2)} << 16) | PackTime(9, 30, 10);
inline constexpr uint32_t kDate1997 = (uint32_t{PackDate(1997, 7, 4)} << 16) | PackTime(18, 4, 2);

class LharcTest : public ::testing::Test {
 public:
  void SetUp() override {
    tree.MakeDir("C/LEFT");
    tree.MakeDir("D/OUT");
    tree.MakeDir("FAKE");
    contents = {{"A", ProseText(20'000, 1)},      {"B", TextBytes("bee\r\n")},
                {"L", ProseText(3'000, 2)},       {"R", RandomBytes(5'000)},
                {"oldA", TextBytes("old A\r\n")}, {"oldB", TextBytes("old B, newer\r\n")},
                {"oldC", ProseText(4'000, 3)},    {"xD", TextBytes("in a subdirectory\r\n")}};
    // C:\LEFT: A.TXT and B.TXT, a long name (LONGFI~1.TEX to DOS) and a file that does not shrink.
    Put("C/LEFT/A.TXT", "A", kDate1995);
    Put("C/LEFT/B.TXT", "B", kDate1996);
    Put("C/LEFT/LongFileName.text", "L", kDate1994);
    Put("C/LEFT/R.BIN", "R", kDate1996);
    // D:\OUT\OLD.LZH: an older A.TXT, a B.TXT newer than the one in C:\LEFT, and C.TXT.
    MakeArchive("D/OUT/OLD.LZH",
                {{"A.TXT", "oldA", kDate1994}, {"B.TXT", "oldB", kDate1997}, {"C.TXT", "oldC", kDate1994}});
    // C:\LEFT\X.LZH, the archive to extract: the same three and one member in a subdirectory.
    MakeArchive("C/LEFT/X.LZH", {{"A.TXT", "oldA", kDate1994},
                                 {"B.TXT", "oldB", kDate1997},
                                 {"C.TXT", "oldC", kDate1994},
                                 {"SUB\\D.TXT", "xD", kDate1995}});
  }

  std::vector<std::string> Env(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> env = {"PATH=" + tree.Path("FAKE") + ":/usr/bin:/bin", "HOME=" + tree.root,
                                    "PL44_DRIVES=C=" + tree.Path("C") + ";D=" + tree.Path("D"),
                                    "PL44_PROGDIR=" PL_BIN_DIR, "PAGER=cat"};
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TMPDIR", "TZ"})
      if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    env.insert(env.end(), more.begin(), more.end());
    return env;
  }

  // `line` run by plcmd in the tree directory `cwd` ("D/OUT" is D:\OUT).
  ChildResult Run(const std::string& line, const std::string& cwd = "D/OUT", const std::string& input = {},
                  const std::vector<std::string>& env = {}) {
    return RunChild(PL_BIN_DIR "/plcmd", {"/C", line}, Env(env), tree.Path(cwd), input, 120);
  }

  // A file of the tree holding contents[key], dated `dateTime`.
  void Put(const std::string& rel, const std::string& key, uint32_t dateTime) {
    WriteBytes(tree.Path(rel), contents.at(key));
    SetDate(rel, dateTime);
  }
  void SetDate(const std::string& rel, uint32_t dateTime) {
    timespec times[2] = {{0, UTIME_OMIT}, {HostTime(dateTime), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.Path(rel).c_str(), times, 0), 0) << rel;
  }
  static time_t HostTime(uint32_t dateTime) {
    return UnpackDosTime(static_cast<uint16_t>(dateTime), static_cast<uint16_t>(dateTime >> 16));
  }

  struct Stored {
    std::string name, key;
    uint32_t dateTime;
  };
  // An archive of our writer, its members' files made on the side.
  void MakeArchive(const std::string& rel, const std::vector<Stored>& members) {
    std::vector<lzh::NewMember> add;
    for (const Stored& m : members) {
      const std::string source =
          tree.Path("SRC/" + std::to_string(add.size()) + "-" + rel.substr(rel.rfind('/') + 1));
      WriteBytes(source, contents.at(m.key));
      add.push_back({.source = source,
                     .storedName = m.name,
                     .date = static_cast<uint16_t>(m.dateTime >> 16),
                     .time = static_cast<uint16_t>(m.dateTime)});
    }
    std::filesystem::remove(tree.Path(rel));
    const lzh::WriteResult r = lzh::CreateArchive(tree.Path(rel), add);
    ASSERT_TRUE(r.ok()) << r.error;
  }

  // The members our directory reader finds in the file (a self-extracting .COM when `com`), by
  // their stored names.
  std::vector<ListedMember> ReadMembers(const std::string& rel, bool com = false) const {
    MemorySource source(ReadBytes(tree.Path(rel)));
    ArchiveTables tables;
    tables.Allocate(100);
    std::vector<ListedMember> out;
    const int n = ReadLzhDirectory(source, com, tables);
    for (int i = 1; i <= n; ++i)
      out.push_back({tables.StoredName(i), static_cast<uint32_t>(tables.Unpacked(i)), tables.DateTime(i)});
    return out;
  }

  // What lhasa prints of the member it shows as `shownName`; its test of the whole archive must pass.
  Bytes LhasaContent(const std::string& rel, const std::string& shownName) const {
    const ProgramRun test = RunLhasa({"tq", tree.Path(rel)});
    EXPECT_EQ(test.exitCode, 0) << rel << ": " << test.output << test.errors;
    const ProgramRun p = RunLhasa({"pq", tree.Path(rel), shownName});
    EXPECT_EQ(p.exitCode, 0) << p.errors;
    return TextBytes(p.output);
  }

  // The names lhasa lists for the archive, in order.
  std::vector<std::string> LhasaNames(const std::string& rel) const {
    const ProgramRun l = RunLhasa({"vv", tree.Path(rel)});
    EXPECT_EQ(l.exitCode, 0) << l.errors;
    // Between the two rules: each member's name on a line, then its details.
    std::vector<std::string> lines, names;
    for (size_t at = 0, nl; at < l.output.size(); at = nl + 1) {
      nl = l.output.find('\n', at);
      if (nl == std::string::npos) nl = l.output.size();
      lines.push_back(l.output.substr(at, nl - at));
    }
    auto rule = [](const std::string& s) { return s.rfind("----------", 0) == 0; };
    auto first = std::find_if(lines.begin(), lines.end(), rule);
    auto last = first == lines.end() ? lines.end() : std::find_if(first + 1, lines.end(), rule);
    for (auto it = first == lines.end() ? lines.end() : first + 1; it < last; it += 2) names.push_back(*it);
    return names;
  }

  // The names in a directory of the tree, sorted.
  std::vector<std::string> DirNames(const std::string& rel) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(tree.Path(rel)))
      out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  static mode_t UmaskDefault() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
  }

  TempTree tree;
  std::map<std::string, Bytes> contents;
};

}  // namespace pl::test
