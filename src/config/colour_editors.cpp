/*
 * Lets the user change screen colours by cycling them with F and B while a sample shows the
 * result. Each of the four Edit functions copies the present attributes into locals, fills an
 * EditorLayout with callbacks that capture those locals by reference, and hands it to RunEditor,
 * which owns the screen and the key loop. The callbacks change only the locals and the sample
 * windows; the configuration is written in the save callback alone, so leaving by DISCARD or Esc
 * needs no undo. One background and one foreground counter serve all the items of an editor.
 */
#include "config/colour_editors.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "config/standalone_menus.h"
#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/messages.h"
#include "core/text_format.h"
#include "platform/text.h"
#include "platform/ui/menu.h"
#include "windows/display.h"

namespace pl {
namespace {

constexpr uint8_t kPlain = 0x07;
constexpr uint8_t kBlock = 0xDB;

// One item of an editor's menu: its text, row, hot position and key (0, 1, ...).
struct EditorItem {
  const char* text;
  int row;
  // Counted from 1: the 2 given for "fRame Color" marks the R.
  int hot;
  int key;
};

// What makes one editor: its menu, the sample it draws each pass, and what F or B, SAVE and the
// end do. The menu's codes are the item keys plus one (a code of 0 stands for no entry).
struct EditorLayout {
  int col = 1, row = 1;
  std::string header;
  std::vector<EditorItem> items;
  int saveKey = 0, discardKey = 0;
  int helpColumn = 0;  // 0: the editor writes its own hints
  // Called at the top of each pass, before the menu waits for a key, so a change made by store
  // shows at once.
  std::function<void(Menu&)> drawSample;
  // Ending key Enter on an item that is no colour item (Change Window).
  std::function<void(int key)> chosen;
  // Decides whether F or B may act on the item; store is called only for keys accepted here.
  std::function<bool(int key)> colourItem;
  // Receives the attribute made from the two counters; an item that is not a colour, such as the
  // tag character, may ignore it.
  std::function<void(int key, uint8_t attr, Menu&)> store;
  // The attributes SAVE would store, none of which may draw text in its own background.
  std::function<std::vector<uint8_t>()> savedAttrs;
  std::function<void()> save;
  // Closes the sample windows before the screen is put back.
  std::function<void()> dispose;
};

// Item key 0 thus becomes code 1, and a code of 0 comes back as key -1, which matches no item.
constexpr int kMenuCodeOffset = 1;

// The common frame of the editors: the whole screen saved and cleared, the menu built, the loop,
// and the screen and text attribute put back. True when SAVE ended it.
bool RunEditor(Session& s, EditorLayout& ed, int& background, int& foreground) {
  Screen& screen = s.platform.screen;
  // The contents, window and text attribute are all taken before the first change below, since
  // FullWindow, SetTextAttr and ClrScr alter each of them.
  ScreenSnapshot saved = screen.SaveAll();
  Rect window = screen.Window();
  uint8_t attr = screen.TextAttr();
  HelpContextScope help(s.help.context, HelpMenu::Colours);
  bool savedColours = false;
  {
    screen.FullWindow();
    screen.SetTextAttr(kPlain);
    screen.ClrScr();
    // Extra keys that end Choose, in both cases, so that F and B reach the loop below together
    // with the item they were pressed on.
    std::vector<int> endings{'F', 'f', 'B', 'b'};
    // The menu lives only inside this block, so it is destroyed before RestoreAll puts the old
    // screen back.
    Menu menu(screen, s.platform.keyboard, s.ui, endings);
    menu.Submenu(ed.col, ed.row, 1, MenuOrientation::Vertical, kSingleFrame, MenuColoursInForce(s), ed.header);
    for (const EditorItem& item : ed.items)
      menu.Item(item.text, item.row, item.hot, item.key + kMenuCodeOffset, "");
    menu.EndSubmenu();
    menu.Reset();
    // Drawn once, before the loop: the hints stay on the cleared screen while the sample is
    // redrawn on each pass.
    if (ed.helpColumn > 0) ShowColourHelp(s, ed.helpColumn);
    for (;;) {
      ed.drawSample(menu);
      MenuChoice choice = menu.Choose();
      int key = choice.code - kMenuCodeOffset;
      // Esc counts as the DISCARD item, whichever item the cursor is on.
      if (choice.endingKey == ending::kEsc) key = ed.discardKey;
      // The counters carry over from item to item instead of starting from the selected item's own
      // colour. With background 1 and foreground 7, F gives 8 + 16 * 1 = 18h for whatever item is
      // selected. Other keys leave the counters as they are.
      uint8_t next = CycleColour(static_cast<uint16_t>(choice.endingKey), background, foreground);
      char typed = UpperChar(static_cast<char>(choice.endingKey));
      bool colourKey = typed == 'F' || typed == 'B';
      if (colourKey && ed.colourItem(key)) ed.store(key, next, menu);
      if (key == ed.discardKey) break;
      // Enter is required here, so F or B pressed on the SAVE item does not store anything.
      if (key == ed.saveKey && choice.endingKey == ending::kEnter) {
        std::vector<uint8_t> attrs = ed.savedAttrs();
        // One unreadable attribute refuses the whole save; the loop goes on with the edits kept,
        // so the user can correct the colour and try again.
        if (!std::all_of(attrs.begin(), attrs.end(), ReadableAttr)) {
          Alarm(s);
          continue;
        }
        ed.save();
        savedColours = true;
        break;
      }
      // An empty callback means the editor has no such item; calling an empty std::function would
      // throw.
      if (!colourKey && choice.endingKey == ending::kEnter && ed.chosen) ed.chosen(key);
    }
    // Runs after SAVE as well as after DISCARD, while the menu still exists.
    if (ed.dispose) ed.dispose();
  }
  // The contents come back first, then the window limits and the text attribute that the caller
  // was using.
  screen.RestoreAll(saved);
  screen.SetWindow(window);
  screen.SetTextAttr(attr);
  return savedColours;
}

// --- Alt-F1 ---

void DrawFileWindowSample(Session& s, Side side, uint8_t frame, uint8_t body, uint8_t cursor, uint8_t tag,
                          uint8_t tagChar, uint8_t placeHolder) {
  Screen& screen = s.platform.screen;
  Rect f = WindowFrame(s, side);
  DrawFrameOn(screen, f, kMixedFrame, frame);
  screen.FastWrite("C:\\PATHNAME\\*.*", 3, side == Side::Left ? 4 : 44, frame);
  DirWindow& w = s.Window(side);
  // The active window's cursor is kept in s.win, the other window's in its own rememberedCursor.
  int cursorIndex = side == s.win.active ? s.win.cursor : w.rememberedCursor;
  // Rows are numbered from 1, so the index is clamped to 1..Count; an empty list takes the other
  // branch, because clamp needs a lower bound no greater than the upper one.
  std::string text = w.Count() == 0 ? std::string(kNoFilesRow)
                                    : FormatEntryRow(s, w.list, std::clamp(cursorIndex, 1, w.Count()));
  // The row text from window column 2, as the window shows it; column 1 is the tag column.
  text = text.substr(0, static_cast<size_t>(f.x2 - f.x1 - 2));
  // The sample uses at most 15 rows; in a shorter window the special rows below are left out as
  // far as they do not fit.
  int rows = std::min(15, s.rowsPerWindow);
  // Each write also blanks the tag column in the body colour, so tag characters have to be put in
  // after the rows.
  auto write = [&](int row, const std::string& t, uint8_t a) {
    screen.FastWrite(" ", f.y1 + row, f.x1 + 1, body);
    screen.FastWrite(t, f.y1 + row, f.x1 + 2, a);
  };
  // All rows are first filled as body text, then row 1 is drawn over as the cursor and row 8 as
  // the place holder.
  for (int row = 1; row <= rows; ++row) write(row, text, body);
  write(1, text, cursor);
  // front() and back() need a non-empty string. The block characters replace the first and last
  // letters, so the row keeps its width.
  if (rows >= 8 && !text.empty()) {
    std::string held = text;
    held.front() = static_cast<char>(kBlock);
    held.back() = static_cast<char>(kBlock);
    write(8, held, placeHolder);
  }
  // Rows 10 to 12 show the tag; with 11 rows only 10 and 11 do, and with fewer than 10 the loop
  // does not run.
  for (int row = 10; row <= std::min(12, rows); ++row) screen.Put(f.y1 + row, f.x1 + 1, {tagChar, tag});
}

// --- Alt-F2 ---

// The archive editor's layout moves up one row on a screen of 24 lines.
int ArchiveLayoutShift(const Session& s) {
  // Both sample windows, the menu and the blanking line subtract this same value, so they keep
  // their places relative to one another.
  return s.platform.screen.Rows() < 25 ? 1 : 0;
}

}  // namespace

// Foreground runs through 0..15 and background through 0..7, each wrapping to 0, so the result
// stays at or below 7Fh. From background 7 and foreground 0, B gives 00h and F gives 71h. A key
// other than F or B returns the present pair unchanged.
uint8_t CycleColour(uint16_t key, int& background, int& foreground) {
  char c = UpperChar(static_cast<char>(key & 0xFF));
  if (c == 'F') foreground = (foreground + 1) % 16;
  if (c == 'B') background = (background + 1) % 8;
  return static_cast<uint8_t>(foreground + 16 * background);
}

void ShowColourHelp(Session& s, int column) {
  Screen& screen = s.platform.screen;
  // The four lines take rows 20 to 23 on a 25-line screen and 45 to 48 on one of 50 lines; the
  // lower bound keeps them at 20 on 24 lines.
  int row = std::max(screen.Rows() - 5, 20);
  screen.FastWrite("Select a menu area item to change and: ", row, column, kPlain);
  screen.FastWrite("Use \"F\" to cycle through FOREground colors", row + 1, column + 2, kPlain);
  screen.FastWrite("Use \"B\" to cycle through BACKground colors", row + 2, column + 2, kPlain);
  screen.FastWrite("Go to CONFIG menu and SAVE to disk to semipermanently configure", row + 3, column, kPlain);
}

// The last character of the cycle leads back to the first, and so does one that is not in the
// cycle. The iterator is advanced only after it is known not to be the end.
uint8_t NextTagChar(uint8_t ch) {
  auto at = std::find(kTagCharCycle.begin(), kTagCharCycle.end(), ch);
  if (at == kTagCharCycle.end() || ++at == kTagCharCycle.end()) return kTagCharCycle.front();
  return *at;
}

// The intensity bit is left out of the comparison, so a bright colour on its own dark shade is
// refused too: 19h has 1 in both parts, while 17h compares 7 with 1 and passes.
bool ReadableAttr(uint8_t attr) {
  return (attr & 0x07) != ((attr >> 4) & 0x07);
}

void EditWindowColours(Session& s) {
  DirWindow& w = s.Current();
  Side side = w.side();
  bool left = side == Side::Left;
  uint8_t frame = s.Colour(w.FrameColour());
  uint8_t body = s.Colour(w.TextColour());
  uint8_t cursor = s.Colour(w.CursorColour());
  uint8_t placeHolder = s.Colour(w.InactiveColour());
  uint8_t tag = s.Colour(colour::kTagChar);
  uint8_t tagChar = s.config.Get(cfg::kTagChar);
  // The counters start at the body colour, so the first F or B moves on from there.
  int background = (body >> 4) & 0x07;
  int foreground = body & 0x0F;

  // The order matters: colourItem tests a range from the first colour item to the last, so a new
  // colour item belongs before kSave.
  enum { kFrame, kBody, kCursor, kTag, kTagChar, kPlaceHolder, kSave, kDiscard };
  EditorLayout ed;
  // The menu goes on the half of the screen opposite the window being edited, leaving the sample
  // in view.
  ed.col = left ? 43 : 3;
  ed.row = 5;
  ed.header = " Title Color ";
  ed.items = {{"fRame Color", 1, 2, kFrame},
                {"bOdy Color", 2, 2, kBody},
                {"Cursor Color", 3, 1, kCursor},
                {"Tag Color", 4, 1, kTag},
                {"tAg Character", 5, 2, kTagChar},
                {"Place Holder    ", 6, 1, kPlaceHolder},
                {"Quit & SAVE Colors", 7, 1, kSave},
                {"DISCARD Changes & Quit", 8, 1, kDiscard}};
  ed.saveKey = kSave;
  ed.discardKey = kDiscard;
  ed.helpColumn = 3;
  ed.drawSample = [&](Menu&) {
    DrawFileWindowSample(s, side, frame, body, cursor, tag, tagChar, placeHolder);
  };
  ed.colourItem = [](int key) { return key >= kFrame && key <= kPlaceHolder; };
  ed.store = [&](int key, uint8_t attr, Menu&) {
    switch (key) {
      case kFrame:
        frame = attr;
        break;
      case kBody:
        body = attr;
        break;
      case kCursor:
        cursor = attr;
        break;
      case kTag:
        tag = attr;
        break;
      case kTagChar:
        // Both F and B step the character forward; the colour passed in is not used.
        tagChar = NextTagChar(tagChar);
        break;
      case kPlaceHolder:
        placeHolder = attr;
        break;
    }
  };
  // The tag colour is checked only for the left window, matching save, which stores it only then.
  ed.savedAttrs = [&] {
    std::vector<uint8_t> a{frame, body, cursor, placeHolder};
    if (left) a.push_back(tag);
    return a;
  };
  ed.save = [&] {
    s.config.SetColour(w.TextColour(), body);
    s.config.SetColour(w.FrameColour(), frame);
    s.config.SetColour(w.CursorColour(), cursor);
    s.config.SetColour(w.InactiveColour(), placeHolder);
    // Editing the left window also sets the shared entries: the current text colour, the tag
    // colour and the tag character.
    if (left) {
      s.config.SetColour(colour::kCurrentText, body);
      s.config.SetColour(colour::kTagChar, tag);
      s.config.Set(cfg::kTagChar, tagChar);
    }
  };
  // After DISCARD the live window keeps its old attributes, and the locals are simply dropped.
  if (!RunEditor(s, ed, background, foreground)) return;
  // The window's own frame in its new colours; the loop redraws its rows and title.
  if (w.frame) {
    w.frame->SetTextAttr(body);
    w.frame->SetHeaderAttr(frame);
    w.frame->SetFrameAttr(frame);
  }
}

void EditArchiveColours(Session& s) {
  Screen& screen = s.platform.screen;
  const int up = ArchiveLayoutShift(s);
  uint8_t aText = s.Colour(colour::kArchiveText);
  uint8_t aFrame = s.Colour(colour::kArchiveFrame);
  uint8_t bText = s.Colour(colour::kArchiveTotalsText);
  uint8_t bFrame = s.Colour(colour::kArchiveTotalsFrame);
  uint8_t cursor = s.Colour(colour::kArchiveCursor);
  uint8_t tag = s.Colour(colour::kMemberTagChar);
  uint8_t tagChar = s.config.Get(cfg::kMemberTagChar);
  int background = (aText >> 4) & 0x07;
  int foreground = aText & 0x0F;
  // Tells which sample window the frame and body items act on: false for the upper one, true for
  // the lower one. Change Window flips it.
  bool editingB = false;

  FramedWindow a(screen, FrameLayout{{4, 3 - up, 76, 10 - up}, kMixedFrame, aText, aFrame, aFrame,
                                     " Compressed File Viewer "});
  FramedWindow b(screen, FrameLayout{{25, 11 - up, 55, 15 - up}, kMixedFrame, bText, bFrame, bFrame, ""});

  enum { kFrame, kBody, kCursor, kTag, kTagChar, kChange, kSave, kDiscard };
  EditorLayout ed;
  ed.col = 28;
  ed.row = 16 - up;
  ed.header = " Window Colors ";
  ed.items = {{"fRame Color", 1, 2, kFrame},
                {"bOdy Color", 2, 2, kBody},
                {"Cursor Color", 3, 1, kCursor},
                {"Tag Color", 4, 1, kTag},
                {"tAg Character", 5, 2, kTagChar},
                {"Change Window", 6, 2, kChange},
                {"Quit & SAVE Colors", 7, 1, kSave},
                {"DISCARD Changes & Quit", 8, 1, kDiscard}};
  ed.saveKey = kSave;
  ed.discardKey = kDiscard;
  bool opened = false;
  ed.drawSample = [&](Menu&) {
    if (!opened) {
      // Under the menu's first drawing: the windows are part of what the menu covers.
      a.Open();
      b.Open();
      opened = true;
    }
    if (!editingB) {
      // Row and column count from 1 inside window a, hence the two subtractions.
      auto at = [&](std::string_view text, int row, int col, uint8_t attr) {
        screen.FastWrite(text, a.Inside().y1 + row - 1, a.Inside().x1 + col - 1, attr);
      };
      at(PadRight(" FILENAME EXT  - Compressed file information", 70), 2, 1, cursor);
      for (int row : {4, 5}) {
        at("FILENAME EXT Line ", row, 3, aText);
        screen.Put(a.Inside().y1 + row - 1, a.Inside().x1, {tagChar, tag});
      }
      at("(Select a menu area item to change)", 4, 21, aText);
      at("(Use \"F\" to change FOREground, \"B\" for BACKground)", 5, 21, aText);
      at(" Use the CONFIG menu SAVE to disk to permanently configure", 6, 1, aText);
      // These 24 blanks are as long as the sample text of the lower window and wipe it once the
      // upper window is being edited again.
      screen.FastWrite(std::string(24, ' '), 13 - up, 28, bText);
    } else {
      screen.FastWrite(" FILENAME EXT text line ", b.Inside().y1 + 1, b.Inside().x1 + 1, bText);
    }
  };
  ed.chosen = [&](int key) {
    if (key == kChange) editingB = !editingB;
  };
  ed.colourItem = [&](int key) {
    // The lower window has only a frame and a body; the cursor and tag items belong to the upper
    // one and are refused here.
    if (editingB) return key == kFrame || key == kBody;
    return key >= kFrame && key <= kTagChar;
  };
  ed.store = [&](int key, uint8_t attr, Menu&) {
    // The references are chosen anew at each call, so one switch serves both windows and updates
    // the matching local and window together.
    FramedWindow& win = editingB ? b : a;
    uint8_t& text = editingB ? bText : aText;
    uint8_t& frame = editingB ? bFrame : aFrame;
    switch (key) {
      case kFrame:
        frame = attr;
        win.SetHeaderAttr(attr);
        win.SetFrameAttr(attr);
        break;
      case kBody:
        text = attr;
        win.SetTextAttr(attr);
        // Clearing also removes the sample text, which drawSample writes again on the next pass.
        win.Clear();
        break;
      case kCursor:
        cursor = attr;
        break;
      case kTag:
        tag = attr;
        break;
      case kTagChar:
        tagChar = NextTagChar(tagChar);
        break;
    }
  };
  // Both windows are checked whichever one is being edited, because save stores the colours of
  // both.
  ed.savedAttrs = [&] { return std::vector<uint8_t>{aText, aFrame, bText, bFrame, cursor, tag}; };
  // The windows are closed in the reverse of the order in which drawSample opened them.
  ed.dispose = [&] {
    b.Close();
    a.Close();
  };
  ed.save = [&] {
    s.config.SetColour(colour::kArchiveText, aText);
    s.config.SetColour(colour::kArchiveFrame, aFrame);
    s.config.SetColour(colour::kArchiveTotalsText, bText);
    s.config.SetColour(colour::kArchiveTotalsFrame, bFrame);
    s.config.SetColour(colour::kArchiveCursor, cursor);
    s.config.SetColour(colour::kMemberTagChar, tag);
    s.config.Set(cfg::kMemberTagChar, tagChar);
  };
  RunEditor(s, ed, background, foreground);
}

void EditMenuColours(Session& s) {
  // The counters begin at black on light grey whatever the menu colours are: the first F gives 1 +
  // 16 * 7 = 71h.
  int background = 7;
  int foreground = 0;
  MenuColourSet colours = MenuColoursInForce(s);

  // The first five values are also the indexes into the colour set used by store, so they must
  // keep the order of that set.
  enum { kFrame, kTitle, kBody, kCursor, kSelect, kSave, kDiscard };
  EditorLayout ed;
  ed.col = 28;
  ed.row = 5;
  ed.header = " Title Color ";
  ed.items = {{"fRame Color", 1, 2, kFrame},          {"Title Color", 2, 1, kTitle},
                {"Body Color", 3, 1, kBody},            {"Cursor Color", 4, 1, kCursor},
                {"Select Color    ", 5, 1, kSelect},    {"Quit & SAVE Colors", 6, 1, kSave},
                {"DISCARD Changes & Quit", 7, 1, kDiscard}};
  ed.saveKey = kSave;
  ed.discardKey = kDiscard;
  ed.helpColumn = 5;
  // The menu itself is the sample.
  ed.drawSample = [](Menu&) {};
  ed.colourItem = [](int key) { return key >= kFrame && key <= kSelect; };
  ed.store = [&](int key, uint8_t attr, Menu& menu) {
    colours[static_cast<size_t>(key)] = attr;
    menu.SetColours(colours);
  };
  // Only the five colours that can be edited are checked; save writes all eight, the last three
  // just as they were read.
  ed.savedAttrs = [&] { return std::vector<uint8_t>(colours.begin(), colours.begin() + 5); };
  ed.save = [&] {
    for (int i = 0; i < 8; ++i) s.config.SetMenuColour(i, colours[static_cast<size_t>(i)]);
  };
  RunEditor(s, ed, background, foreground);
}

void EditDialogColours(Session& s) {
  Screen& screen = s.platform.screen;
  uint8_t body = s.Colour(colour::kDialogText);
  uint8_t frame = s.Colour(colour::kDialogFrame);
  uint8_t title = s.Colour(colour::kDialogTitle);
  uint8_t prompt = s.Colour(colour::kPrompt);
  uint8_t entry = s.Colour(colour::kEntryField);
  int background = (body >> 4) & 0x07;
  int foreground = body & 0x0F;
  // Built here but opened by the first drawSample call, after RunEditor has saved and cleared the
  // screen.
  FramedWindow sample(screen, DialogFrame(s, {16, 2, 64, 9}, " Change Window Colors "));

  enum { kFrame, kTitle, kBody, kPrompt, kEntry, kSave, kDiscard };
  EditorLayout ed;
  ed.col = 28;
  ed.row = 11;
  ed.header = " Window Colors ";
  ed.items = {{"Frame Color", 1, 1, kFrame},         {"tItle Color", 2, 2, kTitle},
                {"bOdy Color", 3, 2, kBody},           {"Prompt Color", 4, 1, kPrompt},
                {"Entry Color    ", 5, 1, kEntry},     {"Quit & SAVE Colors", 6, 1, kSave},
                {"DISCARD Changes & Quit", 7, 1, kDiscard}};
  ed.saveKey = kSave;
  ed.discardKey = kDiscard;
  ed.helpColumn = 8;
  bool opened = false;
  ed.drawSample = [&](Menu&) {
    if (!opened) {
      sample.Open();
      opened = true;
    }
    Rect in = sample.Inside();
    screen.FastWrite("Window text ", in.y1 + 1, in.x1 + 1, body);
    screen.FastWrite("Prompt Text: ", in.y1 + 3, in.x1 + 1, prompt);
    // The entry text starts right after the 13 characters of the prompt: column offset 1 + 13 =
    // 14.
    screen.FastWrite("Entry field text  ", in.y1 + 3, in.x1 + 14, entry);
  };
  ed.colourItem = [](int key) { return key >= kFrame && key <= kEntry; };
  // Frame, title and body are also passed to the sample window; the prompt and entry colours need
  // only the local, as drawSample reads it on the next pass.
  ed.store = [&](int key, uint8_t attr, Menu&) {
    switch (key) {
      case kFrame:
        frame = attr;
        sample.SetFrameAttr(attr);
        break;
      case kTitle:
        title = attr;
        sample.SetHeaderAttr(attr);
        break;
      case kBody:
        body = attr;
        sample.SetTextAttr(attr);
        sample.Clear();
        break;
      case kPrompt:
        prompt = attr;
        break;
      case kEntry:
        entry = attr;
        break;
    }
  };
  ed.savedAttrs = [&] { return std::vector<uint8_t>{body, frame, title, prompt, entry}; };
  ed.dispose = [&] { sample.Close(); };
  ed.save = [&] {
    s.config.SetColour(colour::kDialogText, body);
    s.config.SetColour(colour::kDialogFrame, frame);
    s.config.SetColour(colour::kDialogTitle, title);
    s.config.SetColour(colour::kPrompt, prompt);
    s.config.SetColour(colour::kEntryField, entry);
  };
  RunEditor(s, ed, background, foreground);
}

}  // namespace pl
