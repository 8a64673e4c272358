// PKZIP starts zip on a long list of tagged files as their directory lists them, while each file is
// looked at: the run is kept only when the files found are exactly those, else it is made again on
// what was found. Either way the archive holds what the list stands for, and nothing is left behind.
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "standins/pkzip_world.h"

namespace pl::test {
namespace {

const std::time_t kTime = LocalTime(2021, 3, 4, 9);

class PkzipEarly : public ::testing::Test {
 protected:
  void SetUp() override {
    w.tree.MakeDir("TMP");
    w.extraEnv.push_back("TMPDIR=" + w.tree.Path("TMP"));
    for (int i = 0; i < 300; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%04d.TXT", i);
      w.File(std::string("C/LEFT/") + name, std::string("file ") + name + "\n", kTime);
      names.push_back(name);
    }
  }

  std::vector<std::string> Sorted(std::vector<std::string> v) const {
    std::sort(v.begin(), v.end());
    return v;
  }
  // Nothing of a rewrite or a staging directory is left.
  void ExpectNothingLeft() const {
    for (const char* dir : {"D/OUT", "C/LEFT", "TMP"})
      for (const auto& name : w.Names(dir)) EXPECT_FALSE(name.starts_with(".pl44")) << dir << "/" << name;
  }

  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  ZipWorld w;
  std::vector<std::string> names;
};

TEST_F(PkzipEarly, ALongListIsPackedWhileItsFilesAreLookedAt) {
  // Into an archive that holds a member already.
  w.File("SEED/OLD.TXT", "old\n", kTime);
  ASSERT_EQ(RunChild("/usr/bin/zip", {"-q", "-X", w.tree.Path("D/OUT/X.ZIP"), "OLD.TXT"}, {"PATH=/usr/bin:/bin"},
                     w.tree.Path("SEED"))
                .status,
            0);
  ChildResult r = w.Run("PKZIP -a D:\\OUT\\X.ZIP " + w.List(names));
  SCOPED_TRACE("--- out:\n" + r.out.substr(0, 2000) + "--- err:\n" + r.err);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> want = names;
  want.push_back("OLD.TXT");
  EXPECT_EQ(Sorted(w.StoredNames("D/OUT/X.ZIP")), Sorted(want));
  EXPECT_EQ(w.UnzipTest("D/OUT/X.ZIP"), 0);
  EXPECT_EQ(w.Content("D/OUT/X.ZIP", "F0123.TXT"), "file F0123.TXT\n");
  ExpectNothingLeft();
}

TEST_F(PkzipEarly, AFileTheLookLeavesOutIsLeftOutOfTheRunMadeAgain) {
  // A second name of one of the files, and a file hidden by its attribute (where the file system
  // keeps one): the directory's list tells neither, so the run started on the listed names is not
  // kept. A file named twice is put in once, under its first name.
  ASSERT_EQ(link(w.tree.Path("C/LEFT/F0001.TXT").c_str(), w.tree.Path("C/LEFT/HARD.TXT").c_str()), 0);
  const bool attributes =
      setxattr(w.tree.Path("C/LEFT/F0150.TXT").c_str(), "user.DOSATTRIB", "0x02", 4, 0) == 0;
  std::vector<std::string> listed = names;
  listed.insert(listed.begin() + 10, "HARD.TXT");
  ChildResult r = w.Run("PKZIP -a D:\\OUT\\NEW " + w.List(listed));
  SCOPED_TRACE("--- out:\n" + r.out.substr(0, 2000) + "--- err:\n" + r.err);
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> want = names;
  if (attributes) {
    want.erase(std::find(want.begin(), want.end(), "F0150.TXT"));
    EXPECT_NE(r.err.find("PKZIP: F0150.TXT is a hidden or system file; -whs includes those.\n"), std::string::npos);
  }
  // The run not kept showed nothing of itself: each file is shown added once.
  EXPECT_EQ(Count(r.out, "adding: F0001.TXT"), 1u);
  EXPECT_EQ(Count(r.out, "HARD.TXT"), 0u);
  if (attributes) {
    EXPECT_EQ(Count(r.out, "F0150.TXT"), 0u);
  }
  EXPECT_EQ(Sorted(w.StoredNames("D/OUT/new.zip")), Sorted(want));
  EXPECT_EQ(w.UnzipTest("D/OUT/new.zip"), 0);
  EXPECT_EQ(w.Names("D/OUT"), std::vector<std::string>{"new.zip"});
  ExpectNothingLeft();
}

}  // namespace
}  // namespace pl::test
