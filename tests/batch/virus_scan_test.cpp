// The virus scan over the recorder, with the archivers and the scanner's answer played by the test:
// what is unpacked where, what is counted, and what the closing line says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "batch/batch_lines.h"
#include "batch/fake_archivers.h"
#include "batch/scratch.h"
#include "batch/virus_scan.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

using test::BuilderHost;
using test::Bytes;
using test::FakeArchivers;
using test::Text;
namespace fs = std::filesystem;

struct ScanHost {
  ScanHost() : fake(b) {}
  void Archive(const std::string& name, int members = 2) {
    std::vector<test::ZipMember> m = {{"A.TXT", Text("alpha")}, {"B.TXT", Text("bravo!")}, {"C.TXT", Text("c")}};
    m.resize(static_cast<size_t>(members));
    Bytes b = test::BuildZip(m);
    this->b.host.WriteFile("WORK/" + name, std::string(b.begin(), b.end()));
  }
  // Scans the names given as tagged (none: the cursor entry); true when it ended at its closing key.
  bool Scan(std::initializer_list<std::string_view> names, std::string_view cursor = {}) {
    RelistBoth(b.s, true, true);
    b.Tag(names);
    b.s.win.taggedCount = static_cast<uint16_t>(names.size());
    try {
      ScanArchives(b.s, b.s.win.taggedCount, b.s.left.Count(), std::string(cursor));
    } catch (const KeysExhausted&) {
      return true;
    }
    return false;
  }
  bool Has(std::string_view text) const { return b.Transcript().find(text) != std::string::npos; }
  std::string Scratch() const { return "C:\\" + ScratchName(); }

  BuilderHost b{{"NOTE.TXT"}};
  FakeArchivers fake;
};

TEST(VirusScan, TheCursorArchiveIsUnpackedAndScannedInAScratchDirectoryOfItsOwn) {
  ScanHost h;
  h.Archive("X.ZIP");
  ASSERT_TRUE(h.Scan({}, "X.ZIP"));
  ASSERT_EQ(h.b.Lines().size(), 2u);
  EXPECT_EQ(h.b.Lines()[0], "PKUNZIP C:\\WORK\\X.ZIP");
  EXPECT_EQ(h.b.host.exec.runs[0].currentDir, h.Scratch());
  EXPECT_EQ(h.b.Lines()[1], "SCAN.EXE " + h.Scratch());
  EXPECT_EQ(h.b.host.exec.runs[1].currentDir, "C:\\");  // the start directory
  EXPECT_TRUE(h.Has("Temporary directory is " + h.Scratch()));
  EXPECT_TRUE(h.Has("Uncompressing X.ZIP for SCAN"));
  EXPECT_TRUE(h.Has("Scanning files..."));
  EXPECT_TRUE(h.Has("SCANNED 1 compressed file(s)...any key continues.")) << h.b.Transcript();
  for (const std::string& dir : h.fake.scratchSeen) EXPECT_FALSE(fs::exists(dir)) << dir;
}

TEST(VirusScan, WithoutASignatureDatabaseNothingCountsAsScanned) {
  ScanHost h;
  h.Archive("X.ZIP");
  h.fake.scanStatus = 2;
  ASSERT_TRUE(h.Scan({}, "X.ZIP"));
  EXPECT_TRUE(h.Has("X.ZIP was not scanned."));
  EXPECT_TRUE(h.Has("SCANNED 0 compressed file(s), not scanned: 1...any key continues.")) << h.b.Transcript();
}

TEST(VirusScan, AFindNamesTheArchiveAndIsCounted) {
  ScanHost h;
  h.Archive("X.ZIP");
  h.fake.scanStatus = 1;
  ASSERT_TRUE(h.Scan({}, "X.ZIP"));
  EXPECT_TRUE(h.Has("A VIRUS WAS FOUND in X.ZIP")) << h.b.Transcript();
  EXPECT_TRUE(h.Has("SCANNED 1 compressed file(s)...any key continues."));
}

TEST(VirusScan, TaggedEntriesThatAreNoArchivesAreSkipped) {
  ScanHost h;
  h.Archive("A.ZIP");
  h.Archive("C.ZIP");
  ASSERT_TRUE(h.Scan({"A.ZIP", "NOTE.TXT", "C.ZIP"}));
  // The texts follow the order of the LEFT list.
  const std::string& t = h.b.Transcript();
  std::vector<std::pair<int, size_t>> order = {{h.b.Index("A.ZIP"), t.find("Uncompressing A.ZIP")},
                                               {h.b.Index("NOTE.TXT"), t.find("Skipping NOTE.TXT")},
                                               {h.b.Index("C.ZIP"), t.find("Uncompressing C.ZIP")}};
  for (const auto& [index, at] : order) ASSERT_NE(at, std::string::npos) << t;
  std::sort(order.begin(), order.end());
  EXPECT_LT(order[0].second, order[1].second);
  EXPECT_LT(order[1].second, order[2].second);
  EXPECT_TRUE(h.Has("SCANNED 2 compressed file(s)...any key continues."));
  EXPECT_EQ(h.b.Lines().size(), 4u);
}

TEST(VirusScan, AnArchiveNotWhollyUnpackedIsNotCounted) {
  ScanHost h;
  h.Archive("X.ZIP", 3);  // the fake unpack leaves two of its three members
  ASSERT_TRUE(h.Scan({}, "X.ZIP"));
  EXPECT_TRUE(h.Has("X.ZIP: 2 of 3 members unpacked, NOT fully scanned")) << h.b.Transcript();
  EXPECT_TRUE(h.Has("No compressed files found to process...any key continues"));
}

TEST(VirusScan, APlainCursorFileRunsNothing) {
  ScanHost h;
  ASSERT_TRUE(h.Scan({}, "NOTE.TXT"));
  EXPECT_TRUE(h.b.Lines().empty());
  EXPECT_TRUE(h.Has("No compressed files found to process...any key continues"));
  EXPECT_FALSE(h.Has("Skipping"));
}

// The scanner setting and a deep temporary directory make a line far over 125 characters: it
// reaches SCAN whole; the user's file in that directory is left alone.
TEST(VirusScan, ALongScannerLineIsNeverCutAndTheUsersFilesStay) {
  ScanHost h;
  const std::string deep = "TEMPORAR/DIRECTOR/FORSCANS/OFARCHIV/ONTHISPC";
  h.b.host.WriteFile(deep + "/MINE.DOC", "mine");
  h.b.s.config.Set(cfg::kTempDirectory, "C:\\TEMPORAR\\DIRECTOR\\FORSCANS\\OFARCHIV\\ONTHISPC");
  const std::string scanner = "C:\\ANTIVIRS\\SCANNERS\\" + std::string(8, 'V') + ".EXE /A /NOMEM /SUB /REPORT=C:\\R.TXT";
  h.b.s.config.Set(cfg::kScannerName, scanner);
  h.Archive("X.ZIP");
  ASSERT_TRUE(h.Scan({}, "X.ZIP"));
  ASSERT_EQ(h.b.Lines().size(), 2u);
  const std::string work = "C:\\TEMPORAR\\DIRECTOR\\FORSCANS\\OFARCHIV\\ONTHISPC\\" + ScratchName();
  EXPECT_EQ(h.b.Lines()[1], scanner + " " + work);
  EXPECT_GT(h.b.Lines()[1].size(), 125u);
  EXPECT_EQ(h.b.host.ReadFile(deep + "/MINE.DOC"), "mine");
}

}  // namespace
}  // namespace pl
