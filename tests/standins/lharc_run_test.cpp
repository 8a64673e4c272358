// Every LHARC command line the builders and the archive window produce, run through plcmd on real
// files; the archives afterwards checked with lhasa and with our own directory reader.
#include <sys/stat.h>

#include <cctype>
#include <functional>

#include "formats/checksums.h"
#include "formats/sfx_start.h"
#include "standins/lharc_test_support.h"

namespace pl::test {
namespace {

// A member of an archive, or a file, holding contents[key] with the date `dateTime`.
struct Holds {
  // For a member, the name as stored, with backslashes between directories ("SUB\D.TXT"). For a
  // file, its host path within the test tree, with slashes ("D/OUT/SUB/D.TXT").
  std::string name;
  // Must be a key that SetUp puts into contents: it is looked up with at(), which throws on an
  // unknown one.
  std::string key;
  uint32_t dateTime;
  uint8_t attribute = 0x20;  // a member's: the file's DOS attribute
};

// The cases below fill this by designated initializers, which C++ accepts only in the order of
// declaration, so a new field must stand here where the cases will name it.
struct RunCase {
  std::string title;
  std::string line;
  std::string cwd = "D/OUT";
  std::string input = {};                       // the user's answers on the terminal
  // Runs in the test body, after SetUp has built the tree and before the command line runs, so it
  // can add files or overwrite those of SetUp.
  std::function<void(LharcTest&)> before = {};  // more files than SetUp's
  // A path within the tree. When empty, members and archiveDate are not looked at.
  std::string archive = {};                     // the archive to look at afterwards
  // The whole list, not a selection: the count must match, and an empty list with an archive given
  // means an archive without members.
  std::vector<Holds> members = {};              // its members, in order
  // 0 leaves the date of the archive file unchecked.
  uint32_t archiveDate = 0;                     // /t: the archive's own date
  std::vector<Holds> files = {};                // files of the tree afterwards
  std::vector<std::string> absent = {};         // files of the tree that must be gone
  // Left empty, the command must print nothing at all on standard output, unless lhasaOutput is
  // set.
  std::string out = {};                         // standard output: the key of its contents
  bool lhasaOutput = false;                     // standard output is lhasa's own, not looked at
  // Each text is searched for by itself in standard error, so their order here does not matter.
  std::vector<std::string> said = {};           // what the messages must hold
};

// GoogleTest finds this overload by the argument's namespace and prints the title for a parameter
// instead of a dump of the struct's bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.title;
}

// lhasa's name for a member: "/" between directories, and a name without small letters (a DOS
// name) in small letters.
std::string Shown(std::string name) {
  // Decided on the whole name before the loop changes it, so a single small letter keeps the case
  // of every part: "SUB\D.TXT" becomes "sub/d.txt", while "LongFileName.text" stays as it is.
  const bool dosName = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  for (char& c : name) {
    if (c == '\\') c = '/';
    if (dosName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

// Serves the parameterized test and the plain TEST_F tests below. Only the former has a parameter,
// so GetParam must not be called from the latter.
class LharcRuns : public LharcTest, public testing::WithParamInterface<RunCase> {
 protected:
  // A failed ASSERT in here returns from Check alone and skips the checks after it; EXPECT is used
  // where the later checks still make sense.
  void Check(const RunCase& c) {
    if (c.before) c.before(*this);
    const ChildResult r = Run(c.line, c.cwd, c.input);
    // Leaving a file out, or not finding one that was named, still counts as success: the HIDDEN
    // case expects "no such file" among the messages and status 0.
    EXPECT_EQ(r.status, 0) << r.err;
    for (const auto& text : c.said)
      EXPECT_NE(r.err.find(text), std::string::npos) << text << " in\n" << r.err;
    const std::string out =
        c.out.empty() ? std::string() : std::string(contents.at(c.out).begin(), contents.at(c.out).end());
    if (!c.lhasaOutput) {
      EXPECT_EQ(r.out, out);
    }

    // The archive is read in three ways that must agree: by the directory reader of the archive
    // window, by lhasa, and by lzh::ListArchive, which also gives the attribute and header level.
    if (!c.archive.empty()) {
      const std::vector<ListedMember> listed = ReadMembers(c.archive);
      std::vector<std::string> names, shown;
      for (const auto& m : listed) names.push_back(m.name);
      for (const auto& m : c.members) shown.push_back(Shown(m.name));
      // The loop below indexes all the lists by the same i, so unequal counts have to stop the
      // check here. The same goes for the count of headers.
      ASSERT_EQ(listed.size(), c.members.size()) << testing::PrintToString(names);
      EXPECT_EQ(LhasaNames(c.archive), shown);
      const lzh::Listing headers = lzh::ListArchive(tree.Path(c.archive));
      ASSERT_EQ(headers.members.size(), listed.size()) << headers.error;
      for (size_t i = 0; i < listed.size(); ++i) {
        const Holds& want = c.members[i];
        // The default 0x20 is the DOS archive bit. The .hidden case expects 0x22, the same with
        // the hidden bit 0x02 added.
        EXPECT_EQ(headers.members[i].attribute, want.attribute) << want.name;
        EXPECT_EQ(headers.members[i].level, 0) << want.name;
        EXPECT_EQ(listed[i].name, want.name);
        EXPECT_EQ(listed[i].unpacked, contents.at(want.key).size()) << want.name;
        EXPECT_EQ(listed[i].dateTime, want.dateTime) << want.name;
        // lhasa is asked by the name it shows, not the stored one. Comparing inside EXPECT_TRUE
        // keeps a failure from printing the contents, which run to 20000 bytes for A.
        EXPECT_TRUE(LhasaContent(c.archive, Shown(want.name)) == contents.at(want.key)) << want.name;
      }
      if (c.archiveDate) {
        struct stat st;
        ASSERT_EQ(stat(tree.Path(c.archive).c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, HostTime(c.archiveDate)) << "the archive is dated like its newest member";
      }
    }
    for (const Holds& f : c.files) {
      // Has to be an ASSERT, since reading the file and its date below needs it to exist.
      ASSERT_TRUE(tree.Exists(f.name)) << f.name;
      EXPECT_TRUE(ReadBytes(tree.Path(f.name)) == contents.at(f.key)) << f.name;
      struct stat st;
      ASSERT_EQ(stat(tree.Path(f.name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mtime, HostTime(f.dateTime)) << f.name;
      // The permissions of a plainly created file: 0666 without the bits of the umask, so 0644
      // under a umask of 022. The mask 07777 also catches stray set-id and sticky bits.
      EXPECT_EQ(st.st_mode & 07777, UmaskDefault()) << f.name;
    }
    for (const auto& gone : c.absent) EXPECT_FALSE(tree.Exists(gone)) << gone;
    for (const char* dir : {"C/LEFT", "D/OUT"}) {
      // rfind with position 0 can match only at the start of the name, so this refuses names
      // beginning with ".pl44". Only the two directories themselves are listed, not those below
      // them.
      for (const auto& name : DirNames(dir)) EXPECT_NE(name.rfind(".pl44", 0), 0u) << "left behind: " << name;
    }
  }
};

const std::vector<RunCase> kCases = {
    {.title = "add, 1.13 Update off",
     .line = "LHARC a /n /a D:\\OUT\\NEW A.TXT B.TXT LONGFI~1.TEX R.BIN ",
     .cwd = "C/LEFT",
     .archive = "D/OUT/new.lzh",
     .members = {{"A.TXT", "A", kDate1995},
                 {"B.TXT", "B", kDate1996},
                 {"LongFileName.text", "L", kDate1994},  // its host name
                 {"R.BIN", "R", kDate1996}},
     .files = {{"C/LEFT/A.TXT", "A", kDate1995}, {"C/LEFT/R.BIN", "R", kDate1996}},
     .said = {"added A.TXT (-lh5-, 20000 bytes packed into ",
              "added R.BIN (-lh0-, 5000 bytes packed into 5000)"}},
    {.title = "add with 1.13 Update: the archive takes its newest member's date",
     .line = "LHARC a /n /t /a D:\\OUT\\NEW A.TXT B.TXT ",
     .cwd = "C/LEFT",
     .archive = "D/OUT/new.lzh",
     .members = {{"A.TXT", "A", kDate1995}, {"B.TXT", "B", kDate1996}},
     .archiveDate = kDate1996},
    {.title = "one file a run",
     .line = "LHARC a /n  D:\\OUT\\A C:\\LEFT\\A.TXT",
     .cwd = "C/LEFT",
     .archive = "D/OUT/a.lzh",
     .members = {{"A.TXT", "A", kDate1995}}},
    {.title = "add to an archive: namesakes are replaced, whatever their dates",
     .line = "LHARC a /n /a D:\\OUT\\OLD A.TXT B.TXT ",
     .cwd = "C/LEFT",
     .archive = "D/OUT/OLD.LZH",
     .members = {{"A.TXT", "A", kDate1995}, {"B.TXT", "B", kDate1996}, {"C.TXT", "oldC", kDate1994}},
     .said = {"replaced A.TXT", "replaced B.TXT"}},
    {.title = "update, one file",
     .line = "LHARC u D:\\OUT\\OLD.LZH C:\\LEFT\\A.TXT",
     .cwd = "C/LEFT",
     .archive = "D/OUT/OLD.LZH",
     .members = {{"A.TXT", "A", kDate1995}, {"B.TXT", "oldB", kDate1997}, {"C.TXT", "oldC", kDate1994}}},
    {.title = "update: newer files and new ones",
     .line = "LHARC u /n /t /a D:\\OUT\\OLD A.TXT B.TXT R.BIN ",
     .cwd = "C/LEFT",
     .archive = "D/OUT/OLD.LZH",
     .members = {{"A.TXT", "A", kDate1995},
                 {"B.TXT", "oldB", kDate1997},
                 {"C.TXT", "oldC", kDate1994},
                 {"R.BIN", "R", kDate1996}},
     .archiveDate = kDate1997,
     .said = {"B.TXT: not newer than in the archive; left out."}},
    {.title = "freshen: only newer files of members",
     .line = "LHARC f /n /t /a D:\\OUT\\OLD A.TXT B.TXT R.BIN ",
     .cwd = "C/LEFT",
     .archive = "D/OUT/OLD.LZH",
     .members = {{"A.TXT", "A", kDate1995}, {"B.TXT", "oldB", kDate1997}, {"C.TXT", "oldC", kDate1994}},
     .said = {"R.BIN: not in the archive; left out.", "B.TXT: not newer"}},
    {.title = "move: the files go once the archive holds them",
     .line = "LHARC m /n /t /a D:\\OUT\\NEW A.TXT B.TXT ",
     .cwd = "C/LEFT",
     .archive = "D/OUT/new.lzh",
     .members = {{"A.TXT", "A", kDate1995}, {"B.TXT", "B", kDate1996}},
     .files = {{"C/LEFT/R.BIN", "R", kDate1996}},
     .absent = {"C/LEFT/A.TXT", "C/LEFT/B.TXT"}},
    {.title = "move: files whose names differ only in case are one LZH name; those left out stay",
     .line = "LHARC m /n D:\\OUT\\NEW README.TXT README~1.TXT README~2.TXT ",
     .cwd = "C/LEFT",
     .before =
         [](LharcTest& t) {
           // Three separate files on the host, which needs a file system that tells case apart.
           // Their contents differ, so the check can tell which one went in; the other two must
           // survive the move because the archive does not hold them.
           t.Put("C/LEFT/README.TXT", "A", kDate1995);
           t.Put("C/LEFT/ReadMe.Txt", "B", kDate1996);
           t.Put("C/LEFT/readme.txt", "R", kDate1996);
         },
     .archive = "D/OUT/new.lzh",
     .members = {{"readme.txt", "R", kDate1996}},
     .files = {{"C/LEFT/README.TXT", "A", kDate1995}, {"C/LEFT/ReadMe.Txt", "B", kDate1996}},
     .absent = {"C/LEFT/readme.txt"},
     .said = {"README.TXT: left out; an LZH name ignores case, and readme.txt went in under it.",
              "ReadMe.Txt: left out; an LZH name ignores case, and readme.txt went in under it."}},
    {.title = "the archive is never put into itself nor removed (LEFT is RIGHT)",
     .line = "LHARC m /n /a D:\\OUT\\OLD *.*",
     .before = [](LharcTest& t) { t.Put("D/OUT/E.TXT", "B", kDate1996); },
     .archive = "D/OUT/OLD.LZH",
     .members = {{"A.TXT", "oldA", kDate1994},
                 {"B.TXT", "oldB", kDate1997},
                 {"C.TXT", "oldC", kDate1994},
                 {"E.TXT", "B", kDate1996}},
     .absent = {"D/OUT/E.TXT"},
     .said = {"D:\\OUT\\OLD.LZH is the archive itself; it is not put into it."}},
    {.title = "hidden files only with /a",
     .line = "LHARC a /n D:\\OUT\\H HIDDEN A.TXT",
     .cwd = "C/LEFT",
     .before = [](LharcTest& t) { t.Put("C/LEFT/.hidden", "B", kDate1996); },
     .archive = "D/OUT/h.lzh",
     .members = {{"A.TXT", "A", kDate1995}},
     .said = {"HIDDEN: no such file"}},
    {.title = "hidden files with /a",
     .line = "LHARC a /n /a D:\\OUT\\H HIDDEN",
     .cwd = "C/LEFT",
     .before = [](LharcTest& t) { t.Put("C/LEFT/.hidden", "B", kDate1996); },
     .archive = "D/OUT/h.lzh",
     .members = {{".hidden", "B", kDate1996, 0x22}}},  // the dot kept
    {.title = "delete members (archive window; D.TXT is SUB\\D.TXT)",
     .line = "LHARC d /n C:\\LEFT\\X.LZH B.TXT D.TXT",
     .archive = "C/LEFT/X.LZH",
     .members = {{"A.TXT", "oldA", kDate1994}, {"C.TXT", "oldC", kDate1994}},
     .said = {"deleted B.TXT", "deleted SUB\\D.TXT"}},
    {.title = "delete every member (one archive)",
     .line = "LHARC d /n C:\\LEFT\\X.LZH",
     .archive = "C/LEFT/X.LZH",
     .members = {}},
    {.title = "test",
     .line = "LHARC t /n C:\\LEFT\\X.LZH",
     .lhasaOutput = true,
     .said = {"C:\\LEFT\\X.LZH: 4 members tested, no errors found."}},
    {.title = "extract",
     .line = "LHARC x /c /n C:\\LEFT\\X.LZH",
     .files = {{"D/OUT/A.TXT", "oldA", kDate1994},
               {"D/OUT/B.TXT", "oldB", kDate1997},
               {"D/OUT/C.TXT", "oldC", kDate1994},
               {"D/OUT/SUB/D.TXT", "xD", kDate1995}},
     .said = {"extracted SUB\\D.TXT"}},
    {.title = "extract asks before a file is replaced",
     .line = "LHARC x /c /n C:\\LEFT\\X.LZH",
     .input = "n\ny\n",
     .before =
         [](LharcTest& t) {
           // Only these two members meet a file already there, so there are two questions in
           // member order: "n" keeps A.TXT and "y" replaces C.TXT. B.TXT and SUB\D.TXT are written
           // without asking.
           t.Put("D/OUT/A.TXT", "B", kDate1996);
           t.Put("D/OUT/C.TXT", "B", kDate1996);
         },
     .files = {{"D/OUT/A.TXT", "B", kDate1996},
               {"D/OUT/B.TXT", "oldB", kDate1997},
               {"D/OUT/C.TXT", "oldC", kDate1994},
               {"D/OUT/SUB/D.TXT", "xD", kDate1995}},
     .absent = {"D/OUT/a.txt", "D/OUT/c.txt"},
     .said = {"A.TXT is here already; replace it? (Y)es, (N)o, (A)ll: ", "A.TXT: kept."}},
    {.title = "extract and overwrite",
     .line = "LHARC x /m /c /n C:\\LEFT\\X.LZH",
     .before = [](LharcTest& t) { t.Put("D/OUT/A.TXT", "B", kDate1996); },
     .files = {{"D/OUT/A.TXT", "oldA", kDate1994}, {"D/OUT/C.TXT", "oldC", kDate1994}}},
    {.title = "extract if newer",
     .line = "LHARC x /m /n C:\\LEFT\\X.LZH",
     .before =
         [](LharcTest& t) {
           // One file on each side of the members' date of 1994: A.TXT here is newer and stays,
           // C.TXT of 1990 is older and is replaced. B.TXT is not here, so it is extracted without
           // a comparison.
           t.Put("D/OUT/A.TXT", "B", kDate1996);
           t.Put("D/OUT/C.TXT", "B", kDate1990);
         },
     .files = {{"D/OUT/A.TXT", "B", kDate1996},
               {"D/OUT/C.TXT", "oldC", kDate1994},
               {"D/OUT/B.TXT", "oldB", kDate1997}},
     .said = {"A.TXT: not newer than the file here; kept."}},
    {.title = "archive window: two members",
     .line = "LHARC x /c /n C:\\LEFT\\X.LZH A.TXT D.TXT",
     .files = {{"D/OUT/A.TXT", "oldA", kDate1994}, {"D/OUT/SUB/D.TXT", "xD", kDate1995}},
     .absent = {"D/OUT/B.TXT", "D/OUT/C.TXT"}},
    {.title = "member view", .line = "LHARC p C:\\LEFT\\X.LZH C.TXT | LIST /S", .out = "oldC"},
};

TEST_P(LharcRuns, CommandLine) {
  // Adds the command line to every failure reported from Check.
  SCOPED_TRACE(GetParam().line);
  Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryForm, LharcRuns, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RunCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and wants them unique. Other characters are dropped, and the index
                           // keeps titles apart that are equal after the cut: the first case
                           // becomes "add113Updateoff_0".
                           std::string name;
                           for (char c : info.param.title)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name.substr(0, 40) + "_" + std::to_string(info.index);
                         });

// Archives that LHA programs wrote with level-1 (MS-DOS) and level-2 (Unix) headers: lhasa shows the
// first in small letters and the second as stored; members are found by their names either way.
TEST_F(LharcRuns, MembersOfOtherHeaderLevelsAreFoundByTheirNames) {
  struct Level {
    std::string fixture;
    std::vector<std::string> made;   // the files extracted: the stored names as stored
    std::vector<std::string> lhasa;  // the names lhasa gives them
  };
  // Written with slashes, so that the same strings serve as paths below D/OUT and as the names
  // lhasa gives for level 2.
  const std::vector<std::string> stored = {"SRC/UTIL/MAIN.C", "DATA.DAT", "Long-Notes.Text"};
  const std::vector<Level> levels = {
      {"level1.lzh", stored, {"src/util/main.c", "data.dat", "Long-Notes.Text"}},
      {"level2.lzh", stored, stored},
  };
  for (const Level& level : levels) {
    SCOPED_TRACE(level.fixture);
    // Both rounds share one tree. Without emptying the target, files of the first archive could
    // pass for those of the second. The directory is made again because Run starts plcmd in it.
    std::filesystem::remove_all(tree.Path("D/OUT"));
    tree.MakeDir("D/OUT");
    std::filesystem::copy_file(PL_SOURCE_DIR "/tests/fixtures/archives/" + level.fixture,
                               tree.Path("C/LEFT/L.LZH"), std::filesystem::copy_options::overwrite_existing);
    // The names as the archive window passes them: the file part, or its alias.
    const ChildResult r = Run("LHARC x /c /n C:\\LEFT\\L.LZH MAIN.C DATA.DAT LONG-N~1.TEX");
    EXPECT_EQ(r.status, 0) << r.err;
    // made and lhasa run in parallel: entry k of both is the same member, once as a path in the
    // tree and once as lhasa's name for it.
    for (size_t k = 0; k < level.made.size(); ++k) {
      const std::string& made = level.made[k];
      ASSERT_TRUE(tree.Exists("D/OUT/" + made)) << made << "\n" << r.err;
      const ProgramRun want = RunLhasa({"pq", tree.Path("C/LEFT/L.LZH"), level.lhasa[k]});
      EXPECT_EQ(tree.Read("D/OUT/" + made), want.output) << made;
    }
    // Three members were named on the line, so a readme must not be extracted with them, in either
    // case.
    EXPECT_FALSE(tree.Exists("D/OUT/readme.txt") || tree.Exists("D/OUT/README.TXT"));
    // The file part alone also finds a member in a subdirectory for p, which must print the same
    // bytes as lhasa does.
    const ChildResult p = Run("LHARC p C:\\LEFT\\L.LZH MAIN.C");
    EXPECT_EQ(p.out, RunLhasa({"pq", tree.Path("C/LEFT/L.LZH"), level.lhasa[0]}).output) << p.err;
  }
}

// The file in a directory of the tree whose name is `name` in any case (lhasa writes DOS names of
// some systems in lower case).
std::string FoundIgnoringCase(const std::string& dir, const std::string& name) {
  // Takes a host path, not one relative to the tree, and looks at that directory only, not below
  // it.
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    // The sizes are compared first because std::equal reads as many characters of name as n has.
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      return e.path().string();
  }
  // Empty when nothing matches; the callers test for that before they use the path.
  return {};
}

TEST_F(LharcRuns, ArchivesOfOtherToolsAndSelfExtractingLhaProgramsAreExtractedByteForByte) {
  // The self-extracting programs of LHA 2.13 and 2.55e (archives at 1636 and 1702), an OS-9/68k
  // level-2 header, a PMarc -pm0- member: by LHARC x, and the programs also as plcmd runs them
  // (F8, Ctrl-Enter). Every member is stored, so its bytes in the archive are the file's.
  struct Case {
    std::string fixture, dosName, line;
  } cases[] = {
      {"lha213.exe", "LHA213.EXE", "LHARC x /m C:\\LEFT\\LHA213.EXE"},
      {"lha255e.exe", "LHA255E.EXE", "LHARC x /m C:\\LEFT\\LHA255E.EXE"},
      {"lha213.exe", "LHA213.EXE", "C:\\LEFT\\LHA213.EXE"},
      {"lha255e.exe", "LHA255E.EXE", "C:\\LEFT\\LHA255E.EXE"},
      {"os9.lzh", "OS9.LZH", "LHARC x /m C:\\LEFT\\OS9.LZH"},
      {"pmarc.lzh", "PMARC.LZH", "LHARC x /m C:\\LEFT\\PMARC.LZH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The first and third lines extract the same program, as do the second and fourth, so
    // leftovers would hide a run that extracts nothing.
    std::filesystem::remove_all(tree.Path("D/OUT"));
    tree.MakeDir("D/OUT");
    const std::string fixture = PL_SOURCE_DIR "/tests/fixtures/archives/" + c.fixture;
    std::filesystem::copy_file(fixture, tree.Path("C/LEFT/" + c.dosName),
                               std::filesystem::copy_options::overwrite_existing);
    const ChildResult r = Run(c.line);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    MemorySource source(ReadBytes(fixture));
    // Gives the offset at which the archive begins behind the program's code. The plain .lzh
    // fixtures go through it too and must also yield a start.
    const std::optional<int64_t> start = LzhSfxStart(source, false);
    ASSERT_TRUE(start);
    const lzh::Listing listing = lzh::ListArchive(fixture, *start);
    ASSERT_TRUE(listing.ok()) << listing.error;
    // With no members the loop below would check nothing and the test would pass.
    ASSERT_FALSE(listing.members.empty());
    const Bytes archive = ReadBytes(fixture);
    for (const lzh::MemberInfo& m : listing.members) {
      const std::string made = FoundIgnoringCase(tree.Path("D/OUT"), m.name);
      ASSERT_FALSE(made.empty()) << m.name << "\n" << r.out << r.err;
      // Both offsets are used from the start of the whole file, program code included, so no start
      // is added. The slice equals the extracted file only because the members are stored; a
      // fixture with packed members would need another comparison.
      const Bytes want(archive.begin() + m.dataOffset, archive.begin() + m.endOffset);
      const Bytes got = ReadBytes(made);
      EXPECT_EQ(got, want) << m.name;
      // Checks against the CRC in the member's header as well, which does not depend on the slice
      // above being cut rightly.
      EXPECT_EQ(Crc16(got), m.crc) << m.name;
    }
  }
}

TEST_F(LharcRuns, AFolderEntryBecomesItsDirectory) {
  std::filesystem::copy_file(PL_SOURCE_DIR "/tests/fixtures/archives/folder.lzh", tree.Path("C/LEFT/FOLDER.LZH"));
  const ChildResult r = Run("LHARC x /m C:\\LEFT\\FOLDER.LZH");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The folder is looked up first and its file then inside the path found, so neither depends on
  // the case in which the names were written.
  const std::string docs = FoundIgnoringCase(tree.Path("D/OUT"), "DOCS");
  ASSERT_FALSE(docs.empty()) << r.out << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(docs));
  EXPECT_EQ(ReadBytes(FoundIgnoringCase(docs, "A.TXT")), TextBytes("a file in the folder\n"));
}

}  // namespace
}  // namespace pl::test
