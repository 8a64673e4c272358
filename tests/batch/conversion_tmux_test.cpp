// End to end in tmux with the real stand-ins and Debian tools: an LZH and an ARC converted to ZIP and
// back, every member byte for byte as the Debian tools read them; with Erase on only the sources that
// reached their new archive whole are erased; Ctrl-F4 on a ZIP holding the EICAR test file names it.
#include <algorithm>
#include <cctype>
#include <map>

#include "batch/batch_tmux.h"

namespace pl {
namespace {

using test::BatchInTmux;
using test::HaveTool;
using test::Output;
using test::Slurp;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr time_t kFileTime = 663066300;  // 5 January 1991, 09:05 UTC

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class ConversionInTmux : public BatchInTmux {
 protected:
  void SetUp() override {
    BatchInTmux::SetUp();
    if (IsSkipped()) return;
    for (const char* tool : {"zip", "unzip", "arc", "lhasa"})
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    for (const char* d : {"back", "src", "x"}) fs::create_directories(root_ / d);
    Write("src/README.TXT", "Read me first.\r\nSecond line.\r\n", kFileTime);
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 131 + i / 7) % 256);
    Write("src/TABLE.DAT", bytes, kFileTime);
    Write("src/NOTES.TXT", std::string(2000, 'n') + "end\n", kFileTime);
  }

  // The files of a directory by their names in capitals.
  std::map<std::string, std::string> Files(const std::string& dir) const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(root_ / dir))
      if (e.is_regular_file()) out[Upper(e.path().filename().string())] = Slurp(e.path());
    return out;
  }
  // What a Debian tool unpacks from an archive, in a directory of its own.
  std::map<std::string, std::string> Unpacked(const std::string& tool, const fs::path& archive) {
    fs::remove_all(root_ / "x");
    fs::create_directories(root_ / "x");
    const std::string x = (root_ / "x").string(), a = archive.string();
    if (tool == "unzip") Output("unzip -qq -o '" + a + "' -d '" + x + "' 2>&1");
    if (tool == "lhasa") Output("cd '" + x + "' && lhasa -xq '" + a + "' 2>&1");
    if (tool == "arc") Output("cd '" + x + "' && arc x '" + a + "' 2>&1");
    return Files("x");
  }
  fs::path Find(const std::string& dir, const std::string& name) const {
    for (const auto& e : fs::directory_iterator(root_ / dir))
      if (Upper(e.path().filename().string()) == Upper(name)) return e.path();
    return {};
  }
  // A DOS line run by plcmd in a directory of the drive, as Pelicrate would run it.
  std::string Dos(const std::string& line, const std::string& dir) {
    return Output("cd '" + (root_ / dir).string() + "' && PL44_DRIVES='C=" + root_.string() + "' PL44_PROGDIR='" PL_BIN_DIR
           "' PATH='" PL_BIN_DIR ":/usr/bin:/bin' " PL_BIN_DIR "/plcmd /C '" + line + "' 2>&1");
  }
  // The conversion's DOS screen up to its closing text, then back to the main screen.
  void Converted() {
    ASSERT_TRUE(Wait("Press any key to return to Pelicrate....", 60s)) << screen_;
    dosScreen_ = screen_;
    Keys({"Enter"});
    ASSERT_TRUE(Wait("Total Files")) << screen_;
  }
  // The conversion target chosen with Alt-F9 by its hot letter.
  void TargetIs(const char* letter, const std::string& status) {
    Keys({"M-F9"});
    ASSERT_TRUE(Wait(" Convert TO ")) << screen_;
    Keys({letter});
    ASSERT_TRUE(Wait(status)) << screen_;
  }

  std::string dosScreen_;
};

TEST_F(ConversionInTmux, AnLzhAndAnArcGoToZipAndBackByteForByte) {
  const auto want = Files("src");
  // The sources: an ARC that Debian's arc made, an LZH that the LHARC stand-in made.
  Output("cd '" + (root_ / "src").string() + "' && arc a ../work/OLD.ARC README.TXT TABLE.DAT NOTES.TXT 2>&1");
  for (const auto& e : fs::directory_iterator(root_ / "src")) fs::copy_file(e.path(), root_ / "x" / e.path().filename());
  const std::string made = Dos("LHARC m /n C:\\WORK\\OLD2.LZH C:\\X\\*.*", "work");
  ASSERT_FALSE(Find("work", "OLD.ARC").empty());
  ASSERT_FALSE(Find("work", "OLD2.LZH").empty()) << made;

  Start();
  Keys({"Space", "Space", "M-F10"});  // both tagged; ZIP is the target
  Converted();
  ASSERT_FALSE(Find("out", "OLD.ZIP").empty()) << dosScreen_;
  ASSERT_FALSE(Find("out", "OLD2.ZIP").empty()) << dosScreen_;
  EXPECT_EQ(Unpacked("unzip", Find("out", "OLD.ZIP")), want);
  EXPECT_EQ(Unpacked("unzip", Find("out", "OLD2.ZIP")), want);
  EXPECT_FALSE(Find("work", "OLD.ARC").empty());  // Erase is off: the sources stay

  // And back: OLD.ZIP to LZH, OLD2.ZIP to ARC.
  tmux_.reset();
  Start({}, "C:\\\\OUT", "C:\\\\BACK");
  TargetIs("L", "Convert to LZH");
  Keys({"M-F10"});
  Converted();
  Keys({"Down"});
  TargetIs("A", "Convert to ARC");
  Keys({"M-F10"});
  Converted();
  ASSERT_FALSE(Find("back", "OLD.LZH").empty()) << dosScreen_;
  ASSERT_FALSE(Find("back", "OLD2.ARC").empty()) << dosScreen_;
  EXPECT_EQ(Unpacked("lhasa", Find("back", "OLD.LZH")), want);
  EXPECT_EQ(Unpacked("arc", Find("back", "OLD2.ARC")), want);
}

TEST_F(ConversionInTmux, WithEraseOnOnlyAVerifiedSourceGoes) {
  Output("cd '" + (root_ / "src").string() + "' && arc a ../work/GOOD.ARC README.TXT TABLE.DAT 2>&1");
  // Two members of one name in two folders: unpacked flat, the second cannot be written beside the
  // first, so the new archive would lack a member.
  for (const char* d : {"d1", "d2"}) {
    fs::create_directories(root_ / "src" / d);
    Write("src/" + std::string(d) + "/SAME.TXT", std::string("from ") + d + "\n", kFileTime);
  }
  Output("cd '" + (root_ / "src").string() + "' && zip -q -r ../work/DUP.ZIP d1 d2 2>&1");
  ASSERT_FALSE(Find("work", "DUP.ZIP").empty());

  Start();
  Keys({"/"});
  ASSERT_TRUE(Wait(" Options ")) << screen_;
  Keys({"O"});
  ASSERT_TRUE(Wait("Erase converted files")) << screen_;
  Keys({"E"});
  ASSERT_TRUE(Wait(" Erase converted files          ON")) << screen_;
  // One Esc a level, each once the last has acted: two in one burst would be taken for Alt-Esc.
  Keys({"Escape"});
  ASSERT_TRUE(tmux_->WaitFor([](const std::string& s) { return s.find("Erase converted") == std::string::npos; }, 10s,
                             &screen_))
      << screen_;
  Keys({"Escape"});
  ASSERT_TRUE(tmux_->WaitFor([](const std::string& s) { return s.find(" Options ") == std::string::npos; }, 10s,
                             &screen_))
      << screen_;
  TargetIs("L", "Convert to LZH");
  Keys({"Space", "Space", "M-F10"});
  Converted();
  EXPECT_NE(dosScreen_.find("DUP.ZIP kept:"), std::string::npos) << dosScreen_;
  EXPECT_NE(dosScreen_.find("Deleting C:\\WORK\\GOOD.ARC"), std::string::npos) << dosScreen_;
  EXPECT_TRUE(Find("work", "GOOD.ARC").empty());
  EXPECT_FALSE(Find("work", "DUP.ZIP").empty());
  EXPECT_TRUE(Find("out", "DUP.LZH").empty());  // it lacked a member: not left to be taken for DUP.ZIP
  ASSERT_FALSE(Find("out", "GOOD.LZH").empty());
  std::map<std::string, std::string> good = Unpacked("lhasa", Find("out", "GOOD.LZH"));
  EXPECT_EQ(good.size(), 2u);
  EXPECT_EQ(good["README.TXT"], Slurp(root_ / "src" / "README.TXT"));
  // No scratch directory is left in the start directory.
  for (const auto& e : fs::directory_iterator(root_)) EXPECT_EQ(e.path().filename().string().find("$!$"), std::string::npos);
}

TEST_F(ConversionInTmux, CtrlF4NamesTheEicarFileInAZip) {
  if (!HaveTool("clamscan")) GTEST_SKIP() << "clamscan is not installed";
  // The test string made here, in two pieces, so that no file of the project carries it.
  Write("src/EICAR.COM", std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$") + "EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*",
        kFileTime);
  Output("cd '" + (root_ / "src").string() + "' && zip -q ../work/SUSPECT.ZIP EICAR.COM README.TXT 2>&1");
  fs::remove(root_ / "src" / "EICAR.COM");
  Start({"PL44_CLAMDB=" PL_SOURCE_DIR "/tests/fixtures/scan/eicar.hdb"});
  Keys({"C-F4"});
  ASSERT_TRUE(Wait("any key continues", 60s)) << screen_;
  EXPECT_NE(screen_.find("EICAR.COM: Pelicrate.Test.EICAR"), std::string::npos) << screen_;
  EXPECT_NE(screen_.find("A VIRUS WAS FOUND in SUSPECT.ZIP"), std::string::npos) << screen_;
  EXPECT_NE(screen_.find("SCANNED 1 compressed file(s)...any key continues."), std::string::npos) << screen_;
  Keys({"Enter"});
  ASSERT_TRUE(Wait("Total Files")) << screen_;
  EXPECT_FALSE(Find("work", "SUSPECT.ZIP").empty());
}

}  // namespace
}  // namespace pl
