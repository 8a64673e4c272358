// The ARC-family stand-ins run for real: `plcmd /C <line>` on drives C: and D: of a temporary
// tree (C:\LEFT the current directory, D:\OUT the target), with Debian's arc, unar and lsar, and
// the results read back three ways: by those tools, by Pelicrate's own ARC reader, and by the bytes.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/archive_builders.h"
#include "catalogue/directory_readers.h"
#include "common/child_process.h"
#include "formats/checksums.h"
#include "platform/dos/dos_time.h"
#include "plcmd/child_run.h"
#include "standins/arc/arc_container.h"

namespace pl::test {

// A text that arc packs (squeezes or crunches) and unpacks again.
inline std::string PackableText(int lines = 3000) {
  std::string s;
  for (int i = 1; i <= lines; ++i) s += "line " + std::to_string(i) + " of the packable text\n";
  return s;
}
// A text arc 5.21 squeezes wrongly (it loses the last byte): `seq 1 2000`.
inline std::string TextArcSqueezesWrongly() {
  std::string s;
  for (int i = 1; i <= 2000; ++i) s += std::to_string(i) + "\n";
  return s;
}
// Bytes that do not shrink: arc stores them.
inline std::string NoiseBytes(size_t n, uint32_t seed = 7) {
  std::string s(n, '\0');
  for (auto& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return s;
}

// Local time as DOS dates count it (an even second).
inline time_t LocalTime(int year, int month, int day, int hour, int minute, int second = 0) {
  return UnpackDosTime(PackTime(hour, minute, second), PackDate(year, month, day));
}
inline void SetMtime(const std::string& path, time_t t) {
  timespec times[2] = {{t, 0}, {t, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}
inline time_t MtimeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mtime : -1;
}

inline bool HaveTool(const char* name) {
  return tools::FindHostProgram(name).has_value();
}

// A member as `arc l` lists it.
struct Listed {
  std::string name;
  uint32_t size = 0;
  bool operator==(const Listed&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Listed& l) {
  return os << l.name << "(" << l.size << ")";
}

// The members of an archive file as Pelicrate's own reader finds them.
inline std::vector<ArchiveEntry> OwnReader(const std::string& hostPath) {
  std::ifstream f(hostPath, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  MemorySource source(bytes);
  ArchiveTables t = Tables(200);
  int n = ReadArcDirectory(source, t);
  std::vector<ArchiveEntry> out;
  for (int i = 1; i <= n; ++i) out.push_back(t.Entry(i));
  return out;
}
inline std::vector<std::string> OwnNames(const std::string& hostPath) {
  std::vector<std::string> out;
  for (const auto& e : OwnReader(hostPath)) out.push_back(e.storedName);
  return out;
}

// Sets the CRC of every member of a built archive to its data's (the builders leave a dummy): the
// stored members are then whole for every reader.
inline Bytes WithCrcs(Bytes archive) {
  size_t pos = 0;
  while (pos + 2 <= archive.size() && archive[pos] == 0x1A && archive[pos + 1] != 0) {
    uint32_t packed = archive[pos + 15] | (archive[pos + 16] << 8) | (archive[pos + 17] << 16) |
                      (static_cast<uint32_t>(archive[pos + 18]) << 24);
    uint16_t crc = Crc16(std::span<const uint8_t>(archive.data() + pos + 29, packed));
    archive[pos + 23] = static_cast<uint8_t>(crc);
    archive[pos + 24] = static_cast<uint8_t>(crc >> 8);
    pos += 29 + packed;
  }
  return archive;
}

inline const time_t kOld = LocalTime(1999, 12, 31, 23, 58);
inline const time_t kNew = LocalTime(2001, 2, 3, 4, 5, 6);

// One command line of a family's table: what is there before, the line, what must hold after.
struct LineCase {
  std::string title;
  std::function<void()> before;
  std::function<std::string()> line;  // built after `before` (a response file may be written)
  std::function<void(const ChildResult&)> after;
};

class ArcStandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"arc", "unar", "lsar"})
      if (!HaveTool(tool))
        GTEST_SKIP() << "the Linux tool " << tool << " is not installed (.ci/run installs it)";
    Reset();
  }

  // Empty drives: C:\LEFT (the current directory), C:\PL, D:\OUT; FAKE for programs, tmp for
  // the stand-ins' scratch files.
  void Reset() {
    for (const char* dir : {"c", "d", "FAKE", "tmp"}) std::filesystem::remove_all(tree.Path(dir));
    for (const char* dir : {"c/LEFT", "c/PL", "d/OUT", "FAKE", "tmp"}) tree.MakeDir(dir);
    env.clear();
  }

  std::string Left(const std::string& rel = "") const {
    return tree.Path("c/LEFT" + (rel.empty() ? "" : "/" + rel));
  }
  std::string Out(const std::string& rel = "") const {
    return tree.Path("d/OUT" + (rel.empty() ? "" : "/" + rel));
  }

  // A file in C:\LEFT with a date.
  void LeftFile(const std::string& name, const std::string& content,
                time_t when = LocalTime(2001, 2, 3, 4, 5, 6)) {
    tree.Write("c/LEFT/" + name, content);
    SetMtime(Left(name), when);
  }

  // The response file Pelicrate writes, and the word that names it.
  std::string Respond(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += n + "\r\n";
    tree.Write("c/PL/PL44RESP.$!$", text, 0600);
    return "@C:\\PL\\PL44RESP.$!$";
  }

  std::vector<std::string> Env() const {
    std::vector<std::string> e = {"PATH=" + tree.Path("FAKE") + ":" + PL_BIN_DIR + ":/usr/bin:/bin",
                                  "HOME=" + tree.root,
                                  "PL44_DRIVES=C=" + tree.Path("c") + ";D=" + tree.Path("d")};
    // Scratch files go into the tree too: a stand-in killed in a test leaves nothing on the machine.
    e.push_back("TMPDIR=" + tree.Path("tmp"));
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TZ"})
      if (const char* v = std::getenv(keep)) e.push_back(std::string(keep) + "=" + v);
    for (const auto& more : env) {
      std::string name = more.substr(0, more.find('=') + 1);
      std::erase_if(e, [&](const std::string& have) { return have.starts_with(name); });
      e.push_back(more);
    }
    return e;
  }

  // Pelicrate's way: plcmd /C with the line, in C:\LEFT.
  ChildResult Run(const std::string& line, const std::string& input = {}) {
    return RunChild(PL_BIN_DIR "/plcmd", {"/C", line}, Env(), Left(), input);
  }

  // A Debian tool run directly, its standard input at its end.
  ChildResult Tool(const std::string& name, const std::vector<std::string>& args,
                   const std::string& cwd = "/") {
    return RunChild(*tools::FindHostProgram(name), args, Env(), cwd);
  }

  // An archive made by arc itself from `files` (name, content) in upper-case names.
  void MakeArc(const std::string& hostPath, const std::map<std::string, std::string>& files,
               const std::string& password = {}, time_t when = LocalTime(1999, 12, 31, 23, 58)) {
    TempTree work;
    std::vector<std::string> args = {password.empty() ? "a" : "ag" + password, hostPath};
    for (const auto& [name, content] : files) {
      work.Write(name, content);
      SetMtime(work.Path(name), when);
      args.push_back(name);
    }
    ChildResult r = Tool("arc", args, work.root);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
  }

  // `arc l`: the members' names and sizes.
  std::vector<Listed> ArcListing(const std::string& hostPath) {
    ChildResult r = Tool("arc", {"l", hostPath});
    std::vector<Listed> out;
    std::istringstream lines(r.out);
    std::string line;
    bool inTable = false;
    while (std::getline(lines, line)) {
      if (line.starts_with("====")) {
        inTable = true;
        continue;
      }
      if (!inTable) continue;
      if (line.starts_with(" ")) break;  // the totals
      std::istringstream fields(line);
      Listed l;
      fields >> l.name >> l.size;
      out.push_back(l);
    }
    return out;
  }

  // `arc t`: whole and readable (with the password).
  bool ArcTestsWhole(const std::string& hostPath, const std::string& password = {}) {
    ChildResult r = Tool("arc", {password.empty() ? "t" : "tg" + password, hostPath});
    return r.status == 0 && r.out.find("No errors detected") != std::string::npos;
  }

  // `lsar`: the names it lists.
  std::vector<std::string> LsarNames(const std::string& hostPath) {
    ChildResult r = Tool("lsar", {hostPath});
    std::vector<std::string> out;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);  // "NAME: ARC"
    while (std::getline(lines, line))
      if (!line.empty()) out.push_back(line);
    return out;
  }

  // What arc unpacks from the archive: name and content.
  std::map<std::string, std::string> ArcContents(const std::string& hostPath,
                                                 const std::string& password = {}) {
    TempTree work;
    Tool("arc", {password.empty() ? "xo" : "xog" + password, hostPath}, work.root);
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(work.root))
      out[e.path().filename().string()] = work.Read(e.path().filename().string());
    return out;
  }

  // The entries of a directory, host names, sorted.
  std::vector<std::string> Entries(const std::string& hostDir) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(hostDir))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  static std::string ReadFile(const std::string& hostPath) {
    std::ifstream f(hostPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  static void WriteBytes(const std::string& hostPath, const Bytes& bytes) {
    std::ofstream(hostPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // A program in FAKE, found before the real tools (a pager, a killed backend).
  void FakeTool(const std::string& name, const std::string& body) { tree.Script("FAKE/" + name, body); }

  // The three files of most cases, in C:\LEFT, dated kNew: a.txt (stored), B.TXT (packed),
  // seq.txt (which arc squeezes wrongly).
  void ThreeFiles() {
    LeftFile("a.txt", "alpha\n");
    LeftFile("B.TXT", PackableText());
    LeftFile("seq.txt", TextArcSqueezesWrongly());
  }
  // X.ARC in C:\LEFT, made by arc: A.TXT, B.TXT, C.DAT dated kOld.
  void LeftArchive(const std::string& password = {}, const std::string& name = "X.ARC") {
    MakeArc(Left(name), {{"A.TXT", "old alpha\n"}, {"B.TXT", PackableText(500)}, {"C.DAT", NoiseBytes(3000)}},
            password, kOld);
  }

  // The members, as arc lists them (names and sizes), and the names as our reader and lsar see them.
  void ExpectMembers(const std::string& archive, const std::vector<Listed>& members) {
    EXPECT_EQ(ArcListing(archive), members);
    std::vector<std::string> names;
    for (const auto& m : members) names.push_back(m.name);
    EXPECT_EQ(OwnNames(archive), names);
    EXPECT_EQ(LsarNames(archive), names);
  }

  // Each case on empty drives: its files, its line through plcmd, its checks; no password shown,
  // no scratch directory left behind.
  void RunTable(const std::vector<LineCase>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.title);
      Reset();
      c.before();
      std::string line = c.line();
      ChildResult r = Run(line);
      SCOPED_TRACE(line + "\nout: " + r.out + "\nerr: " + r.err);
      EXPECT_EQ(r.out.find("SECRET"), std::string::npos);
      EXPECT_EQ(r.err.find("SECRET"), std::string::npos);
      c.after(r);
      for (const auto& dir : {Left(), Out()})
        for (const auto& name : Entries(dir)) EXPECT_FALSE(name.starts_with(".pl44")) << dir << "/" << name;
      EXPECT_TRUE(Entries(tree.Path("tmp")).empty());
    }
  }

  TempTree tree;
  std::vector<std::string> env;  // more "NAME=value" for the runs, replacing those of Env()
};

}  // namespace pl::test
