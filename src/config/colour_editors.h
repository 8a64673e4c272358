// The colour editors of the file windows, the archive window, the menus and the dialogs.
//
// Each editor clears the screen, shows a sample of what it colours and a menu of its colour items.
// F (or f) on a colour item advances the foreground 0..15, B (or b) the background 0..7, of one
// pair that all items of the editor share, and gives the item that attribute at once. "Quit & SAVE
// Colors" (Enter or Q) copies the edited values into the settings block, in memory: they reach the
// disk when the settings are saved. "DISCARD Changes & Quit" and Esc leave the settings as they
// were. A scheme in which some text would be drawn in its own background cannot be saved.
#pragma once

#include <cstdint>

#include "core/session.h"

namespace pl {

// One step of the editors' colour pair: an upper-cased "F" advances `foreground` (15 wraps to 0),
// a "B" advances `background` (7 wraps to 0); any other key changes neither. Returns
// foreground + 16 * background.
uint8_t CycleColour(uint16_t key, int& background, int& foreground);

// The four lines of colour help in attribute 07h from screen row max(lines - 5, 20) on, at `column`
// (the two "Use" lines two columns further right).
void ShowColourHelp(Session& s, int column);

// The tag character after `ch` in the cycle of eleven; one outside the cycle steps to 04h.
uint8_t NextTagChar(uint8_t ch);

// True when text in this attribute could be read: its foreground (without the bright bit) differs
// from its background.
bool ReadableAttr(uint8_t attr);

// Alt-F1 (the current file window), Alt-F2, Alt-F3, Alt-F4. The loop redraws the file windows
// afterwards.
void EditWindowColours(Session& s);
void EditArchiveColours(Session& s);
void EditMenuColours(Session& s);
void EditDialogColours(Session& s);

}  // namespace pl
