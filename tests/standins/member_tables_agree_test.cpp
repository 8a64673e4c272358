// The archive window and the stand-ins agree on every member of an archive: the window reads the
// archive into its tables, the stand-in reads it its own way, and the name each row shows picks,
// on a stand-in's command line, exactly the member of that row.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "catalogue/archive_builders.h"
#include "catalogue/directory_readers.h"
#include "core/archive_tables.h"
#include "formats/host_file_source.h"
#include "lzh/lzh_writer.h"
#include "standins/arc/arc_container.h"
#include "standins/lharc/lharc_internal.h"
#include "standins/pkzip/pkzip.h"
#include "standins/shared/standin.h"

namespace pl::test {
namespace {

namespace fs = std::filesystem;

class MemberTablesAgree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "pl44-agree-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The window's tables over the archive at `path`, read as its kind is read.
  ArchiveTables WindowTables(const fs::path& path, ArchiveKind kind) {
    int err = 0;
    auto file = HostFileSource::Open(path.string(), err);
    EXPECT_TRUE(file) << path;
    ArchiveTables t;
    t.Allocate(1000);
    if (!file) return t;
    if (kind == ZipKind) ReadZipDirectory(*file, t);
    if (kind == LzhKind) ReadLzhDirectory(*file, false, t);
    if (kind == ArcKind) ReadArcDirectory(*file, t);
    return t;
  }

  // Every row: the stand-in's member of the same place has the row's stored name, and the name the
  // row shows picks that member alone.
  static void ExpectAgreement(const ArchiveTables& t, const std::vector<std::string>& standin) {
    ASSERT_EQ(t.Count(), static_cast<int>(standin.size()));
    std::set<std::string> shown;
    for (int i = 1; i <= t.Count(); ++i) {
      SCOPED_TRACE(t.StoredName(i));
      EXPECT_EQ(t.StoredName(i), standin[static_cast<size_t>(i - 1)]);
      EXPECT_TRUE(shown.insert(t.Name(i)).second) << "two rows show " << t.Name(i);
      const standin::MemberSelection picked = standin::SelectMembers({t.Name(i)}, standin);
      EXPECT_EQ(picked.chosen, std::vector<size_t>{static_cast<size_t>(i - 1)}) << t.Name(i);
      // As the archive window's Enter and extraction name it, in another case and behind a path.
      const standin::MemberSelection lower = standin::SelectMembers({"D:\\OUT\\" + LowerAscii(t.Name(i))}, standin);
      EXPECT_EQ(lower.chosen, picked.chosen);
    }
  }

  static std::string LowerAscii(std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  }

  fs::path dir_;
};

TEST_F(MemberTablesAgree, OnAWheelLikeZipWithLongUtf8AndDuplicateNames) {
  // Made by python3's zipfile, as a wheel is: deflated, UTF-8 names flagged, folders of one name.
  const fs::path zip = dir_ / "pkg-1.0-py3-none-any.whl";
  const std::string script =
      "import sys, zipfile\n"
      "names = ['pkg/__init__.py', 'pkg/sub/__init__.py', 'pkg/sub/deep/__init__.py', 'a/X.TXT', 'b/X.TXT',\n"
      "         'c/x.txt', 'Quarterly Report 2026.odt', 'QUARTE~1.ODT', 'caf\\u00e9.txt', '@list', '.env',\n"
      "         'docs/', 'My Notes.txt', '../evil.txt']\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    for n in names: z.writestr(n, '' if n.endswith('/') else 'data of ' + n)\n";
  const fs::path py = dir_ / "make.py";
  std::ofstream(py) << script;
  ASSERT_EQ(std::system(("python3 '" + py.string() + "' '" + zip.string() + "'").c_str()), 0);

  std::string error;
  auto dir = standin::pkzip::ReadZipMembers(zip.string(), error);
  ASSERT_TRUE(dir) << error;
  const ArchiveTables t = WindowTables(zip, ZipKind);
  ExpectAgreement(t, standin::pkzip::MemberNames(*dir));
  // The duplicates and the long names answer to aliases of their own.
  EXPECT_EQ(t.Name(2), "__INIT~1.PY");
  EXPECT_EQ(t.Name(5), "X~1.TXT");
  EXPECT_EQ(t.Name(10), "_LIST~1");
}

TEST_F(MemberTablesAgree, OnAnLzhArchiveOfHostNamesAndDosPaths) {
  std::vector<lzh::NewMember> members;
  for (const char* name : {"A.TXT", "SUB\\A.TXT", "My Notes.txt", ".env", "Long Name One.txt", "LONGNA~1.TXT"}) {
    const fs::path source = dir_ / ("source" + std::to_string(members.size()));
    std::ofstream(source) << name;
    members.push_back({.source = source, .storedName = name});
  }
  const fs::path lzhPath = dir_ / "X.LZH";
  const lzh::WriteResult r = lzh::CreateArchive(lzhPath, members);
  ASSERT_TRUE(r.ok()) << r.error;
  const lzh::Listing listing = lzh::ListArchive(lzhPath);
  ASSERT_TRUE(listing.ok()) << listing.error;
  const ArchiveTables t = WindowTables(lzhPath, LzhKind);
  ExpectAgreement(t, standin::lharc::NamesOf(listing));
  EXPECT_EQ(t.Name(2), "A~1.TXT");
  EXPECT_EQ(t.Name(5), "LONGNA~2.TXT");  // LONGNA~1.TXT is a DOS name of its own
}

TEST_F(MemberTablesAgree, OnAnArcArchiveWithTwoMembersOfOneName) {
  const fs::path arc = dir_ / "X.ARC";
  const Bytes bytes = BuildArc({{.name = "DUP.TXT", .data = Text("first")},
                                {.name = "DUP.TXT", .data = Text("second")},
                                {.name = "OTHER.TXT", .data = Text("other")}});
  std::ofstream(arc, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
  std::string error;
  auto file = standin::ReadArcFile(arc.string(), error);
  ASSERT_TRUE(file) << error;
  std::vector<std::string> names;
  for (const auto& m : file->members) names.push_back(m.name);
  const ArchiveTables t = WindowTables(arc, ArcKind);
  ExpectAgreement(t, names);
  EXPECT_EQ(t.Name(2), "DUP~1.TXT");
}

}  // namespace
}  // namespace pl::test
