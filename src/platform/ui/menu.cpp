/*
 * Builds a tree of menu levels and runs it on the screen until an entry is chosen or an ending key
 * is pressed. Submenu, Item and EndSubmenu fill the tree through the stack building_, and must
 * have made a root before Choose is called. While the menu runs, open_ lists the levels on screen
 * from the root to the active one, and key and mouse handling change that list and the highlights.
 * Redraw then puts back the saved screen and draws the open levels anew, so no step has to patch
 * the picture.
 */
#include "platform/ui/menu.h"
#include "platform/text.h"

#include <exception>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace pl {
namespace {

uint8_t Upper(uint8_t c) {
  return static_cast<uint8_t>(UpperChar(static_cast<char>(c)));
}

// Where the hot letter sits in the shown text. A callback text may differ from the registered
// one (" Auto Unarchive ... ON" for the name "A"): then the letter is looked for in the shown text,
// the same case first.
int HotIndex(const std::string& registered, int hot, const std::string& shown) {
  if (hot < 1 || hot > static_cast<int>(registered.size())) return -1;
  uint8_t c = static_cast<uint8_t>(registered[static_cast<size_t>(hot - 1)]);
  // The same position wins when it holds the same letter. For "A" shown as " Auto" position 1
  // holds a blank, so the search goes on and finds index 1.
  if (hot <= static_cast<int>(shown.size()) &&
      Upper(static_cast<uint8_t>(shown[static_cast<size_t>(hot - 1)])) == Upper(c))
    return hot - 1;
  if (size_t i = shown.find(static_cast<char>(c)); i != std::string::npos) return static_cast<int>(i);
  for (size_t i = 0; i < shown.size(); ++i)
    if (Upper(static_cast<uint8_t>(shown[i])) == Upper(c)) return static_cast<int>(i);
  return -1;
}

}  // namespace

Menu::Menu(Screen& screen, Keyboard& keyboard, const UiContext& ui, std::vector<int> extraEndingKeys,
           MenuItemTextFn itemText)
    : screen_(screen),
      keyboard_(keyboard),
      ui_(ui),
      extraEndingKeys_(std::move(extraEndingKeys)),
      itemText_(std::move(itemText)) {}

Menu::~Menu() {
  // As a framed window does: while an exception leaves, the screen stays as it is.
  if (std::uncaught_exceptions() > exceptionsAtBirth_) return;
  Erase();
}

// The first call makes the root. Later ones hang the new level under the entry added last to the
// level being built, so an entry's Item call has to come before its Submenu call.
void Menu::Submenu(int col, int row, int helpRow, MenuOrientation orientation, const FrameChars& frame,
                   const MenuColourSet& colours, std::string header) {
  auto level = std::make_unique<Level>();
  level->col = col;
  level->row = row;
  level->helpRow = helpRow;
  level->orientation = orientation;
  level->frame = frame;
  level->colours = colours;
  level->header = std::move(header);
  // Taken before the move below leaves level empty. The tree owns the level; open_ and building_
  // hold plain pointers into it.
  Level* raw = level.get();
  if (!root_) {
    root_ = std::move(level);
    open_ = {raw};
  } else {
    if (building_.empty() || building_.back()->entries.empty())
      throw std::logic_error("menu: a submenu needs an entry to open under");
    building_.back()->entries.back().sub = std::move(level);
  }
  building_.push_back(raw);
}

void Menu::Item(std::string text, int displayPos, int hotPos, int code, std::string helpLine) {
  if (building_.empty()) throw std::logic_error("menu: an item needs a level");
  Entry e;
  e.text = std::move(text);
  // Positions count from 1, the first row or column inside the frame.
  e.pos = std::max(displayPos, 1);
  e.hot = hotPos;
  e.code = code;
  e.help = std::move(helpLine);
  building_.back()->entries.push_back(std::move(e));
}

void Menu::EndSubmenu() {
  // Items that follow go to the parent level again. A call with no level being built does nothing.
  if (!building_.empty()) building_.pop_back();
}

// Walks the whole tree with its own stack, so closed submenus also go back to their first entry.
void Menu::Reset() {
  if (!root_) return;
  std::vector<Level*> stack{root_.get()};
  while (!stack.empty()) {
    Level* l = stack.back();
    stack.pop_back();
    l->highlighted = 0;
    for (Entry& e : l->entries)
      if (e.sub) stack.push_back(e.sub.get());
  }
  open_ = {root_.get()};
  pulledDown_ = false;
  if (shown_) Redraw();
}

// Asked anew at each use, so a callback text may change between two draws. The frame size and the
// entry cells follow it.
std::string Menu::TextOf(const Entry& e) const {
  return itemText_ ? itemText_(e.code, e.text) : e.text;
}

// Sized to hold the header and the entries. In a vertical level the widest text and the largest
// position count, so gaps between entries are allowed. In a horizontal one an entry at position 10
// with 5 characters reaches inner column 10 + 5 - 1 = 14.
Rect Menu::FrameOf(const Level& level) const {
  int inner = static_cast<int>(level.header.size());
  int height = 1;
  for (const Entry& e : level.entries) {
    int len = static_cast<int>(TextOf(e).size());
    if (level.orientation == MenuOrientation::Vertical) {
      inner = std::max(inner, len);
      height = std::max(height, e.pos);
    } else {
      inner = std::max(inner, e.pos + len - 1);
    }
  }
  inner = std::max(inner, 1);
  // The 1 added each way is the far border: an inner width of 14 puts the right edge at col + 15.
  return {level.col, level.row, level.col + inner + 1, level.row + height + 1};
}

// Drawing and mouse hits both use these cells, so a click reaches just what the bar would cover:
// the full inner width in a vertical level, the text alone in a horizontal one.
void Menu::EntryCells(const Level& level, const Entry& e, int& row, int& col, int& width) const {
  if (level.orientation == MenuOrientation::Vertical) {
    Rect f = FrameOf(level);
    row = level.row + e.pos;
    col = level.col + 1;
    width = f.Width() - 2;
  } else {
    row = level.row + 1;
    col = level.col + e.pos;
    width = static_cast<int>(TextOf(e).size());
  }
}

void Menu::DrawLevel(const Level& level) {
  Rect f = FrameOf(level);
  // Saved before anything is drawn. With a submenu the saved cells may include parts of its
  // parent, which is why Erase restores in reverse order.
  saved_.push_back(screen_.SaveRect(f));
  const MenuColourSet& c = level.colours;
  DrawFrameOn(screen_, f, level.frame, c[menu_colour::kFrame], level.header, c[menu_colour::kHeader]);
  for (int row = f.y1 + 1; row < f.y2; ++row)
    screen_.FillChar(row, f.x1 + 1, f.Width() - 2, ' ', c[menu_colour::kBody]);
  for (size_t i = 0; i < level.entries.size(); ++i) {
    const Entry& e = level.entries[i];
    bool lit = static_cast<int>(i) == level.highlighted;
    std::string text = TextOf(e);
    int row, col, width;
    EntryCells(level, e, row, col, width);
    uint8_t attr = lit ? c[menu_colour::kCursor] : c[menu_colour::kBody];
    screen_.FillChar(row, col, width, ' ', attr);
    screen_.FastWrite(text, row, col, attr);
    // The highlighted entry keeps the bar colour over its hot letter, so the bar reads as one.
    int hot = HotIndex(e.text, e.hot, text);
    if (!lit && hot >= 0) screen_.ChangeAttribute(row, col + hot, 1, c[menu_colour::kSelect]);
  }
  // A help row outside the screen means the level has no help line. The row is saved as a
  // rectangle of its own because it lies apart from the frame.
  if (level.helpRow >= 1 && level.helpRow <= screen_.Rows()) {
    saved_.push_back(screen_.SaveRect({1, level.helpRow, screen_.Cols(), level.helpRow}));
    uint8_t attr = c[menu_colour::kHelp];
    screen_.FillChar(level.helpRow, 1, screen_.Cols(), ' ', attr);
    if (!level.entries.empty()) {
      std::string help = level.entries[static_cast<size_t>(level.highlighted)].help;
      if (static_cast<int>(help.size()) > screen_.Cols()) help.resize(static_cast<size_t>(screen_.Cols()));
      // Centres the line: on 80 columns a help text of 20 characters starts at 1 + 60 / 2 = 31.
      int col = 1 + (screen_.Cols() - static_cast<int>(help.size())) / 2;
      screen_.FastWrite(help, level.helpRow, col, attr);
    }
  }
}

void Menu::Erase() {
  // A cell that no longer holds what the menu drew there was drawn by the caller over the menu
  // (a file window read again while the menu stays open): that is what lies under the menu now.
  for (size_t i = 0; i < saved_.size() && i < drawn_.size(); ++i) {
    // saved_[i] and drawn_[i] describe the same rectangle: what was under it and how it looked
    // with the menu drawn. j counts the cells row by row, in step with the two loops.
    const Rect& r = saved_[i].rect;
    size_t j = 0;
    for (int row = r.y1; row <= r.y2; ++row) {
      for (int col = r.x1; col <= r.x2; ++col, ++j) {
        Cell now = screen_.At(row, col);
        if (j < drawn_[i].cells.size() && now != drawn_[i].cells[j]) saved_[i].cells[j] = now;
      }
    }
  }
  // Last saved, first restored: the first rectangle holds the screen without any level and must
  // have the last word where rectangles overlap.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) screen_.RestoreRect(*it);
  saved_.clear();
  drawn_.clear();
  shown_ = false;
}

void Menu::Draw() {
  Redraw();
}

// Every change redraws all open levels from the saved picture: a level that became narrower
// leaves nothing behind, and what is under the menu is put back exactly on Erase.
void Menu::Redraw() {
  Erase();
  if (!root_) return;
  // Root first, so a submenu lies over its parent.
  for (Level* l : open_) DrawLevel(*l);
  // Taken only after the last level is drawn. An earlier copy would lack the parts a later level
  // covers, and Erase would take those for cells the caller had changed.
  for (const SavedRect& r : saved_) drawn_.push_back(screen_.SaveRect(r.rect));
  shown_ = true;
}

// Speaks for the deepest open level; 0 when it has no entries.
int Menu::HighlightedCode() const {
  if (open_.empty()) return 0;
  const Level& l = *open_.back();
  if (l.entries.empty()) return 0;
  return l.entries[static_cast<size_t>(l.highlighted)].code;
}

std::string Menu::ActiveHeader() const {
  return open_.empty() ? std::string() : open_.back()->header;
}

// Looks through a level's own entries before going into its submenus, so with duplicate codes a
// direct entry wins. Highlights change only along the path found, and a failed branch takes itself
// off path again.
bool Menu::FindPath(Level& level, int code, std::vector<Level*>& path) {
  path.push_back(&level);
  for (size_t i = 0; i < level.entries.size(); ++i) {
    if (level.entries[i].code == code) {
      level.highlighted = static_cast<int>(i);
      return true;
    }
  }
  for (size_t i = 0; i < level.entries.size(); ++i) {
    if (level.entries[i].sub && FindPath(*level.entries[i].sub, code, path)) {
      level.highlighted = static_cast<int>(i);
      return true;
    }
  }
  path.pop_back();
  return false;
}

bool Menu::Highlight(int code) {
  if (!root_) return false;
  std::vector<Level*> path;
  if (!FindPath(*root_, code, path)) return false;
  // Opens just the levels that lead to the entry. If it has a submenu of its own, that one stays
  // closed.
  open_ = std::move(path);
  pulledDown_ = false;
  if (shown_) Redraw();
  return true;
}

void Menu::SetColours(const MenuColourSet& colours) {
  std::vector<Level*> stack;
  if (root_) stack.push_back(root_.get());
  while (!stack.empty()) {
    Level* l = stack.back();
    stack.pop_back();
    // Closed levels are recoloured too, so a submenu opened later matches.
    l->colours = colours;
    for (Entry& e : l->entries)
      if (e.sub) stack.push_back(e.sub.get());
  }
  if (shown_) Redraw();
}

MenuColourSet Menu::Colours() const {
  return root_ ? root_->colours : MenuColourSet{};
}

bool Menu::IsExtraEndingKey(KeyCode key) const {
  // Compared as whole keys: an ending key of 80h and above stands for a key without a character
  // (Alt-X is ADh, PgDn D1h), which a typed character of the same value never is.
  int endKey = EndingKeyOf(key);
  if (endKey >= 0x80 && CharOf(key) != 0) return false;
  return std::find(extraEndingKeys_.begin(), extraEndingKeys_.end(), endKey) != extraEndingKeys_.end();
}

// Returns true when the entry ends the menu, with choice filled in, and false when it opened a
// submenu instead. index must be valid in the deepest open level. A submenu without entries counts
// as none, so its entry can be chosen.
bool Menu::Activate(int index, MenuChoice& choice) {
  Level& l = *open_.back();
  l.highlighted = index;
  Entry& e = l.entries[static_cast<size_t>(index)];
  if (e.sub && !e.sub->entries.empty()) {
    open_.push_back(e.sub.get());
    Redraw();
    return false;
  }
  Redraw();
  choice = {e.code, ending::kEnter};
  return true;
}

void Menu::Move(Level& level, int delta) {
  int n = static_cast<int>(level.entries.size());
  if (n == 0) return;
  // The remainder keeps the sign of a negative number, hence the second + n. With 5 entries, up
  // from 0 gives (-1 % 5 + 5) % 5 = 4.
  level.highlighted = ((level.highlighted + delta) % n + n) % n;
}

bool Menu::Click(MousePosition at, MenuChoice& choice) {
  // Deepest level first, as it lies on top where levels overlap.
  for (int d = static_cast<int>(open_.size()) - 1; d >= 0; --d) {
    const Level& l = *open_[static_cast<size_t>(d)];
    for (size_t i = 0; i < l.entries.size(); ++i) {
      int row, col, width;
      EntryCells(l, l.entries[i], row, col, width);
      if (at.row == row && at.col >= col && at.col < col + width) {
        // Closes the levels opened from this one first, because Activate works on the last open
        // level.
        open_.resize(static_cast<size_t>(d) + 1);
        return Activate(static_cast<int>(i), choice);
      }
    }
    // A click inside an open level that hits no entry stays there (it does not reach what is under).
    if (Rect f = FrameOf(l); at.row >= f.y1 && at.row <= f.y2 && at.col >= f.x1 && at.col <= f.x2)
      return false;
  }
  return false;
}

// Searches the deepest open level alone, by the registered text and not the callback's, without
// regard to case. The first match wins.
bool Menu::HotLetter(uint8_t ch, MenuChoice& choice) {
  const Level& l = *open_.back();
  for (size_t i = 0; i < l.entries.size(); ++i) {
    const Entry& e = l.entries[i];
    if (e.hot < 1 || e.hot > static_cast<int>(e.text.size())) continue;
    if (Upper(static_cast<uint8_t>(e.text[static_cast<size_t>(e.hot - 1)])) == Upper(ch))
      return Activate(static_cast<int>(i), choice);
  }
  return false;
}

MenuChoice Menu::Choose() {
  if (!root_) throw std::logic_error("menu: nothing built");
  // Otherwise the levels left open by Highlight or an earlier call are kept, and the menu starts
  // there.
  if (open_.empty()) open_ = {root_.get()};
  Redraw();
  for (;;) {
    KeyCode key = keyboard_.ReadKey();
    // Tested before the menu's own keys, so an ending key given by the caller takes precedence
    // over them, even over Esc or Enter.
    if (IsExtraEndingKey(key)) return {HighlightedCode(), EndingKeyOf(key)};

    Level& level = *open_.back();
    bool vertical = level.orientation == MenuOrientation::Vertical;
    Level* parent = open_.size() > 1 ? open_[open_.size() - 2] : nullptr;
    bool underHorizontal = parent && parent->orientation == MenuOrientation::Horizontal;
    MenuChoice choice;
    // Cleared for the key now being handled; the horizontal move below is the one place that sets
    // it again.
    bool wasPulled = std::exchange(pulledDown_, false);  // any other key ends it

    if (key == key::kEsc || key == key::kMouseRight) {
      // Esc ends the menu only at the root; deeper down it closes one level.
      if (!parent) return {HighlightedCode(), ending::kEsc};
      open_.pop_back();
      Redraw();
    } else if (CharOf(key) == 0x0D) {
      if (!level.entries.empty() && Activate(level.highlighted, choice)) return choice;
    } else if (IsHelpKey(key) || key == key::kMouseMiddle) {
      if (ui_.HelpOn()) {
        ui_.AskHelp({HelpCaller::Menu, level.header, root_->header, HighlightedCode(), 0});
      }
    } else if (key == key::kMouseLeft) {
      if (Click(keyboard_.LastMousePosition(), choice)) return choice;
    } else if ((key == key::kUp || key == key::kDown) && vertical) {
      Move(level, key == key::kUp ? -1 : 1);
      Redraw();
    } else if (key == key::kDown && !level.entries.empty()) {
      Entry& e = level.entries[static_cast<size_t>(level.highlighted)];
      if (e.sub && !e.sub->entries.empty()) {
        open_.push_back(e.sub.get());
        Redraw();
      }
    } else if ((key == key::kLeft || key == key::kRight) && (!vertical || underHorizontal)) {
      // Moving along a horizontal level while pulled down opens each submenu reached on the way,
      // also after passing entries that have none.
      bool pull = underHorizontal || wasPulled;
      // From a vertical submenu under a horizontal level the move is made in the parent, so Left
      // and Right walk along the bar.
      Level& along = vertical ? *parent : level;
      if (along.entries.empty()) continue;
      // The submenu left behind is closed before the one of the new entry opens in its place.
      if (vertical) open_.pop_back();
      Move(along, key == key::kLeft ? -1 : 1);
      Entry& e = along.entries[static_cast<size_t>(along.highlighted)];
      if (pull && e.sub && !e.sub->entries.empty()) open_.push_back(e.sub.get());
      Redraw();
      // Remembered even when the new entry has no submenu. With submenus under the first and third
      // entry, Right from the first shows nothing open on the second, and Right again opens the
      // third.
      pulledDown_ = pull;
      continue;
    } else if (key == key::kLeft && parent) {
      // Reached in a vertical submenu under another vertical level, where Left closes it and
      // Right, below, opens the next one.
      open_.pop_back();
      Redraw();
    } else if (key == key::kRight && !level.entries.empty()) {
      Entry& e = level.entries[static_cast<size_t>(level.highlighted)];
      if (e.sub && !e.sub->entries.empty()) {
        open_.push_back(e.sub.get());
        Redraw();
      }
    } else if (key == key::kHome || key == key::kEnd) {
      if (!level.entries.empty()) {
        level.highlighted = key == key::kHome ? 0 : static_cast<int>(level.entries.size()) - 1;
        Redraw();
      }
    } else if (CharOf(key) >= 0x20) {
      // A letter that belongs to no entry, or that just opened a submenu, leaves the loop running.
      if (HotLetter(CharOf(key), choice)) return choice;
    }
  }
}

}  // namespace pl
