// The option-menu mechanism every archiver family builds its menus on: hot characters, toggles that
// keep the menu open, the ending keys each family takes, Alt-X, and the menu on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_exit.h"
#include "drivers/option_menu.h"
#include "platform/ui/frames.h"
#include "support/test_host.h"

namespace pl {
namespace {

using test::TestHost;

// Both lambdas capture this, so a Fixture has to stay where it was built; a copy's layout would
// still read and flip the first object's toggle.
struct Fixture {
  Fixture() {
    layout.header = " TEST Options ";
    layout.col = 28;
    layout.row = 7;
    layout.items = {
        {1, "a   Add", 1, "Adds files."},
        {2, "t", 1, "Flips the toggle."},
        {3, "-x  Only with Enter", 0, "No hot character."},
    };
    // Item 2 stores just a bare t; the row on the screen is made from toggle, while nullopt leaves
    // the other two items with their own text.
    layout.text = [this](int key) -> std::optional<std::string> {
      if (key == 2) return ToggleText(toggle, " t  Toggle is  ON ", " t  Toggle is OFF ");
      return std::nullopt;
    };
    layout.stay = [this](int key) {
      if (key != 2) return false;
      toggle = !toggle;
      ++flips;
      return true;
    };
  }
  int Run() { return RunOptionMenu(host.session, layout); }

  TestHost host;
  OptionMenuLayout layout;
  bool toggle = false;
  int flips = 0;
};

TEST(OptionMenu, HotCharactersPickItemsAndAToggleKeepsTheMenuOpen) {
  Fixture f;
  // The three t presses, in either case, take toggle to true, false and true. The x picks nothing
  // because item 3 has 0 in its third field, so a ends the menu with key 1.
  f.host.Keys("t", "T", "t", "x", "a");
  EXPECT_EQ(f.Run(), 1);
  EXPECT_EQ(f.flips, 3);
  EXPECT_TRUE(f.toggle);
  // An item without a hot character is reached with the cursor.
  f.host.Keys("Down", "Down", "Enter");
  EXPECT_EQ(f.Run(), 3);
}

TEST(OptionMenu, TheEndingKeysOfEachFamily) {
  // A key that is no ending key must leave the menu running, so those rows go on with keys that do
  // end it: with pgDn false, PgDn is swallowed and two Downs and Enter still give 3.
  struct Case {
    OptionEndings endings;
    std::vector<std::string> keys;
    int result;
  } cases[] = {
      {{}, {"PgDn"}, kNoChoice},
      {{}, {"Esc"}, kNoChoice},
      {{}, {"Backspace", "a"}, 1},  // not an ending key here
      {{.pgDn = true, .pgDnChooses = true}, {"Down", "Down", "PgDn"}, 3},
      {{.backspace = true}, {"Backspace"}, kNoChoice},
      {{.pgDn = false}, {"PgDn", "Down", "Down", "Enter"}, 3},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.layout.endings = c.endings;
    for (const auto& k : c.keys) f.host.QueueKeys(k);
    EXPECT_EQ(f.Run(), c.result) << c.keys[0];
    EXPECT_TRUE(f.host.keyboard.queue.empty());
  }
}

TEST(OptionMenu, AltXEndsTheProgramFromAMainMenuAndClosesASubMenu) {
  Fixture f;
  f.host.Keys("Alt-X");
  EXPECT_THROW(f.Run(), ProgramExit);
  f.layout.subMenu = true;
  f.host.Keys("Alt-X");
  EXPECT_EQ(f.Run(), kNoChoice);
}

TEST(OptionMenu, OneFramedColumnWithTheHelpLineOnTheFirstRowErasedAfterwards) {
  Fixture f;
  Screen& screen = f.host.screen;
  f.host.Keys("Down");
  // Running out of keys throws out of the menu while it is still drawn; ending it with Esc would
  // erase what is checked below.
  try {
    f.Run();
  } catch (const KeysExhausted&) {
  }
  const auto colours = f.host.session.config.MenuColours();
  EXPECT_EQ(screen.At(7, 28).ch, kSingleFrame.ul);
  EXPECT_EQ(screen.At(7, 28).attr, colours[0]);
  // The longest text has 19 characters and the header 14, which leaves 5 for the frame line: 2
  // before the header, the rest after it.
  EXPECT_EQ(f.host.TextAt(7, 29, 18), "── TEST Options ──");
  // As wide as its longest text.
  EXPECT_EQ(f.host.TextAt(8, 29, 20), "a   Add            │");
  EXPECT_EQ(f.host.TextAt(9, 29, 20), " t  Toggle is OFF  │");
  EXPECT_EQ(screen.At(9, 29).attr, colours[3]);  // the highlighted item
  EXPECT_EQ(screen.At(8, 29).attr, colours[4]);  // its hot character
  EXPECT_EQ(screen.At(10, 29).attr, colours[2]);
  EXPECT_EQ(f.host.TextAt(11, 28, 1), "└");
  EXPECT_EQ(f.host.RowText(1), std::string(31, ' ') + "Flips the toggle." + std::string(32, ' '));
  EXPECT_EQ(screen.At(1, 1).attr, colours[5]);

  // A second host, because the first one still has its menu on the screen.
  Fixture g;
  const std::string before = g.host.ScreenDump(true);
  g.host.Keys("t", "Esc");
  g.Run();
  EXPECT_EQ(g.host.ScreenDump(true), before);
}

}  // namespace
}  // namespace pl
