// The " Define Password " dialog and the password an archiver's command line gets: asterisks on
// the screen, the stored password scrambled, the characters that would change a command line
// refused.
#include <gtest/gtest.h>

#include <string>

#include "config/password_dialog.h"
#include "config/settings_file.h"
#include "support/file_fixtures.h"
#include "support/golden.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::TestHost;

struct PasswordHost {
  PasswordHost() {
    test::MakeThreeFiles(host);
    test::RunProgram(host);
  }
  std::string Stored() { return ScrambleText(s.settings.scrambleKey, s.config.Get(cfg::kPassword)); }
  void Store(const std::string& plain) {
    s.config.Set(cfg::kPassword, ScrambleText(s.settings.scrambleKey, plain));
  }
  // Runs the dialog until its keys are used up; false when it waited for one more.
  bool Define() {
    try {
      DefinePassword(s);
    } catch (const KeysExhausted&) {
      return false;
    }
    return true;
  }

  TestHost host;
  Session& s = host.session;
};

TEST(DefinePassword, TheTypedPasswordShowsAsAsterisksAndIsStoredScrambled) {
  PasswordHost p;
  p.host.Keys("MixedCase", "Enter");
  ASSERT_FALSE(p.Define());
  EXPECT_TRUE(test::MatchesGolden(p.host.screen, "config/define_password", {{21, 56, 20}}));
  EXPECT_EQ(p.host.ScreenDump().find("MixedCase"), std::string::npos);

  PasswordHost q;
  const std::string before = q.host.ScreenDump(true);
  q.host.Keys("MixedCase", "Enter", "y");
  ASSERT_TRUE(q.Define());
  EXPECT_EQ(q.Stored(), "MixedCase");  // letters keep their case
  EXPECT_NE(q.s.config.Get(cfg::kPassword), "MixedCase");
  EXPECT_TRUE(q.s.ui.upperCase);
  EXPECT_EQ(q.host.ScreenDump(true), before);
}

TEST(DefinePassword, TheAnswersAndTheWaysOut) {
  struct Case {
    std::string before;
    std::vector<std::string> keys;
    std::string stored;
  } cases[] = {
      // N edits the text as typed again.
      {"", {"abc", "Enter", "n", "d", "Enter", "y"}, "abcd"},
      // Esc at the question keeps the stored password, as Esc in the field does.
      {"old", {"abc", "Enter", "Esc"}, "old"},
      // Esc while editing, or an emptied field, keeps the stored one.
      {"old", {"abc", "Esc"}, "old"},
      {"old", {"Ctrl-Y", "Enter"}, "old"},
      // The field starts empty: the stored password is never shown, a new one is typed whole.
      {"old", {"X", "Enter", "y"}, "X"},
      // At most 30 characters are typed.
      {"", {std::string(40, 'z'), "Enter", "y"}, std::string(30, 'z')},
  };
  for (const Case& c : cases) {
    PasswordHost p;
    p.Store(c.before);
    for (const auto& k : c.keys) p.host.QueueKeys(k);
    ASSERT_TRUE(p.Define());
    EXPECT_EQ(p.Stored(), c.stored) << c.keys[0];
  }
}

TEST(DefinePassword, BlanksAndTheCharactersOfRedirectionAreRefused) {
  for (const char* bad : {"a b", "a>b", "a<b", "a|b", "a\"b"}) {
    PasswordHost p;
    p.host.Keys(bad, "Enter");
    ASSERT_FALSE(p.Define());
    EXPECT_EQ(p.host.TextAt(14, 10, 49), "Blanks and < > | \" are not allowed in a password.") << bad;
    EXPECT_EQ(p.host.sound.sounds, 1);
    // The text stays to be mended.
    p.host.Keys("Ctrl-Y", "good", "Enter", "y");
    ASSERT_TRUE(p.Define());
    EXPECT_EQ(p.Stored(), "good");
  }
  EXPECT_FALSE(PasswordAllowed("tab\there"));
  EXPECT_TRUE(PasswordAllowed("pa$$-word_1"));
}

TEST(CommandPassword, OffGivesNoneStoredIsUsedAndNoneStoredIsAskedFor) {
  PasswordHost p;
  p.Store("kept");
  EXPECT_EQ(CommandPassword(p.s), "");
  p.s.config.Set(cfg::kUsePassword, true);
  EXPECT_EQ(CommandPassword(p.s), "kept");
  EXPECT_EQ(p.host.keyboard.reads, 0);

  p.Store("");
  p.host.Keys("new", "Enter", "y");
  EXPECT_EQ(CommandPassword(p.s), "new");
  p.Store("");
  p.host.Keys("Esc");
  EXPECT_EQ(CommandPassword(p.s), "");
  // A stored password that would change the command line (from an old settings file) is asked
  // again; kept as it is, it is not used.
  p.Store("a b");
  p.host.Keys("Esc");
  EXPECT_EQ(CommandPassword(p.s), "");
  EXPECT_TRUE(p.host.keyboard.queue.empty());
}

}  // namespace
}  // namespace pl
