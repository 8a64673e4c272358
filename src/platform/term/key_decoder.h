// Turns the bytes a terminal sends into the BIOS key codes the program reads.
//
// Time is an input: Decode() is given the moment the bytes arrived, and Expire() is called when time
// passes without bytes, so a lone Esc (no further bytes within kEscDelayMs) is told from the start
// of a key sequence without anyone sleeping. A terminal that sends Alt as an ESC prefix sends ESC
// before a whole key sequence: ESC with the F1 sequence, arriving together, is Alt-F1.
//
// Understood: xterm and tmux sequences with their modifier forms (CSI 1;m P, CSI n;m ~, SS3), the
// rxvt and Linux console forms, keypad application mode, xterm's modifyOtherKeys (CSI 27;m;k ~) and
// CSI k;m u, SGR mouse reports (1006, also the older X10 and 1015 forms), bracketed paste, and UTF-8
// text (characters CP437 lacks are dropped). Unknown sequences are swallowed whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/term/keyboard.h"
#include "platform/term/keys.h"

namespace pl {

struct DecodedKey {
  KeyCode code = 0;
  // The pointer position for a mouse button code (E9xxh..EFxxh); (0, 0) for every other key.
  MousePosition mouse;
  // A left press on the cell of the left press before it, within kDoubleClickMs: a double click.
  bool doubleClick = false;
  bool operator==(const DecodedKey&) const = default;
};

class KeyDecoder {
 public:
  // How long a lone ESC waits for the rest of a sequence before it counts as the Esc key.
  static constexpr int kEscDelayMs = 25;
  // How long a sequence that has begun (ESC [ 1 ; ...) may stall before its bytes are dropped:
  // longer than the Esc delay, so a slow line does not turn the rest of a key into typed text.
  static constexpr int kStalledSequenceMs = 500;
  // A bracketed paste whose end marker never comes ends after this much silence.
  static constexpr int kPasteSilenceMs = 1000;
  // Two left presses on one cell at most this far apart are a double click (the third press starts
  // anew).
  static constexpr int kDoubleClickMs = 400;

  // `utf8`: the terminal sends UTF-8; otherwise bytes from A0h on are Latin-1 characters.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Bytes that arrived at `nowMs` (a steady millisecond count). Returns the keys they complete.
  std::vector<DecodedKey> Decode(std::string_view bytes, int64_t nowMs);
  // No bytes came until `nowMs`: a lone Esc whose delay is over comes out, a stalled sequence is
  // dropped.
  std::vector<DecodedKey> Expire(int64_t nowMs);
  // When Expire() has something to decide: the moment in ms, or nothing when no byte waits.
  std::optional<int64_t> Deadline() const;

  bool InPaste() const { return inPaste_; }

 private:
  struct Step;
  void Parse(std::vector<DecodedKey>& out, bool expired);
  Step ParseOne(size_t at, bool expired);
  Step ParseEscape(size_t at, bool expired);
  Step ParseSequence(size_t at, bool alt);
  Step ParseCsi(size_t at, bool alt);
  Step ParseSs3(size_t at, bool alt);
  Step ParseMouseSgr(size_t at, size_t paramsStart);
  Step ParseMouseX10(size_t at);
  Step ParseText(size_t at, bool expired, bool alt);
  Step ParsePaste(size_t at, bool expired);
  std::optional<DecodedKey> MouseButton(int button, bool press, int col, int row);

  bool utf8_;
  std::string buf_;
  int64_t since_ = 0;     // when the first byte that still waits arrived
  int64_t lastByte_ = 0;  // when the last byte arrived
  bool inPaste_ = false;
  bool pasteAfterCr_ = false;  // a pasted CR LF is one line end
  bool leftDown_ = false, rightDown_ = false;
  int64_t now_ = 0;  // when the bytes being parsed arrived
  std::optional<int64_t> lastClickMs_;  // the last single left press that may begin a double click
  MousePosition lastClickAt_;
};

}  // namespace pl
