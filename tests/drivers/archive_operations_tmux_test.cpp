// End to end: the real pl44 in a private tmux with plcmd and the stand-ins over the Debian tools, as
// a user works it. Three real files (one with a long Linux name) are tagged and archived with F9, the
// Debian tool lists what went in; the archive is opened, one member tagged, the window left and the
// member extracted; Ctrl-F1 puts a changed file into the archive; F8 unpacks a self-extracting
// program. The screen after each step is a golden snapshot (free space, clock and today's date
// masked). And an Add whose backend is missing or cannot write leaves every file and the old archive
// as they were, with the reason on the DOS screen.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <span>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "formats/byte_source.h"
#include "formats/lzh_headers.h"
#include "formats/sfx_start.h"
#include "platform/text.h"
#include "support/golden.h"
#include "support/tmux_session.h"

namespace pl {
namespace {

using test::CapturedColumns;
using test::CapturedLine;
using test::TmuxSession;
namespace fs = std::filesystem;

using namespace std::chrono_literals;

// 5 January 1991, 09:05 UTC: the date of every file the tests make (pl44 runs in UTC).
constexpr time_t kFileTime = 663066300;

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs a shell line with its output; only tools and paths of the test's own go into it.
std::string Output(const std::string& line) {
  std::string out;
  FILE* p = popen(line.c_str(), "r");
  if (!p) return out;
  char buf[512];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

bool HaveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The host file in `dir` whose name is `name` in any case (the stand-ins and the Debian tools write
// names in either).
fs::path FindIgnoringCase(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::string n = e.path().filename().string();
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::toupper(a) == std::toupper(b); }))
      return e.path();
  }
  return {};
}

class ArchiveOperationsInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    std::string templ = (fs::temp_directory_path() / "pl44-archops-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(templ.data()));
    root_ = templ;
    for (const char* d : {"work", "out", "dest"}) fs::create_directories(root_ / d);
    Write("work/ALPHA.TXT", "alpha content\n");
    Write("work/BETA.TXT", "beta content\n");
    Write("work/a long linux name.txt", "long name content\n");
    char day[16];
    time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(day, sizeof day, "%m-%d-%y", &utc);
    today_ = day;
  }
  void TearDown() override {
    tmux_.reset();
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }

  void Write(const std::string& relative, const std::string& content) {
    std::ofstream(root_ / relative, std::ios::binary) << content;
    Date(relative);
  }
  void Date(const std::string& relative, time_t when = kFileTime) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, (root_ / relative).c_str(), times, 0);
  }

  // pl44 on C:\WORK and C:\OUT, started in the drive's root (where the response file goes), the
  // stand-ins' directory mapped as D:. `path` is the host PATH; `limit` a shell line run first.
  void Start(const std::string& path = PL_BIN_DIR ":/usr/bin:/bin", const std::string& limit = "") {
    tmux_ = std::make_unique<TmuxSession>(std::vector<std::string>{
        "env", "TZ=UTC0", "LESS=", "PL44_DRIVES=C=" + root_.string() + ";D=" PL_BIN_DIR, "PATH=" + path, "/bin/sh",
        "-c", limit + "cd '" + root_.string() + "' && exec pl44 C:\\\\WORK C:\\\\OUT"});
    ASSERT_TRUE(Wait("Total Files", 15s)) << screen_;
  }

  bool Wait(std::string_view text, std::chrono::milliseconds limit = 15s) {
    return tmux_->WaitForText(text, limit, &screen_);
  }
  bool Gone(std::string_view text) {
    return tmux_->WaitFor([&](const std::string& s) { return s.find(text) == std::string::npos; }, 10s, &screen_);
  }
  // Waits until screen row `row` shows `text` from column `col`.
  bool Shows(int row, int col, std::string_view text) { return tmux_->WaitForAt(row, col, text, 15s, &screen_); }
  void Keys(std::initializer_list<const char*> keys) {
    for (const char* k : keys) tmux_->SendKey(k);
  }
  void Type(const std::string& text) { tmux_->SendText(text); }

  // A directory typed into the path entry of the current window (Ctrl-F5).
  void GoTo(const std::string& dosDir) {
    Keys({"C-F5"});
    ASSERT_TRUE(Wait(" New Directory ")) << screen_;
    Type(dosDir);
    Keys({"Enter"});
    ASSERT_TRUE(Gone(" New Directory ")) << screen_;
  }
  // Both windows on new directories, the LEFT window current again.
  void Windows(const std::string& left, const std::string& right) {
    GoTo(left);
    Keys({"Tab"});
    GoTo(right);
    Keys({"Tab"});
    ASSERT_TRUE(Shows(3, 3, "╒" + left + "\\*.*")) << screen_;
    ASSERT_TRUE(Shows(3, 42, "╒═" + right + "\\*.*")) << screen_;
  }

  // The plain DOS screen's closing text, then its key; true once the main screen is back.
  bool CloseDosScreen(std::string_view closing = "Press any key to return to Pelicrate....") {
    if (!Wait(closing, 30s)) return false;
    dosScreen_ = screen_;
    Keys({"Enter"});
    return Wait("Pelicrate 4.4  Archive Manager");
  }

  // The screen now, with what the machine and the day decide masked.
  std::string Masked() {
    std::string s = tmux_->Capture();
    // The free space also where a box covers its label.
    s = std::regex_replace(s, std::regex("\\b[0-9]{7,}\\b"), "#");
    s = std::regex_replace(s, std::regex("[0-9]{2}:[0-9]{2}[ap] [A-Za-z]+ [0-9-]+"), "# clock #");
    // The cursor file's time: an archive made today was made at this time of day.
    s = std::regex_replace(s, std::regex("(File Time    =     )[0-9]{2}:([0-9]{2}[ap])?"), "$1##:");
    return std::regex_replace(s, std::regex(today_), "##-##-##");
  }
  ::testing::AssertionResult Golden(const std::string& name) {
    return test::MatchesGoldenFile(Masked(), "drivers/" + name + ".txt");
  }

  // A self-extracting program in WORK: `stub` bytes of a DOS program, then `archive`.
  void Program(const std::string& name, size_t stub, const fs::path& archive) {
    std::string bytes(stub, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes += Slurp(archive);
    std::ofstream(root_ / "work" / name, std::ios::binary) << bytes;
    Date("work/" + name);
  }

  void Flow(const struct Family& f);

  fs::path root_;
  std::string today_;
  std::unique_ptr<TmuxSession> tmux_;
  std::string screen_;
  std::string dosScreen_;
};

// What differs between the families in the one way a user goes through them.
struct Family {
  std::string name;         // of the goldens
  std::string system;       // the key of the " Default ARChive System " menu; empty: PKZIP, in use
  std::string extension;
  std::string compressMenu;  // the option menus' headers
  std::string extractMenu;
  std::string added;    // the DOS screen's line for the long-named file going in
  std::string updated;  // and for ALPHA.TXT going in again
  std::string list;     // the Debian tool's listing of an archive, then its path
  std::string print;    // the Debian tool printing member ALPHA.TXT: the archive's path between
  size_t stub;          // where the self-extracting programs of the kind hold their archive
  std::vector<std::string> tools;
  // The name the long-named file is stored under: its host name where the family stores host
  // names (ZIP, LZH), its DOS name in the 12 characters of the ARC families.
  std::string longMember = "ALONGL~1.TXT";
};

const Family kZip{"zip",
                  "",
                  "ZIP",
                  " PKZIP Options ",
                  " PKUNZIP Options ",
                  "adding: a long linux name.txt",
                  "updating: ALPHA.TXT",
                  "zipinfo -1",
                  "unzip -p '%' ALPHA.TXT",
                  2934,
                  {"zip", "unzip", "zipinfo"},
                  "a long linux name.txt"};
// Auto UnArchive gives an .ARC file to PKUNPAK, found first; the program is PAK's kind.
const Family kArc{"arc", "A", "ARC", " ARC Options ", " PKUNPAK Options ", "Adding file:   ALONGL~1.TXT",
                  "Adding file:   ALPHA.TXT", "arc l", "arc p '%' ALPHA.TXT", 8601, {"arc", "unar"}};
const Family kLzh{"lzh",
                  "L",
                  "LZH",
                  " LHARC Options ",
                  " LHARC Options ",
                  "LHARC: added a long linux name.txt",
                  "LHARC: replaced ALPHA.TXT",
                  "lhasa l",
                  "lhasa p '%' alpha.txt",
                  1870,
                  {"lhasa"},
                  "a long linux name.txt"};

// The Debian tool lists the three files in the archive, under the names the family stores.
void ExpectTheThree(const Family& f, const fs::path& archive) {
  const std::string listing = UpperCase(Output(f.list + " '" + archive.string() + "'"));
  for (const std::string& name : {UpperCase(f.longMember), std::string("ALPHA.TXT"), std::string("BETA.TXT")})
    EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
}

// Tag the three files (one with a long Linux name), F9, the name NEW, Add: the archive in the RIGHT
// window and, by the Debian tool, the three in it. Open it from the LEFT window with an empty RIGHT
// one, tag one member, leave: extract it. Ctrl-F1 with a changed ALPHA.TXT. F8 on a program holding
// the archive as first made.
void ArchiveOperationsInTmux::Flow(const Family& f) {
  for (const std::string& tool : f.tools)
    if (!HaveTool(tool.c_str())) GTEST_SKIP() << tool << " is not installed";
  Start();
  ASSERT_TRUE(Shows(4, 7, "ALONGL~1 TXT 01-05-91")) << screen_;
  if (!f.system.empty()) {
    Keys({"F2"});
    ASSERT_TRUE(Wait(" Default ARChive System ")) << screen_;
    Type(f.system);
    ASSERT_TRUE(Gone(" Default ARChive System ")) << screen_;
  }

  Keys({"C-t"});
  ASSERT_TRUE(Wait("Files Tagged =          3")) << screen_;
  Keys({"F9"});
  ASSERT_TRUE(Wait(" Name Archive File ")) << screen_;
  Type("NEW");
  Keys({"Enter"});
  ASSERT_TRUE(Wait(f.compressMenu)) << screen_;
  Type("a");
  ASSERT_TRUE(CloseDosScreen()) << screen_;
  EXPECT_NE(dosScreen_.find(f.added), std::string::npos) << dosScreen_;
  EXPECT_NE(dosScreen_.find("Processed 3 archive(d) files."), std::string::npos) << dosScreen_;
  ASSERT_TRUE(Shows(4, 46, "NEW      " + f.extension)) << screen_;
  EXPECT_TRUE(Golden("tmux_" + f.name + "_added"));
  const fs::path archive = FindIgnoringCase(root_ / "out", "NEW." + f.extension);
  ASSERT_FALSE(archive.empty());
  ExpectTheThree(f, archive);
  fs::copy_file(archive, root_ / "first-archive");

  Windows("C:\\OUT", "C:\\DEST");
  Keys({"Enter"});
  ASSERT_TRUE(Wait(" C:\\OUT\\NEW." + f.extension + " ")) << screen_;
  Keys({"Space"});
  ASSERT_TRUE(Wait("Tagged Bytes = 18")) << screen_;
  EXPECT_TRUE(Golden("tmux_" + f.name + "_member_tagged"));
  Keys({"Escape"});
  ASSERT_TRUE(Wait(f.extractMenu)) << screen_;
  Type("x");
  ASSERT_TRUE(CloseDosScreen()) << screen_;
  ASSERT_TRUE(Shows(4, 46, "ALONGL~1 TXT 01-05-91")) << screen_;
  EXPECT_TRUE(Golden("tmux_" + f.name + "_extracted"));
  const fs::path member = FindIgnoringCase(root_ / "dest", f.longMember);
  ASSERT_FALSE(member.empty());
  EXPECT_EQ(Slurp(member), "long name content\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "dest"), fs::directory_iterator()), 1);

  // A changed ALPHA.TXT, and the self-extracting program beside it.
  Write("work/ALPHA.TXT", "alpha changed, and longer\n");
  Date("work/ALPHA.TXT", kFileTime + 86400 * 400);
  Program("SFX.EXE", f.stub, root_ / "first-archive");
  if (f.extension == "ZIP") {
    // The offsets of the program's archive count from the program's start.
    ASSERT_EQ(std::system(("zip -q -A '" + (root_ / "work/SFX.EXE").string() + "' >/dev/null 2>&1").c_str()), 0);
    Date("work/SFX.EXE");
  }
  Windows("C:\\WORK", "C:\\OUT");
  // The list runs by extension: SFX.EXE, ALONGL~1.TXT, ALPHA.TXT, BETA.TXT.
  ASSERT_TRUE(Shows(6, 7, "ALPHA    TXT 02-09-92")) << screen_;
  Keys({"Down", "Down"});
  ASSERT_TRUE(Shows(20, 36, "  3")) << screen_;
  Keys({"C-F1"});
  ASSERT_TRUE(CloseDosScreen()) << screen_;
  EXPECT_NE(dosScreen_.find(f.updated), std::string::npos) << dosScreen_;
  EXPECT_NE(dosScreen_.find("Processed 1 archive(d) files."), std::string::npos) << dosScreen_;
  ASSERT_TRUE(Shows(4, 46, "NEW      " + f.extension)) << screen_;
  EXPECT_TRUE(Golden("tmux_" + f.name + "_updated"));
  std::string print = f.print;
  print.replace(print.find('%'), 1, archive.string());
  EXPECT_NE(Output(print).find("alpha changed, and longer"), std::string::npos) << Output(print);
  ExpectTheThree(f, archive);

  // F8 on the program: its archive unpacked into the RIGHT directory.
  Keys({"Home"});
  ASSERT_TRUE(Shows(20, 36, "  1")) << screen_;
  Keys({"F8"});
  ASSERT_TRUE(CloseDosScreen("Extracted 1 files.  Any key continues...")) << screen_;
  EXPECT_NE(dosScreen_.find("Extracting files to C:\\OUT"), std::string::npos) << dosScreen_;
  EXPECT_NE(dosScreen_.find("Extracting SFX.EXE"), std::string::npos) << dosScreen_;
  ASSERT_TRUE(Wait("BETA     TXT")) << screen_;
  EXPECT_TRUE(Golden("tmux_" + f.name + "_self_extracted"));
  EXPECT_EQ(Slurp(FindIgnoringCase(root_ / "out", "ALPHA.TXT")), "alpha content\n");
  EXPECT_EQ(Slurp(FindIgnoringCase(root_ / "out", f.longMember)), "long name content\n");

  Keys({"M-x"});
  EXPECT_TRUE(Wait("Press any key")) << screen_;
  Keys({"Enter"});
}

TEST_F(ArchiveOperationsInTmux, ZipArchiveLookInsideExtractUpdateAndSelfExtract) {
  Flow(kZip);
}

TEST_F(ArchiveOperationsInTmux, ArcArchiveLookInsideExtractUpdateAndSelfExtract) {
  Flow(kArc);
}

TEST_F(ArchiveOperationsInTmux, LzhArchiveLookInsideExtractUpdateAndSelfExtract) {
  Flow(kLzh);
}

TEST_F(ArchiveOperationsInTmux, APakSelfExtractingProgramIsUnpackedByThePakStandIn) {
  if (!HaveTool("arc") || !HaveTool("unar")) GTEST_SKIP() << "arc or unar is not installed";
  fs::create_directories(root_ / "sfx");
  Write("sfx/ONE.TXT", "first unpacked\n");
  ASSERT_EQ(std::system(("cd '" + (root_ / "sfx").string() + "' && arc aq ../sfx.arc ONE.TXT >/dev/null 2>&1").c_str()),
            0);
  Program("PAKSFX.EXE", 8601, root_ / "sfx.arc");
  Start();
  ASSERT_TRUE(Shows(4, 7, "PAKSFX   EXE 01-05-91")) << screen_;
  Keys({"F8"});
  ASSERT_TRUE(CloseDosScreen("Extracted 1 files.  Any key continues...")) << screen_;
  EXPECT_NE(dosScreen_.find("Extracting PAKSFX.EXE"), std::string::npos) << dosScreen_;
  ASSERT_TRUE(Wait("ONE      TXT")) << screen_;
  EXPECT_EQ(Slurp(FindIgnoringCase(root_ / "out", "ONE.TXT")), "first unpacked\n");
}

// The members stored in a self-extracting LZH program (make_lzh_programs.py stores them whole): the
// name and bytes of each, read from where the program's archive begins.
std::vector<std::pair<std::string, std::string>> StoredMembers(const fs::path& program) {
  const std::string bytes = Slurp(program);
  MemorySource source(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  std::vector<std::pair<std::string, std::string>> out;
  for (std::optional<int64_t> at = LzhSfxStart(source, false); at;) {
    const LzhHeaderRead read = ReadLzhHeader(source, *at);
    if (read.step != LzhStep::Member) break;
    const LzhMember& m = read.member;
    out.emplace_back(m.name, bytes.substr(static_cast<size_t>(m.dataOffset), m.packed));
    at = m.endOffset;
  }
  return out;
}

// LHA 2.13's and LHA 2.55e's programs hold their archives at 1636 and 1702, at none of the fixed
// offsets: F7 shows their members, F8 unpacks them, byte for byte.
TEST_F(ArchiveOperationsInTmux, SelfExtractingLhaProgramsOfLaterVersionsAreLookedIntoAndUnpacked) {
  if (!HaveTool("lhasa")) GTEST_SKIP() << "lhasa is not installed";
  struct Program {
    std::string fixture, name, row, right;
  } programs[] = {{"lha213.exe", "LHA213.EXE", "LHA213   EXE", "C:\\OUT"},
                  {"lha255e.exe", "LHA255E.EXE", "LHA255E  EXE", "C:\\DEST"}};
  for (const Program& p : programs) {
    fs::copy_file(PL_SOURCE_DIR "/tests/fixtures/archives/" + p.fixture, root_ / "work" / p.name);
    Date("work/" + p.name);
  }
  Start();
  ASSERT_TRUE(Shows(4, 7, "LHA213   EXE 01-05-91")) << screen_;
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    Windows("C:\\WORK", p.right);
    if (p.name == "LHA255E.EXE") Keys({"Down"});
    ASSERT_TRUE(Shows(p.name == "LHA213.EXE" ? 4 : 5, 7, p.row)) << screen_;
    Keys({"F7"});
    ASSERT_TRUE(Wait(" C:\\WORK\\" + p.name + " ")) << screen_;
    ASSERT_TRUE(Wait("README.TXT")) << screen_;
    EXPECT_NE(screen_.find("ORDER.FRM"), std::string::npos) << screen_;
    Keys({"Escape"});
    ASSERT_TRUE(Gone(" C:\\WORK\\" + p.name + " ")) << screen_;
    Keys({"F8"});
    ASSERT_TRUE(CloseDosScreen("Extracted 1 files.  Any key continues...")) << screen_;
    EXPECT_NE(dosScreen_.find("Extracting " + p.name), std::string::npos) << dosScreen_;
    ASSERT_TRUE(Wait("README   TXT")) << screen_;
    const fs::path target = root_ / (p.right == "C:\\OUT" ? "out" : "dest");
    const auto members = StoredMembers(root_ / "work" / p.name);
    ASSERT_EQ(members.size(), 2u);
    for (const auto& [name, data] : members) {
      const fs::path made = FindIgnoringCase(target, name);
      ASSERT_FALSE(made.empty()) << name;
      EXPECT_EQ(Slurp(made), data) << name;
    }
  }
  Keys({"M-x"});
  EXPECT_TRUE(Wait("Press any key")) << screen_;
  Keys({"Enter"});
}

// A ZIP made by python3's zipfile in WORK, each member holding the text given (deflated).
void PythonZip(const fs::path& zip, const std::vector<std::pair<std::string, std::string>>& members) {
  std::string list;
  for (const auto& [name, data] : members) list += "('" + name + "', '" + data + "'),";
  const std::string line = "python3 -c \"import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w', "
                           "zipfile.ZIP_DEFLATED) as z:\n    [z.writestr(n, d) for n, d in [" +
                           list + "]]\" '" + zip.string() + "'";
  ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

// Every regular file below `dir`, relative to it.
std::vector<std::string> FilesBelow(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

// Three members named X.TXT in three folders: the one tagged is the one extracted, with PATHs off
// and on; a wheel (a ZIP by its content) gives its deep __init__.py alone, byte for byte; a file of
// 5,000,000,000 bytes shows its real size.
TEST_F(ArchiveOperationsInTmux, TheMemberTaggedIsTheMemberExtracted) {
  for (const char* tool : {"python3", "zip", "unzip"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  PythonZip(root_ / "work/THREE.ZIP", {{"a/X.TXT", "from a"}, {"b/X.TXT", "from b"}, {"c/X.TXT", "from c"}});
  const std::string deep = "# the deep one\\nVALUE = 42\\n";
  PythonZip(root_ / "work/lib-1.0-py3-none-any.whl",
            {{"pkg/__init__.py", "top = 1"}, {"pkg/sub/__init__.py", "sub = 2"}, {"pkg/sub/deep/__init__.py", deep}});
  Date("work/THREE.ZIP");
  Date("work/lib-1.0-py3-none-any.whl");
  std::ofstream(root_ / "work/HUGE.IMG").close();
  fs::resize_file(root_ / "work/HUGE.IMG", 5000000000ULL);  // sparse
  Date("work/HUGE.IMG");
  Start();
  ASSERT_TRUE(Wait("HUGE     IMG 01-05-91  4882813K")) << screen_;

  // The b/ row, tagged, PATHs off: one file, X.TXT, holding "from b".
  for (bool paths : {false, true}) {
    SCOPED_TRACE(paths ? "PATHs ON" : "PATHs OFF");
    Type("THREE");
    Keys({"Enter"});
    ASSERT_TRUE(Wait(" C:\\WORK\\THREE.ZIP ")) << screen_;
    ASSERT_TRUE(Shows(5, 11, "X~1.TXT")) << screen_;
    EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 4), 11, 12), "X.TXT       ");
    EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 6), 11, 12), "X~2.TXT     ");
    EXPECT_NE(CapturedLine(screen_, 4).find(" - DF "), std::string::npos) << screen_;
    Keys({"Down"});
    ASSERT_TRUE(Wait(" b/X.TXT ")) << screen_;  // the whole stored name on the bottom frame line
    Keys({"Space"});
    ASSERT_TRUE(Wait("Tagged Bytes = 6")) << screen_;
    Keys({"Escape"});
    ASSERT_TRUE(Wait(" PKUNZIP Options ")) << screen_;
    if (paths) {
      Type("d");
      ASSERT_TRUE(Wait("UnZIP PATHs =  ON")) << screen_;
    }
    Type("x");
    ASSERT_TRUE(CloseDosScreen()) << screen_;
    if (paths) {
      EXPECT_EQ(FilesBelow(root_ / "out"), std::vector<std::string>{"b/X.TXT"});
      EXPECT_EQ(Slurp(root_ / "out/b/X.TXT"), "from b");
    } else {
      EXPECT_EQ(FilesBelow(root_ / "out"), std::vector<std::string>{"X.TXT"});
      EXPECT_EQ(Slurp(root_ / "out/X.TXT"), "from b");
    }
    fs::remove_all(root_ / "out");
    fs::create_directories(root_ / "out");
  }

  // The wheel opens on Enter, whatever its extension; its third __init__.py is __INIT~2.PY.
  Keys({"Home"});
  Type("LIB");
  Keys({"Enter"});
  ASSERT_TRUE(Wait(" C:\\WORK\\LIB-10~1.WHL ")) << screen_;
  ASSERT_TRUE(Shows(6, 11, "__INIT~2.PY")) << screen_;
  Keys({"Down", "Down"});
  ASSERT_TRUE(Wait(" pkg/sub/deep/__init__.py ")) << screen_;
  Keys({"Space"});
  ASSERT_TRUE(Wait("Tagged Bytes = 26")) << screen_;
  Keys({"Escape"});
  ASSERT_TRUE(Wait(" PKUNZIP Options ")) << screen_;
  Type("x");  // PATHs are still on
  ASSERT_TRUE(CloseDosScreen()) << screen_;
  EXPECT_EQ(FilesBelow(root_ / "out"), std::vector<std::string>{"pkg/sub/deep/__init__.py"});
  EXPECT_EQ(Slurp(root_ / "out/pkg/sub/deep/__init__.py"), "# the deep one\nVALUE = 42\n");
  Keys({"M-x"});
  EXPECT_TRUE(Wait("Press any key")) << screen_;
  Keys({"Enter"});
}

// F9 on "My Notes.txt": lhasa lists the name as it is on the disk, and unpacked elsewhere name and
// bytes are the same. ".env" too, with hidden files included (the file windows do not list it), as
// pl44 runs LHARC and PKZIP through plcmd: lhasa l and unzip -Z1 list the dot.
TEST_F(ArchiveOperationsInTmux, LongNamesAndDotFilesSurviveTheRoundTrip) {
  for (const char* tool : {"lhasa", "zip", "unzip"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  fs::remove(root_ / "work/ALPHA.TXT");
  fs::remove(root_ / "work/BETA.TXT");
  fs::remove(root_ / "work/a long linux name.txt");
  Write("work/My Notes.txt", "notes of mine\n");
  Write("work/.env", "SECRET=not really\n");
  Start();
  Keys({"F2"});
  ASSERT_TRUE(Wait(" Default ARChive System ")) << screen_;
  Type("L");
  ASSERT_TRUE(Gone(" Default ARChive System ")) << screen_;
  Keys({"C-t"});
  ASSERT_TRUE(Wait("Files Tagged =          1")) << screen_;
  Keys({"F9"});
  ASSERT_TRUE(Wait(" Name Archive File ")) << screen_;
  Type("NAMES");
  Keys({"Enter"});
  ASSERT_TRUE(Wait(" LHARC Options ")) << screen_;
  Type("a");
  ASSERT_TRUE(CloseDosScreen()) << screen_;
  const fs::path lzh = FindIgnoringCase(root_ / "out", "NAMES.LZH");
  ASSERT_FALSE(lzh.empty()) << dosScreen_;
  EXPECT_NE(Output("lhasa l '" + lzh.string() + "'").find(" My Notes.txt\n"), std::string::npos);
  fs::create_directories(root_ / "unpacked");
  ASSERT_EQ(std::system(("cd '" + (root_ / "unpacked").string() + "' && lhasa xq '" + lzh.string() + "'").c_str()), 0);
  EXPECT_EQ(Slurp(root_ / "unpacked/My Notes.txt"), "notes of mine\n");
  Keys({"M-x"});
  EXPECT_TRUE(Wait("Press any key")) << screen_;
  Keys({"Enter"});

  // Hidden files included: LHARC's /a and PKZIP's -whs, through plcmd as pl44 runs them.
  const std::string env = "PL44_DRIVES='C=" + root_.string() + ";D=" PL_BIN_DIR "' PATH=" PL_BIN_DIR ":/usr/bin:/bin ";
  const std::string lharcLine = "cd '" + (root_ / "work").string() + "' && " + env +
                                "plcmd /C 'LHARC a /n /a C:\\OUT\\DOTS MYNOTE~1.TXT ENV' >/dev/null 2>&1";
  ASSERT_EQ(std::system(lharcLine.c_str()), 0) << lharcLine;
  const fs::path dots = FindIgnoringCase(root_ / "out", "DOTS.LZH");
  ASSERT_FALSE(dots.empty());
  const std::string listing = Output("lhasa l '" + dots.string() + "'");
  EXPECT_NE(listing.find(" My Notes.txt\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" .env\n"), std::string::npos) << listing;
  fs::remove_all(root_ / "unpacked");
  fs::create_directories(root_ / "unpacked");
  ASSERT_EQ(std::system(("cd '" + (root_ / "unpacked").string() + "' && lhasa xq '" + dots.string() + "'").c_str()), 0);
  EXPECT_EQ(FilesBelow(root_ / "unpacked"), (std::vector<std::string>{".env", "My Notes.txt"}));
  EXPECT_EQ(Slurp(root_ / "unpacked/.env"), "SECRET=not really\n");

  const std::string zipLine = "cd '" + (root_ / "work").string() + "' && " + env +
                              "plcmd /C 'PKZIP -a -whs C:\\OUT\\NAMES MYNOTE~1.TXT ENV' >/dev/null 2>&1";
  ASSERT_EQ(std::system(zipLine.c_str()), 0) << zipLine;
  const fs::path zip = FindIgnoringCase(root_ / "out", "NAMES.ZIP");
  ASSERT_FALSE(zip.empty());
  EXPECT_EQ(Output("unzip -Z1 '" + zip.string() + "'"), "My Notes.txt\n.env\n");
  fs::remove_all(root_ / "unpacked");
  fs::create_directories(root_ / "unpacked");
  ASSERT_EQ(std::system(("unzip -qd '" + (root_ / "unpacked").string() + "' '" + zip.string() + "'").c_str()), 0);
  EXPECT_EQ(FilesBelow(root_ / "unpacked"), (std::vector<std::string>{".env", "My Notes.txt"}));
  EXPECT_EQ(Slurp(root_ / "unpacked/My Notes.txt"), "notes of mine\n");
  EXPECT_EQ(Slurp(root_ / "unpacked/.env"), "SECRET=not really\n");
}

TEST_F(ArchiveOperationsInTmux, AnAddThatFailsLeavesTheFilesAndTheOldArchiveAndSaysWhy) {
  if (!HaveTool("zip")) GTEST_SKIP() << "Info-ZIP is not installed";
  Write("old.txt", "old member\n");
  ASSERT_EQ(std::system(("cd '" + root_.string() + "' && zip -q -X out/OLD.ZIP old.txt").c_str()), 0);
  const std::string oldArchive = Slurp(root_ / "out/OLD.ZIP");
  auto filesAsThey = [&] {
    EXPECT_EQ(Slurp(root_ / "work/ALPHA.TXT"), "alpha content\n");
    EXPECT_EQ(Slurp(root_ / "work/BETA.TXT"), "beta content\n");
    EXPECT_EQ(Slurp(root_ / "work/a long linux name.txt"), "long name content\n");
    EXPECT_EQ(Slurp(root_ / "out/OLD.ZIP"), oldArchive);
  };

  // Into the old archive, with no zip on the PATH the stand-in is given.
  // Every file tagged, F9 into OLD, which is there; then the PKZIP item `item`.
  auto intoOld = [&](const char* item) {
    Keys({"C-t", "F9"});
    ASSERT_TRUE(Wait(" Name Archive File ")) << screen_;
    Type("OLD");
    Keys({"Enter"});
    ASSERT_TRUE(Wait("OLD.ZIP exists in C:\\OUT")) << screen_;
    Type("o");
    ASSERT_TRUE(Wait(" PKZIP Options ")) << screen_;
    Type(item);
    ASSERT_TRUE(CloseDosScreen()) << screen_;
  };
  Start(PL_BIN_DIR);
  intoOld("a");
  EXPECT_NE(dosScreen_.find("PKZIP: the Linux tool zip is not installed; nothing was changed."), std::string::npos)
      << dosScreen_;
  filesAsThey();
  Keys({"M-x"});
  ASSERT_TRUE(Wait("Press any key")) << screen_;
  Keys({"Enter"});

  // A move into it that cannot be written (the files may be no larger than 100 KiB here, the
  // archive would be): the files stay where they are.
  std::ifstream random("/dev/urandom", std::ios::binary);
  std::string noise(300000, '\0');
  random.read(noise.data(), static_cast<std::streamsize>(noise.size()));
  Write("work/BIG.DAT", noise);
  Start(PL_BIN_DIR ":/usr/bin:/bin", "ulimit -f 200; ");
  intoOld("m");
  EXPECT_NE(dosScreen_.find("nothing was changed."), std::string::npos) << dosScreen_;
  filesAsThey();
  EXPECT_EQ(Slurp(root_ / "work/BIG.DAT"), noise);
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

// What a stopped run may leave: our work directories and temporaries, and the response file.
std::vector<std::string> Leftovers(const fs::path& root) {
  std::vector<std::string> found;
  for (const char* dir : {"", "work", "out"}) {
    for (const auto& e : fs::directory_iterator(root / dir)) {
      std::string name = e.path().filename();
      if (name.rfind(".pl44-", 0) == 0 || name == "pl44resp.$!$" || name == "PL44RESP.$!$")
        found.push_back(std::string(dir) + "/" + name);
    }
  }
  return found;
}

TEST_F(ArchiveOperationsInTmux, SigtermDuringAnAddStopsTheArchiverAndLeavesNothingBehind) {
  if (!HaveTool("zip")) GTEST_SKIP() << "Info-ZIP is not installed";
  {
    std::ofstream big(root_ / "work" / "BIG.DAT", std::ios::binary);
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
    for (int i = 0; i < 1024; ++i) big << block;
  }
  // pl44 under a shell that stays, so that no hangup of the terminal stops what pl44 started:
  // only the signal sent to pl44 does.
  tmux_ = std::make_unique<TmuxSession>(std::vector<std::string>{
      "env", "TZ=UTC0", "PL44_DRIVES=C=" + root_.string() + ";D=" PL_BIN_DIR, "PATH=" PL_BIN_DIR ":/usr/bin:/bin",
      "/bin/sh", "-c", "cd '" + root_.string() + "' && pl44 C:\\\\WORK C:\\\\OUT; echo pl44 ended; sleep 60"});
  ASSERT_TRUE(Wait("Total Files", 15s)) << screen_;
  pid_t pl44 = -1;
  {
    std::string children = Slurp(fs::path("/proc") / tmux_->Format("#{pane_pid}") / "task" /
                                 tmux_->Format("#{pane_pid}") / "children");
    pl44 = static_cast<pid_t>(std::stol(children));
  }
  Keys({"C-t", "F9"});
  ASSERT_TRUE(Wait(" Name Archive File ")) << screen_;
  Type("NEW");
  Keys({"Enter"});
  ASSERT_TRUE(Wait(" PKZIP Options ")) << screen_;
  Type("a");
  // The signal once the archiver is at work: its work directory is there beside the archive.
  auto deadline = std::chrono::steady_clock::now() + 30s;
  auto working = [&] {
    for (const auto& e : fs::directory_iterator(root_ / "out"))
      if (e.path().filename().string().rfind(".pl44-", 0) == 0) return true;
    return false;
  };
  while (!working() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(working()) << tmux_->Capture();
  ASSERT_EQ(kill(pl44, SIGTERM), 0);
  ASSERT_TRUE(Wait("pl44 ended", 20s)) << screen_;
  // The archiver stops too, and takes its work with it.
  deadline = std::chrono::steady_clock::now() + 20s;
  while (!Leftovers(root_).empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(Leftovers(root_), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(root_ / "out" / "new.zip"));
  EXPECT_EQ(fs::file_size(root_ / "work" / "BIG.DAT"), uintmax_t{1} << 30);
}

}  // namespace
}  // namespace pl
