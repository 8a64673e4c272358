// The staging directory: 8.3 upper-case links for backends that store the names they are given.
#include <sys/stat.h>

#include "standins/standin_fixture.h"

namespace pl::standin {
namespace {

using test::StandinTest;

class StagingTest : public StandinTest {};

TEST_F(StagingTest, LinksUnderDosNames) {
  tree.Write("WORK/a long name.text", "long");
  tree.Write("WORK/b.txt", "bee");
  tree.MakeDir("TMP");
  std::string error;
  std::string path;
  {
    // The directory is declared outside the inner block so that it outlives the changed TMPDIR,
    // which is needed only while Create picks the place.
    std::unique_ptr<StagingDir> staging;
    {
      test::ScopedEnv tmp("TMPDIR", tree.Path("TMP"));
      staging = StagingDir::Create(error);
    }
    ASSERT_TRUE(staging) << error;
    path = staging->Path();
    EXPECT_TRUE(path.starts_with(tree.Path("TMP/pl44-stage-"))) << path;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Only the owner may enter the directory or list it.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    auto link = staging->Add(tree.Path("WORK/a long name.text"), "alongn~1.tex", error);
    ASSERT_TRUE(link) << error;
    // The name is put in upper case before the link is made, and the path returned is the link's,
    // not the source's.
    EXPECT_EQ(*link, path + "/ALONGN~1.TEX");
    // A relative host path is made absolute: the backend runs elsewhere.
    ASSERT_TRUE(staging->Add("b.txt", "B.TXT", error)) << error;
    char target[4096];
    // readlink writes no closing zero, so the string is built from the length it returns.
    ssize_t n = readlink((path + "/B.TXT").c_str(), target, sizeof target);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(target, static_cast<size_t>(n)), tree.Path("WORK/b.txt"));
    // Names come back in the order they were added.
    EXPECT_EQ(staging->Names(), (std::vector<std::string>{"ALONGN~1.TEX", "B.TXT"}));

    // The clash is found after the change to upper case: b.txt becomes B.TXT, which is taken, even
    // though both lead to the same file.
    EXPECT_FALSE(staging->Add(tree.Path("WORK/b.txt"), "b.txt", error));
    EXPECT_EQ(error, "two files are called B.TXT");
    // LONGFILENAME has 12 characters before the dot, where a DOS name allows 8.
    EXPECT_FALSE(staging->Add(tree.Path("WORK/b.txt"), "LONGFILENAME.TXT", error));
    EXPECT_EQ(error, "LONGFILENAME.TXT is no DOS name");
    EXPECT_FALSE(staging->Add(tree.Path("WORK/b.txt"), "../B.TXT", error));
    // Whatever a backend leaves in it goes with it.
    std::ofstream(path + "/LEFTOVER") << "x";
  }
  // The end of the block destroyed the staging directory. The sources must outlive it, as only the
  // links to them were removed.
  struct stat st;
  EXPECT_NE(lstat(path.c_str(), &st), 0);
  EXPECT_EQ(tree.Read("WORK/a long name.text"), "long");
  EXPECT_EQ(tree.Read("WORK/b.txt"), "bee");
}

TEST_F(StagingTest, LinksUnderDosPaths) {
  tree.Write("WORK/a long name.text", "long");
  tree.Write("WORK/b.txt", "bee");
  std::string error;
  auto staging = StagingDir::Create(error);
  ASSERT_TRUE(staging) << error;
  std::string path = staging->Path();
  auto link = staging->AddPath(tree.Path("WORK/a long name.text"), "sub\\deeper\\alongn~1.tex", error);
  ASSERT_TRUE(link) << error;
  // Missing directories are made on the way, and each part is put in upper case.
  EXPECT_EQ(*link, path + "/SUB/DEEPER/ALONGN~1.TEX");
  // SUB is there already from the first call and is used again. Both slashes and backslashes
  // separate the parts.
  ASSERT_TRUE(staging->AddPath(tree.Path("WORK/b.txt"), "SUB/B.TXT", error)) << error;
  ASSERT_TRUE(staging->AddPath(tree.Path("WORK/b.txt"), "B.TXT", error)) << error;
  std::string staged;
  std::getline(std::ifstream(path + "/SUB/B.TXT"), staged);
  EXPECT_EQ(staged, "bee");
  // B.TXT may stand both in SUB and at the top, since the whole path is what must be unique. The
  // directories themselves are not listed.
  EXPECT_EQ(staging->Names(), (std::vector<std::string>{"SUB/DEEPER/ALONGN~1.TEX", "SUB/B.TXT", "B.TXT"}));
  struct stat st;
  ASSERT_EQ(lstat((path + "/SUB").c_str(), &st), 0);
  // The directories are real ones; only the files in them are links.
  EXPECT_TRUE(S_ISDIR(st.st_mode));

  // The backslash and the case are evened out before the comparison, so this is SUB/B.TXT again.
  EXPECT_FALSE(staging->AddPath(tree.Path("WORK/b.txt"), "sub\\b.txt", error));
  EXPECT_EQ(error, "two files are called SUB/B.TXT");
  // A staged file is no directory to stage into; no part may climb or be no DOS name.
  EXPECT_FALSE(staging->AddPath(tree.Path("WORK/b.txt"), "B.TXT\\C.TXT", error));
  EXPECT_EQ(error, "cannot stage B.TXT (Not a directory)");
  // The last two hold no name at all: a lone separator and an empty path.
  for (const char* bad : {"..\\B.TXT", "SUB\\LONGFILENAME.TXT", "\\", ""}) {
    EXPECT_FALSE(staging->AddPath(tree.Path("WORK/b.txt"), bad, error)) << bad;
  }
}

}  // namespace
}  // namespace pl::standin
