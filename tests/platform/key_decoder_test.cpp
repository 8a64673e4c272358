/*
 * Feeds KeyDecoder the byte strings that terminals send and checks the PC key codes that come out:
 * the high byte is the key's scan code, the low byte its character. Decode takes bytes with the
 * moment they came and returns the keys that are certain; Expire takes a later moment and settles
 * what was still held back. Time is only an argument in milliseconds, so no test sleeps, but the
 * moments given to one decoder have to rise. Table tests use a fresh decoder for each entry, while
 * tests of delays, split reads, held buttons and pastes keep one decoder, because its state
 * between calls is what they check.
 */
#include "platform/term/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pl {
namespace {

// Each code becomes four digits and a space, so 1E61h and 3062h give "1E61 3062 ". Comparing these
// strings instead of the vectors makes a failed test print the codes in hexadecimal, and a missing
// or extra key shows as well.
std::string Hex(const std::vector<KeyCode>& codes) {
  std::string s;
  for (KeyCode c : codes) {
    // Four digits, the space and the terminator need six of the eight bytes.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X ", c);
    s += buf;
  }
  return s;
}

// Keeps the order and drops the pointer position and the double-click flag, which the mouse tests
// read from the keys themselves.
std::vector<KeyCode> CodesOf(const std::vector<DecodedKey>& keys) {
  std::vector<KeyCode> codes;
  for (const auto& k : keys) codes.push_back(k.code);
  return codes;
}

// Everything the bytes give once they have arrived together and all waiting is over.
std::vector<KeyCode> Keys(std::string_view bytes, bool utf8 = true) {
  // A decoder for this call alone: a held button, an open paste or a begun sequence can't leak
  // into the next case.
  KeyDecoder d(utf8);
  auto codes = CodesOf(d.Decode(bytes, 1000));
  // 99 seconds after the bytes came, so an ESC still held at the end is given as the Esc key here.
  // Without this step, input ending in a lone ESC would seem to give nothing.
  for (KeyCode c : CodesOf(d.Expire(100000))) codes.push_back(c);
  return codes;
}

struct Case {
  // Taken as a C string, so it ends at the first zero byte. The key that sends 00h can't be listed
  // in a table and is tested through a std::string of length one.
  const char* bytes;
  KeyCode code;
  const char* what;
};

void ExpectEachGivesOneKey(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The whole result is compared with a single code, so a stray Esc in front or the tail of a
    // sequence typed as text fails just as a wrong code does.
    auto got = Keys(c.bytes);
    EXPECT_EQ(Hex(got), Hex({c.code})) << c.what;
  }
}

// What xterm (with keypad application mode and modifyOtherKeys 2) and tmux 3 (extended-keys on)
// send for each key the program reads.
TEST(KeyDecoder, XtermAndTmuxSequencesGiveTheBiosCodes) {
  // The modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4: 5 is Ctrl, 3 is Alt, and 7 is
  // Ctrl-Alt, where Alt wins, so ESC [1;7P gives 6800h like Alt-F1. modifyOtherKeys sends
  // 27;modifier;character with a tilde, CSI u sends character;modifier, so 27;5;109~ and 109;5u
  // are both Ctrl-M. Literals such as "\x1b" "a" are split because a hexadecimal escape takes in
  // every hexadecimal digit after it; joined, they would be another byte.
  ExpectEachGivesOneKey({
      {"\x1bOP", 0x3B00, "F1"},
      {"\x1bOQ", 0x3C00, "F2"},
      {"\x1bOR", 0x3D00, "F3"},
      {"\x1bOS", 0x3E00, "F4"},
      {"\x1b[15~", 0x3F00, "F5"},
      {"\x1b[17~", 0x4000, "F6"},
      {"\x1b[18~", 0x4100, "F7"},
      {"\x1b[19~", 0x4200, "F8"},
      {"\x1b[20~", 0x4300, "F9"},
      {"\x1b[21~", 0x4400, "F10"},
      {"\x1b[1;2P", 0x5400, "Shift-F1"},
      {"\x1b[1;2S", 0x5700, "Shift-F4"},
      {"\x1b[15;2~", 0x5800, "Shift-F5"},
      {"\x1b[21;2~", 0x5D00, "Shift-F10"},
      {"\x1b[1;5P", 0x5E00, "Ctrl-F1"},
      {"\x1b[1;5R", 0x6000, "Ctrl-F3"},
      {"\x1b[20;5~", 0x6600, "Ctrl-F9"},
      {"\x1b[21;5~", 0x6700, "Ctrl-F10"},
      {"\x1b[1;3P", 0x6800, "Alt-F1"},
      {"\x1b[1;3Q", 0x6900, "Alt-F2"},
      {"\x1b[15;3~", 0x6C00, "Alt-F5"},
      {"\x1b[20;3~", 0x7000, "Alt-F9"},
      {"\x1b[21;3~", 0x7100, "Alt-F10"},
      {"\x1b[1;7P", 0x6800, "Ctrl-Alt-F1: Alt wins"},
      {"\x1b[1;6P", 0x5E00, "Ctrl-Shift-F1: Ctrl wins"},
      {"\x1b\x1bOP", 0x6800, "ESC before F1: Alt-F1"},
      {"\x1b\x1b[21~", 0x7100, "ESC before F10: Alt-F10"},
      {"\x1bO5P", 0x5E00, "old xterm Ctrl-F1 (SS3 with a modifier)"},
      {"\x1bOA", 0x4800, "Up (application cursor)"},
      {"\x1b[A", 0x4800, "Up"},
      {"\x1bOB", 0x5000, "Down"},
      {"\x1b[B", 0x5000, "Down"},
      {"\x1bOC", 0x4D00, "Right"},
      {"\x1bOD", 0x4B00, "Left"},
      {"\x1b[D", 0x4B00, "Left"},
      {"\x1b[1;2A", 0x4800, "Shift-Up"},
      {"\x1b[1;5A", 0x8D00, "Ctrl-Up"},
      {"\x1b[1;3B", 0xA000, "Alt-Down"},
      {"\x1b[1;5D", 0x7300, "Ctrl-Left"},
      {"\x1b[1;5C", 0x7400, "Ctrl-Right"},
      {"\x1b\x1b[A", 0x9800, "ESC before Up: Alt-Up"},
      {"\x1bOH", 0x4700, "Home (xterm)"},
      {"\x1b[H", 0x4700, "Home"},
      {"\x1b[1~", 0x4700, "Home (tmux)"},
      {"\x1bOF", 0x4F00, "End (xterm)"},
      {"\x1b[F", 0x4F00, "End"},
      {"\x1b[4~", 0x4F00, "End (tmux)"},
      {"\x1b[1;5H", 0x7700, "Ctrl-Home"},
      {"\x1b[1;5F", 0x7500, "Ctrl-End"},
      {"\x1b[5~", 0x4900, "PgUp"},
      {"\x1b[6~", 0x5100, "PgDn"},
      {"\x1b[5;5~", 0x8400, "Ctrl-PgUp"},
      {"\x1b[6;5~", 0x7600, "Ctrl-PgDn"},
      {"\x1b[2~", 0x5200, "Ins"},
      {"\x1b[3~", 0x5300, "Del"},
      {"\x1b[3;5~", 0x9300, "Ctrl-Del"},
      {"\t", 0x0F09, "Tab"},
      {"\x1b[Z", 0x0F00, "Shift-Tab"},
      {"\x7f", 0x0E08, "Backspace (7Fh)"},
      {"\x08", 0x0E08, "Backspace (08h)"},
      {"\r", 0x1C0D, "Enter"},
      {"\n", 0x1C0A, "Ctrl-J is Ctrl-Enter"},
      {"\x1bOk", 0x4E2B, "grey +"},
      {"\x1bOm", 0x4A2D, "grey -"},
      {"\x1bOj", 0x372A, "grey *"},
      {"\x1bOo", 0xE02F, "grey /"},
      {"\x1bOM", 0xE00D, "grey Enter"},
      {"\x1bOw", 0x4737, "keypad 7"},
      {"\x1bOx", 0x4838, "keypad 8"},
      {"\x1bOr", 0x5032, "keypad 2"},
      {"\x1bOp", 0x5230, "keypad 0"},
      {"\x1bOn", 0x532E, "keypad ."},
      {"\x1bx", 0x2D00, "Alt-X"},
      {"\x1bX", 0x2D00, "Alt-Shift-X"},
      {"\x1b"
       "a",
       0x1E00, "Alt-A"},
      {"\x1b"
       "1",
       0x7800, "Alt-1"},
      {"\x1b"
       "9",
       0x8000, "Alt-9"},
      {"\x1b"
       "0",
       0x8100, "Alt-0"},
      {"\x1b-", 0x8200, "Alt--"},
      {"\x1b=", 0x8300, "Alt-="},
      {"\x01", 0x1E01, "Ctrl-A"},
      {"\x03", 0x2E03, "Ctrl-C"},
      {"\x11", 0x1011, "Ctrl-Q"},
      {"\x13", 0x1F13, "Ctrl-S"},
      {"\x1a", 0x2C1A, "Ctrl-Z"},
      {"\x1b\x01", 0x1E00, "Ctrl-Alt-A: Alt wins"},
      {"\x1b[27;5;109~", 0x320D, "Ctrl-M (modifyOtherKeys)"},
      {"\x1b[27;5;13~", 0x1C0A, "Ctrl-Enter (modifyOtherKeys)"},
      {"\x1b[27;2;9~", 0x0F00, "Shift-Tab (modifyOtherKeys)"},
      {"\x1b[27;3;120~", 0x2D00, "Alt-X (modifyOtherKeys)"},
      {"\x1b[27;5;97~", 0x1E01, "Ctrl-A (modifyOtherKeys)"},
      {"\x1b[27;5;105~", 0x1709, "Ctrl-I (modifyOtherKeys)"},
      {"\x1b[27;2;13~", 0x1C0D, "Shift-Enter (modifyOtherKeys)"},
      {"\x1b[27;2;49~", 0x0221, "Shift-1 (modifyOtherKeys)"},
      {"\x1b[13;5u", 0x1C0A, "Ctrl-Enter (CSI u, tmux)"},
      {"\x1b[109;5u", 0x320D, "Ctrl-M (CSI u)"},
      {"\x1b[9;5u", 0x9400, "Ctrl-Tab (CSI u, tmux)"},
      {"\x1b[9;2u", 0x0F00, "Shift-Tab (CSI u)"},
      {"\x1b[127;5u", 0x0E7F, "Ctrl-Backspace (CSI u, tmux)"},
      {"\x1b[97;6u", 0x1E01, "Ctrl-Shift-A (CSI u)"},
      {"\x1b[97;2u", 0x1E41, "Shift-A (CSI u)"},
      {"\x1b[13;3u", 0x1C0A, "Alt-Enter (CSI u): second binding of Ctrl-Enter"},
      {"\x1b\r", 0x1C0A, "Alt-Enter: second binding of Ctrl-Enter"},
      {"\x1b\t", 0xA500, "Alt-Tab"},
      {"\x1b\x7f", 0x0E00, "Alt-Backspace"},
  });
}

TEST(KeyDecoder, RxvtAndLinuxConsoleForms) {
  // rxvt puts the modifier in the last byte: ~ for none, ^ for Ctrl, $ for Shift, @ for both.
  // Numbers 23 to 34 already mean Shift with F1 to F10, so 25^ is Ctrl-Shift-F3, and as Ctrl wins
  // it gives 6000h, the code of Ctrl-F3. The console's ESC [[A needs care: the second bracket
  // would normally be a final byte, yet one more letter has to be read.
  ExpectEachGivesOneKey({
      {"\x1b[11~", 0x3B00, "rxvt F1"},
      {"\x1b[14~", 0x3E00, "rxvt F4"},
      {"\x1b[11^", 0x5E00, "rxvt Ctrl-F1"},
      {"\x1b[21^", 0x6700, "rxvt Ctrl-F10"},
      {"\x1b\x1b[11~", 0x6800, "rxvt Alt-F1"},
      {"\x1b[23~", 0x5400, "rxvt and console Shift-F1"},
      {"\x1b[25~", 0x5600, "Shift-F3"},
      {"\x1b[34~", 0x5D00, "Shift-F10"},
      {"\x1b[25^", 0x6000, "rxvt Ctrl-Shift-F3"},
      {"\x1b[7~", 0x4700, "rxvt Home"},
      {"\x1b[8~", 0x4F00, "rxvt End"},
      {"\x1b[7^", 0x7700, "rxvt Ctrl-Home"},
      {"\x1b[8^", 0x7500, "rxvt Ctrl-End"},
      {"\x1b[5^", 0x8400, "rxvt Ctrl-PgUp"},
      {"\x1b[6^", 0x7600, "rxvt Ctrl-PgDn"},
      {"\x1b[7$", 0x4700, "rxvt Shift-Home"},
      {"\x1b[2@", 0x9200, "rxvt Ctrl-Shift-Ins"},
      {"\x1b[a", 0x4800, "rxvt Shift-Up"},
      {"\x1bOa", 0x8D00, "rxvt Ctrl-Up"},
      {"\x1bOd", 0x7300, "rxvt Ctrl-Left"},
      {"\x1bOc", 0x7400, "rxvt Ctrl-Right"},
      {"\x1b[[A", 0x3B00, "console F1"},
      {"\x1b[[E", 0x3F00, "console F5"},
      {"\x1b\x1b[[B", 0x6900, "console Alt-F2"},
  });
}

TEST(KeyDecoder, SingleControlBytes) {
  // Built with a length, since a literal "\0" would arrive as an empty view.
  EXPECT_EQ(Hex(Keys(std::string(1, '\0'))), Hex({0x0300}));  // Ctrl-Space / Ctrl-2
  EXPECT_EQ(Hex(Keys("\x1b\x1b")), Hex({0x011B, 0x011B}));    // two Esc keys typed ahead
  EXPECT_EQ(Hex(Keys("ab")), Hex({0x1E61, 0x3062}));
}

TEST(KeyDecoder, EscAloneComesOnlyAfterTheDelay) {
  KeyDecoder d;
  // A single ESC may be the key or the start of a sequence, so nothing can be given yet.
  EXPECT_TRUE(d.Decode("\x1b", 100).empty());
  ASSERT_TRUE(d.Deadline());
  EXPECT_EQ(*d.Deadline(), 100 + KeyDecoder::kEscDelayMs);
  // The ESC came at 100 and the delay is 25, so 124 is still too early and 125, the deadline
  // itself, already counts as over.
  EXPECT_TRUE(d.Expire(124).empty());
  EXPECT_EQ(Hex(CodesOf(d.Expire(125))), Hex({0x011B}));
  // With nothing held back there is no moment to wait for.
  EXPECT_FALSE(d.Deadline());

  // The rest of a sequence within the delay: one key, no Esc.
  EXPECT_TRUE(d.Decode("\x1b", 200).empty());
  EXPECT_EQ(Hex(CodesOf(d.Decode("[A", 210))), Hex({0x4800}));

  // A letter after the delay, with nobody having asked in between: Esc, then the letter.
  EXPECT_TRUE(d.Decode("\x1b", 300).empty());
  // 30 ms have passed, so Decode itself has to settle the old ESC before it looks at the new byte.
  // Otherwise the two would join into Alt-X, 2D00h.
  EXPECT_EQ(Hex(CodesOf(d.Decode("x", 330))), Hex({0x011B, 0x2D78}));

  // ESC and a letter together are Alt and the letter.
  EXPECT_EQ(Hex(CodesOf(d.Decode("\x1bx", 400))), Hex({0x2D00}));

  // Esc typed twice while nobody read: two Esc keys once the delay is over.
  EXPECT_TRUE(d.Decode("\x1b\x1b", 500).empty());
  EXPECT_EQ(Hex(CodesOf(d.Expire(525))), Hex({0x011B, 0x011B}));

  // Alt-O and Alt-[ are the starts of sequences on their own.
  EXPECT_TRUE(d.Decode("\x1bO", 600).empty());
  // ESC O that stays alone is one key, Alt-O, not Esc followed by a letter.
  EXPECT_EQ(Hex(CodesOf(d.Expire(625))), Hex({0x1800}));
}

TEST(KeyDecoder, SequencesSplitAcrossReadsAreJoined) {
  KeyDecoder d;
  EXPECT_TRUE(d.Decode("\x1b[1", 0).empty());
  EXPECT_TRUE(d.Expire(100).empty());  // a begun sequence waits longer than the Esc delay
  // The two reads join to ESC [1;5H, Ctrl-Home, although 120 ms lie between them.
  EXPECT_EQ(Hex(CodesOf(d.Decode(";5H", 120))), Hex({0x7700}));

  // Every byte on its own, a millisecond apart.
  std::string all = "\x1bOP\x1b[15;3~\x1b\x1bOP\x1b[<0;7;9M\x1b[13;5u\xc3\xa9q";
  std::vector<KeyCode> got;
  int64_t t = 1000;
  for (char c : all)
    for (KeyCode k : CodesOf(d.Decode(std::string(1, c), t++))) got.push_back(k);
  // One code for each whole sequence: the mouse press gives EF00h and the two bytes of é give a
  // single 0082h. The steps of 1 ms stay well below the Esc delay, so no ESC is taken for the key.
  EXPECT_EQ(Hex(got), Hex({0x3B00, 0x6C00, 0x6800, 0xEF00, 0x1C0A, 0x0082, 0x1071}));

  // A sequence that stalls for good is dropped, not typed.
  EXPECT_TRUE(d.Decode("\x1b[1;5", 5000).empty());
  EXPECT_TRUE(d.Expire(5000 + KeyDecoder::kStalledSequenceMs).empty());
  // Shows that the begun part is gone: joined to it, the a would be the sequence's final letter
  // and not text.
  EXPECT_EQ(Hex(CodesOf(d.Decode("a", 6000))), Hex({0x1E61}));
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  // In the mouse entries 35 is 32 for motion plus 3 for no button, and a small m at the end marks
  // a release.
  struct {
    const char* bytes;
    const char* what;
  } cases[] = {
      {"\x1b[?1;2c", "device attributes report"},
      {"\x1b[>0;95;0c", "secondary device attributes"},
      {"\x1b[I", "focus in"},
      {"\x1b[O", "focus out"},
      {"\x1b[99~", "unknown tilde key"},
      {"\x1b[1;5Y", "unknown letter key"},
      {"\x1b[2;3;4;5H", "too many parameters"},
      {"\x1bOZ", "unknown SS3 key"},
      {"\x1b[12 q", "intermediate byte"},
      {"\x1b[201~", "paste end without a start"},
      {"\x1b[57441;5u", "a private-use key code"},
      {"\x1b[27;5;49~", "Ctrl-1, which a PC does not have"},
      {"\x1b[<35;10;10M", "mouse motion"},
      {"\x1b[<0;10;10m", "mouse release"},
  };
  for (const auto& c : cases) {
    // The z guards both ends: if too little is swallowed, the rest appears as text before 2C7Ah;
    // if too much, the z itself is lost.
    std::string bytes = std::string(c.bytes) + "z";
    EXPECT_EQ(Hex(Keys(bytes)), Hex({0x2C7A})) << c.what;
  }
  // Broken off by a control byte: the begun part goes, the byte counts.
  EXPECT_EQ(Hex(Keys("\x1b[12\x01")), Hex({0x1E01}));
  // A very long parameter string still goes as a whole.
  EXPECT_EQ(Hex(Keys("\x1b[" + std::string(200, '1') + "~z")), Hex({0x2C7A}));
}

TEST(KeyDecoder, MouseReportsBecomeButtonCodesWithThePointer) {
  // The button number is 0 left, 1 middle, 2 right, plus 4 for Shift, 16 for Ctrl and 64 for the
  // wheel, so 18 is Ctrl+right. The X10 form sends button, column and row as single bytes with 32
  // added: 34, 33, 33 is right at column 1, row 1. The rxvt-unicode form writes decimal numbers
  // and adds 32 to the button only.
  struct {
    std::string bytes;
    KeyCode code;
    // Column first, then row, both counted from 1. The wheel turns into the Up and Down keys,
    // which carry no pointer, so those entries expect the default value and not 5, 5.
    MousePosition at;
    const char* what;
  } cases[] = {
      {"\x1b[<0;10;5M", 0xEF00, {10, 5}, "left"},
      {"\x1b[<2;3;4M", 0xEE00, {3, 4}, "right"},
      {"\x1b[<1;80;25M", 0xED00, {80, 25}, "middle"},
      {"\x1b[<4;1;1M", 0xEC00, {1, 1}, "Shift+left"},
      {"\x1b[<16;2;2M", 0xEB00, {2, 2}, "Ctrl+left"},
      {"\x1b[<18;2;3M", 0xEA00, {2, 3}, "Ctrl+right"},
      {"\x1b[<64;5;5M", 0x4800, {}, "wheel up"},
      {"\x1b[<65;5;5M", 0x5000, {}, "wheel down"},
      {std::string("\x1b[M") + char(32) + char(32 + 10) + char(32 + 5), 0xEF00, {10, 5}, "X10 left"},
      {std::string("\x1b[M") + char(34) + char(33) + char(33), 0xEE00, {1, 1}, "X10 right"},
      {"\x1b[32;12;7M", 0xEF00, {12, 7}, "rxvt-unicode left"},
  };
  for (const auto& c : cases) {
    // Has to be new for each case: the left press of the first one is never released, and a right
    // press after it would count as both buttons.
    KeyDecoder d;
    auto keys = d.Decode(c.bytes, 0);
    ASSERT_EQ(keys.size(), 1u) << c.what;
    EXPECT_EQ(keys[0].code, c.code) << c.what;
    EXPECT_EQ(keys[0].mouse, c.at) << c.what;
  }

  // Right pressed while left is held: both buttons, as the middle button.
  KeyDecoder d;
  // Five reports, three keys: left, then right with left held, then two releases that give
  // nothing, then right alone. The last code is EE00h only if the releases were noted.
  auto keys = d.Decode("\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<2;1;1m\x1b[<0;1;1m\x1b[<2;1;1M", 0);
  EXPECT_EQ(Hex(CodesOf(keys)), Hex({0xEF00, 0xED00, 0xEE00}));
  // E900h is never produced, whatever the buttons.
  for (int b = 0; b < 256; ++b) {
    KeyDecoder e;
    // Button numbers that give no key pass too, since the loop then has nothing to check.
    for (const auto& k : e.Decode("\x1b[<" + std::to_string(b) + ";1;1M", 0)) EXPECT_NE(k.code, 0xE900);
  }
}

TEST(KeyDecoder, TwoQuickLeftPressesOnOneCellAreADoubleClick) {
  const std::string press = "\x1b[<0;10;5M", release = "\x1b[<0;10;5m";
  // One flag for each key, so the length of the result also shows that releases give no key.
  auto doubles = [](const std::vector<DecodedKey>& keys) {
    std::vector<bool> out;
    for (const auto& k : keys) out.push_back(k.doubleClick);
    return out;
  };
  // The limit is only pinned between 300 ms, still a double click, and 401 ms, too slow. After a
  // double click the count starts again, so three quick presses flag the second alone and not the
  // third.
  struct {
    std::vector<std::pair<std::string, int64_t>> reads;  // bytes and the moment they came
    std::vector<bool> expected;
    const char* what;
  } cases[] = {
      {{{press + release, 0}, {press + release, 300}}, {false, true}, "twice within the time"},
      {{{press + release, 0}, {press + release, 401}}, {false, false}, "too slow"},
      {{{press + release, 0}, {"\x1b[<0;11;5M", 100}}, {false, false}, "another cell"},
      {{{press, 0}, {press, 100}, {press, 200}}, {false, true, false}, "a third press starts anew"},
      {{{press, 0}, {"\x1b[<2;10;5M", 50}, {press, 100}}, {false, false, false}, "another button between"},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    std::vector<DecodedKey> keys;
    for (const auto& [bytes, at] : c.reads)
      for (const auto& k : d.Decode(bytes, at)) keys.push_back(k);
    EXPECT_EQ(doubles(keys), c.expected)
        << c.what;
  }
}

TEST(KeyDecoder, BracketedPasteIsTypedText) {
  // Tab and line ends stay (CR LF is one Enter), other control bytes and ESC go, é is CP437 82h.
  EXPECT_EQ(Hex(Keys("\x1b[200~ab\tc\r\nd\x01\ne\x1b\xc3\xa9\xe2\x82\xac\x1b[201~\x1bOP")),
            Hex({0x1E61, 0x3062, 0x0F09, 0x2E63, 0x1C0D, 0x2064, 0x1C0D, 0x1265, 0x0082, 0x3B00}));
  // A key sequence inside a paste is text, not a key.
  EXPECT_EQ(Hex(Keys("\x1b[200~\x1b[A\x1b[201~")), Hex({0x1A5B, 0x1E41}));

  KeyDecoder d;
  // The end marker split across reads.
  EXPECT_EQ(Hex(CodesOf(d.Decode("\x1b[200~a\x1b[20", 0))), Hex({0x1E61}));
  // The first read gave only the a: ESC [20 may begin the end marker and is held. With 1~ the
  // marker is complete, and the bytes after it are a key again, F2.
  EXPECT_EQ(Hex(CodesOf(d.Decode("1~\x1bOQ", 5))), Hex({0x3C00}));
  // An end marker that never comes: after a silence, keys are keys again.
  EXPECT_EQ(Hex(CodesOf(d.Decode("\x1b[200~b", 100))), Hex({0x3062}));
  EXPECT_TRUE(d.InPaste());
  // The silence counts from the last bytes, at 100. Nothing is returned because the b was given at
  // once; only the paste ends.
  EXPECT_TRUE(d.Expire(100 + KeyDecoder::kPasteSilenceMs).empty());
  EXPECT_FALSE(d.InPaste());
  // Were the paste still open, the ESC would be dropped and O and P typed as text.
  EXPECT_EQ(Hex(CodesOf(d.Decode("\x1bOP", 2000))), Hex({0x3B00}));
}

TEST(KeyDecoder, Utf8TextMapsToCp437OrIsDropped) {
  // Text outside ASCII has no scan code: the high byte is 0 and the low byte the CP437 character,
  // here 82h.
  EXPECT_EQ(Hex(Keys("\xc3\xa9")), Hex({0x0082}));      // é
  EXPECT_EQ(Hex(Keys("\xc3\xbc")), Hex({0x0081}));      // ü
  EXPECT_EQ(Hex(Keys("\xe2\x94\x82")), Hex({0x00B3}));  // │
  EXPECT_EQ(Hex(Keys("\xe2\x98\xba")), Hex({0x0001}));  // ☺ is the glyph 01h, not Ctrl-A
  EXPECT_EQ(Hex(Keys("\xc2\xa0")), Hex({0x00FF}));      // no-break space
  // The a after it shows that all three bytes went and that the decoder takes the next character
  // normally.
  EXPECT_EQ(Hex(Keys("\xe2\x82\xac"
                     "a")),
            Hex({0x1E61}));  // € is not in CP437
  EXPECT_EQ(Hex(Keys("\xf0\x9f\x98\x80"
                     "a")),
            Hex({0x1E61}));
  // C0h AFh is an overlong spelling of the slash and must not be typed as one.
  EXPECT_EQ(Hex(Keys("\xff\xc0\xaf"
                     "a")),
            Hex({0x1E61}));  // invalid and overlong bytes
  EXPECT_EQ(Hex(Keys("\x1b\xc3\xa9"
                     "a")),
            Hex({0x1E61}));                          // Alt-é: no such PC key
  EXPECT_EQ(Hex(Keys("\x1b[233u")), Hex({0x0082}));  // é reported by its code

  KeyDecoder d;
  EXPECT_TRUE(d.Decode("\xc3", 0).empty());
  // The first byte alone gave nothing; the second, 3 ms later, completes the é.
  EXPECT_EQ(Hex(CodesOf(d.Decode("\xa9", 3))), Hex({0x0082}));
  EXPECT_TRUE(d.Decode("\xe2\x94", 10).empty());
  EXPECT_TRUE(d.Expire(10 + KeyDecoder::kStalledSequenceMs).empty());  // never completed: dropped

  // A Latin-1 terminal sends one byte per character.
  EXPECT_EQ(Hex(Keys("\xe9\x85"
                     "a",
                     false)),
            Hex({0x0082, 0x1E61}));
}

}  // namespace
}  // namespace pl
