// End to end: the key-echo program and the pl44 program on a real terminal, inside a private tmux.
#include <gtest/gtest.h>

#include <string>

#include "support/tmux_session.h"

namespace pl {
namespace {

using test::TmuxSession;

TEST(TerminalInTmux, KeysArriveAsTheirBiosCodes) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux({PL_TEST_BIN_DIR "/key_echo"});
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("Key echo", std::chrono::seconds(15), &screen)) << screen;
  EXPECT_NE(screen.find("mouse on"), std::string::npos) << screen;

  struct {
    std::string key;  // tmux key name, or raw bytes when it starts with ESC
    std::string shown;
  } keys[] = {
      {"F1", "3B00h F1"},
      {"F5", "3F00h F5"},
      {"F10", "4400h F10"},
      {"S-F3", "5600h Shift-F3"},
      {"C-F9", "6600h Ctrl-F9"},
      {"M-F10", "7100h Alt-F10"},
      {"M-x", "2D00h Alt-X"},
      {"C-Home", "7700h Ctrl-Home"},
      {"C-End", "7500h Ctrl-End"},
      {"KP+", "4E2Bh Grey+"},
      {"KP-", "4A2Dh Grey-"},
      {"KPEnter", "E00Dh GreyEnter"},
      {"Up", "4800h Up"},
      {"Down", "5000h Down"},
      {"Left", "4B00h Left"},
      {"Right", "4D00h Right"},
      {"Escape", "011Bh Esc"},
      {"C-Enter", "1C0Ah Ctrl-Enter"},
      {"BTab", "0F00h Shift-Tab"},
      {"C-a", "1E01h Ctrl-A"},
      {"\x1b[<0;10;5M", "EF00h MouseLeft at 10,5"},
      {"\x1b\x1bOP", "6800h Alt-F1"},
  };
  int n = 0;
  for (const auto& k : keys) {
    if (k.key[0] == '\x1b')
      tmux.SendBytes(k.key);
    else
      tmux.SendKey(k.key);
    // The next key goes only once this one is shown, which also paces the keys past the Esc delay.
    std::string expected = "#";
    expected += std::to_string(++n) + " " + k.shown;
    EXPECT_TRUE(tmux.WaitForText(expected, std::chrono::seconds(15), &screen)) << expected << "\n" << screen;
  }

  tmux.SendKey("M-x");
  tmux.SendKey("M-x");
  EXPECT_TRUE(tmux.WaitFor([&](const std::string&) { return tmux.PaneDead(); })) << tmux.Capture();
  // The program's screen went with it: the normal screen is back.
  EXPECT_EQ(tmux.Capture().find("Key echo"), std::string::npos) << tmux.Capture();
}

TEST(TerminalInTmux, Pl44ShowsItsFrameAndGivesTheScreenBack) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux({"env", "PS1=pl-test$ ", "/bin/sh"});
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("pl-test$", std::chrono::seconds(15), &screen)) << screen;
  tmux.SendText("echo before-pl44; " PL_BIN_DIR "/pl44");
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        return s.find("\u2554") != std::string::npos && s.find("Alt-X to quit") != std::string::npos;
      },
      std::chrono::seconds(15), &screen))
      << screen;
  EXPECT_NE(screen.find("\u2550\u2550 Pelicrate \u2550\u2550"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("before-pl44"), std::string::npos) << "the shell's screen is kept apart\n" << screen;

  tmux.SendKey("M-x");
  // The shell's screen comes back as it was, with a new prompt under it and no trace of the frame.
  ASSERT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        size_t before = s.find("\nbefore-pl44\npl-test$");
        return before != std::string::npos;
      },
      std::chrono::seconds(15), &screen))
      << screen;
  EXPECT_EQ(screen.find("\u2550"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Alt-X to quit"), std::string::npos) << screen;
}

}  // namespace
}  // namespace pl
