// The two stand-alone menus on the main screen: F2, the " Default ARChive System " menu, and
// Alt-F9, the " Convert TO " menu, with the RIGHT status lines that follow them (row 23: the system
// in use, row 24: the conversion target).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "config/standalone_menus.h"
#include "core/archive_system.h"
#include "support/file_fixtures.h"
#include "support/golden.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::GoldenMasks;
using test::MakeThreeFiles;
using test::MatchesGolden;
using test::RunProgram;
using test::TestHost;

const GoldenMasks kBytesFree = {{21, 56, 12}};

void Plant(TestHost& host, std::string_view name) {
  std::string path = "BIN/" + std::string(name);
  host.WriteFile(path, "#!/bin/sh\n");
  chmod(host.Host(path).c_str(), 0755);
}

std::string SystemLine(const TestHost& host) {
  return host.TextAt(23, 43, 33);
}
std::string TargetLine(const TestHost& host) {
  return host.TextAt(24, 43, 14);
}

TEST(DefaultSystemMenu, F2ListsTheSixSystems) {
  TestHost host;
  MakeThreeFiles(host);
  host.Keys("F2", "Down");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.TextAt(10, 24, 16), "A - ARC from SEA");
  EXPECT_EQ(host.TextAt(11, 24, 31), "P - PKPAK/UNPAK                ");
  EXPECT_EQ(host.TextAt(15, 24, 20), "L - LHARC from Yoshi");
  // The help lines name the authors.
  struct Help {
    std::vector<std::string> keys;
    std::string line;
  } helps[] = {
      {{"F2", "Down", "Down"}, "ARCA/ARCE (v. 1.28/3.1) from Vernon D. Buerg."},
      {{"F2", "End", "Up", "Up"}, "PKZIP/PKUNZIP (v 1.0x) from PKWare (Phil Katz)."},
      {{"F2", "End", "Up"}, "PAK (V 2.0) from NoGate Consulting."},
      {{"F2", "End"}, "LHARC 1.13C from Haruyasu Yoshizaki."},
      {{"F2"}, "ARC (v. 6.02) from System Enhancement Associates (SEA)."},
  };
  for (const Help& h : helps) {
    TestHost one;
    MakeThreeFiles(one);
    for (const std::string& k : h.keys) one.QueueKeys(k);
    ASSERT_FALSE(RunProgram(one).ended);
    EXPECT_NE(one.RowText(2).find(h.line), std::string::npos) << one.RowText(2);
  }
  EXPECT_TRUE(MatchesGolden(host.screen, "config/default_system_menu", kBytesFree));
}

TEST(DefaultSystemMenu, AFoundSystemIsTakenAMissingOneKeepsTheOldOne) {
  TestHost host;
  MakeThreeFiles(host);
  Plant(host, "arc");
  Plant(host, "pkunzip");
  // L: LHARC is not on the PATH.
  host.Keys("F2", "l");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.TextAt(8, 22, 31), "Archive system not in DOS path!");
  EXPECT_EQ(host.TextAt(13, 24, 25), "Z - ZIP/UNZIP from PKWare");  // the menu, below the box
  // A key closes the box, and the menu closes with it.
  host.Keys("F2", "l", "Enter");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.session.config.Get(cfg::kHotSystem), kPkzip);
  EXPECT_EQ(SystemLine(host), "PKZIP/PKUNZIP is active          ");
  EXPECT_NE(host.TextAt(10, 24, 16), "A - ARC from SEA");

  // Enter on the first entry: ARC, which is there.
  host.Keys("F2", "Enter");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.session.config.Get(cfg::kHotSystem), kArc);
  EXPECT_EQ(SystemLine(host), "ARC is active                    ");
}

TEST(DefaultSystemMenu, EscAndBackspaceChooseNothingButTheHotArchiveFollowsTheSystem) {
  TestHost host;
  MakeThreeFiles(host);
  host.MakeDir("OUT");
  Plant(host, "lharc");
  Session& s = host.session;
  // Backspace keeps the menu open; Esc closes it.
  host.Keys("F2", "Backspace", "Down", "Backspace");
  ASSERT_FALSE(RunProgram(host, {"C:\\", "C:\\OUT"}).ended);
  EXPECT_EQ(host.TextAt(10, 24, 16), "A - ARC from SEA");
  host.Keys("F2", "Down", "Esc");
  ASSERT_FALSE(RunProgram(host, {"C:\\", "C:\\OUT"}).ended);
  EXPECT_EQ(s.config.Get(cfg::kHotSystem), kPkzip);
  EXPECT_NE(host.TextAt(10, 24, 16), "A - ARC from SEA");

  // A hot archive takes the extension of the system in use, in the RIGHT directory, when the menu
  // closes, Esc or not.
  s.config.Set(cfg::kHotSystem, kArc);
  s.config.Set(cfg::kHotArchiveOn, true);
  s.config.Set(cfg::kHotArchivePath, "C:\\OLD\\HOT.ARC");
  host.Keys("Esc");
  EXPECT_FALSE(ChooseDefaultSystem(s));
  EXPECT_EQ(s.config.Get(cfg::kHotArchivePath), "C:\\OUT\\HOT.ARC");
  host.Keys("l");
  EXPECT_FALSE(ChooseDefaultSystem(s));
  EXPECT_EQ(s.config.Get(cfg::kHotSystem), kLharc);
  EXPECT_EQ(s.config.Get(cfg::kHotArchivePath), "C:\\OUT\\HOT.LZH");
  // Without a hot archive nothing is rebuilt.
  s.config.Set(cfg::kHotArchiveOn, false);
  s.config.Set(cfg::kHotArchivePath, "");
  host.Keys("Esc");
  EXPECT_FALSE(ChooseDefaultSystem(s));
  EXPECT_EQ(s.config.Get(cfg::kHotArchivePath), "");
}

TEST(DefaultSystemMenu, AltXEndsTheProgramAndPgDnCountsAsEsc) {
  TestHost host;
  MakeThreeFiles(host);
  host.Keys("F2", "PgDn");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_NE(host.TextAt(10, 24, 16), "A - ARC from SEA");
  EXPECT_EQ(host.session.config.Get(cfg::kHotSystem), kPkzip);
  host.Keys("F2", "Alt-X", "Enter");
  EXPECT_TRUE(RunProgram(host).ended);
}

TEST(ConvertToMenu, AltF9SetsTheTargetAndTheStatusLineFollows) {
  TestHost host;
  MakeThreeFiles(host);
  Session& s = host.session;
  EXPECT_EQ(s.config.Get(cfg::kConversionTarget), 1);
  host.Keys("Alt-F9");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.TextAt(6, 32, 14), "     ZIP      ");
  EXPECT_TRUE(MatchesGolden(host.screen, "config/convert_to_menu", kBytesFree));

  struct Case {
    std::vector<std::string> keys;
    uint8_t target;
    std::string line;
  } cases[] = {
      {{"Alt-F9", "l"}, 3, "Convert to LZH"},
      {{"Alt-F9", "a"}, 0, "Convert to ARC"},
      // K chooses PAK as well as its own hot letter P.
      {{"Alt-F9", "K"}, 2, "Convert to PAK"},
      {{"Alt-F9", "z"}, 1, "Convert to ZIP"},
      {{"Alt-F9", "k"}, 2, "Convert to PAK"},
      {{"Alt-F9", "Down", "Enter"}, 0, "Convert to ARC"},
      // Esc, PgDn and Backspace choose nothing.
      {{"Alt-F9", "Down", "Esc"}, 0, "Convert to ARC"},
      {{"Alt-F9", "PgDn"}, 0, "Convert to ARC"},
      {{"Alt-F9", "Backspace", "Down", "Down", "Enter"}, 3, "Convert to LZH"},
  };
  for (const Case& c : cases) {
    for (const std::string& k : c.keys) host.QueueKeys(k);
    ASSERT_FALSE(RunProgram(host).ended);
    EXPECT_EQ(s.config.Get(cfg::kConversionTarget), c.target) << c.line;
    EXPECT_EQ(TargetLine(host), c.line);
  }
  host.Keys("Alt-F9", "Alt-X", "Enter");
  EXPECT_TRUE(RunProgram(host).ended);
}

TEST(StandAloneMenus, AMonochromeDisplayDrawsThemInTheMonochromeMenuColours) {
  TestHost host;
  Session& s = host.session;
  s.colourFlag = false;
  host.Keys("Esc");
  EXPECT_FALSE(ChooseConversionTarget(s));
  EXPECT_EQ(s.config.MenuColours(), kMonoMenuColours);
  s.config.SetMenuColour(3, 0x1E);
  s.colourFlag = true;
  host.Keys("Esc");
  EXPECT_FALSE(ChooseDefaultSystem(s));
  EXPECT_EQ(s.config.MenuColour(3), 0x1E);
}

}  // namespace
}  // namespace pl
