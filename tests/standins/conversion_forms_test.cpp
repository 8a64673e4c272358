// The command forms of conversion and the virus scan, through the real plcmd and stand-ins over the
// Debian tools: every compress line moves the files of its scratch directory into the new archive,
// and every unpack line without a target gives them back, byte for byte, in the directory it runs
// in; a self-extracting program takes its target as the conversion names it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plcmd/child_run.h"

namespace pl::test {
namespace {

namespace fs = std::filesystem;

bool HaveTools() {
  for (const char* t : {"/usr/bin/zip", "/usr/bin/unzip", "/usr/bin/arc", "/usr/bin/lhasa"})
    if (!fs::exists(t)) return false;
  return true;
}

class ConversionForms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTools()) GTEST_SKIP() << "the Debian archivers are not installed";
    for (const char* d : {"OUT", "W", "U", "LEFT"}) tree.MakeDir(d);
  }
  std::vector<std::string> Env() const {
    std::vector<std::string> env = {"PATH=" PL_BIN_DIR ":/usr/bin:/bin", "HOME=" + tree.root,
                                    "PL44_DRIVES=C=" + tree.root, "PL44_PROGDIR=" PL_BIN_DIR};
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    return env;
  }
  ChildResult Run(const std::string& line, const std::string& dir) {
    return RunChild(PL_BIN_DIR "/plcmd", {"/C", line}, Env(), tree.Path(dir));
  }
  // The files a conversion unpacks: text, and bytes that do not shrink.
  void Fill(const std::string& dir) {
    tree.Write(dir + "/ALPHA.TXT", "alpha alpha alpha alpha alpha\r\n");
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>((i * 7919) % 251);
    tree.Write(dir + "/DATA.BIN", bytes);
  }
  // The files of a directory by their names in capitals, with their bytes.
  std::vector<std::pair<std::string, std::string>> Files(const std::string& dir) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : fs::directory_iterator(tree.Path(dir))) {
      std::string name = e.path().filename().string();
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      out.emplace_back(name, tree.Read(dir + "/" + e.path().filename().string()));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  void Empty(const std::string& dir) {
    for (const auto& e : fs::directory_iterator(tree.Path(dir))) fs::remove_all(e.path());
  }

  TempTree tree;
};

TEST_F(ConversionForms, EveryCompressFormMovesTheScratchFilesAndEveryUnpackFormGivesThemBack) {
  Fill("LEFT");
  const auto want = Files("LEFT");
  struct Form {
    std::string compress;  // run in C:\OUT, moving C:\W\*.*
    std::string archive;
    std::vector<std::string> unpacks;  // run in C:\U, no target
  };
  const std::vector<Form> forms = {
      {"PKZIP -mu -ex -o X.ZIP C:\\W\\*.*", "X.ZIP", {"PKUNZIP C:\\OUT\\X.ZIP"}},
      {"PKPAK -mu P.ARC C:\\W\\*.*", "P.ARC", {"PKUNPAK -x C:\\OUT\\P.ARC", "ARC x C:\\OUT\\P.ARC", "ARCE C:\\OUT\\P.ARC"}},
      {"ARC m A.ARC C:\\W\\*.*", "A.ARC", {"ARC x C:\\OUT\\A.ARC", "PKUNPAK -x C:\\OUT\\A.ARC"}},
      {"ARCA R.ARC C:\\W\\*.* /D", "R.ARC", {"ARCE C:\\OUT\\R.ARC"}},
      {"PAK m X.PAK C:\\W\\*.*", "X.PAK", {"PAK e C:\\OUT\\X.PAK"}},
      {"LHARC m /n X.LZH C:\\W\\*.*", "X.LZH", {"LHARC x /n C:\\OUT\\X.LZH"}},
  };
  for (const Form& f : forms) {
    Fill("W");
    ChildResult r = Run(f.compress, "OUT");
    EXPECT_TRUE(Files("W").empty()) << f.compress << "\n" << r.out << r.err;
    bool made = false;
    for (const auto& [name, bytes] : Files("OUT")) made = made || name == f.archive;
    ASSERT_TRUE(made) << f.compress << "\n" << r.out << r.err;
    for (const std::string& unpack : f.unpacks) {
      Empty("U");
      r = Run(unpack, "U");
      EXPECT_EQ(Files("U"), want) << unpack << "\n" << r.out << r.err;
    }
  }
}

TEST_F(ConversionForms, SelfExtractingProgramsUnpackIntoTheTargetTheyAreGiven) {
  Fill("W");
  ChildResult r = Run("PKZIP -mu -ex -o Z.ZIP C:\\W\\*.*", "OUT");
  Fill("W");
  r = Run("LHARC m /n L.LZH C:\\W\\*.*", "OUT");
  Fill("LEFT");
  const auto want = Files("LEFT");
  // The archives behind DOS program stubs, where the self-extracting programs put them.
  auto program = [&](const std::string& name, size_t stub, const std::string& archive) {
    std::string bytes(stub, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    tree.Write("LEFT/" + name, bytes + tree.Read("OUT/" + archive));
  };
  std::string zipName, lzhName;
  for (const auto& e : fs::directory_iterator(tree.Path("OUT"))) {
    std::string n = e.path().filename().string();
    if (n == "z.zip" || n == "Z.ZIP") zipName = n;
    if (n == "l.lzh" || n == "L.LZH") lzhName = n;
  }
  ASSERT_FALSE(zipName.empty());
  ASSERT_FALSE(lzhName.empty());
  program("ZSFX.EXE", 2934, zipName);
  program("LSFX.COM", 1263, lzhName);
  for (const std::string& line : {std::string("C:\\LEFT\\ZSFX.EXE C:\\U"), std::string("C:\\LEFT\\LSFX.COM /eC:\\U")}) {
    Empty("U");
    // Run elsewhere: the target named on the line decides, not the current directory.
    r = Run(line, "OUT");
    EXPECT_EQ(Files("U"), want) << line << "\n" << r.out << r.err;
  }
}

}  // namespace
}  // namespace pl::test
