// The directory chooser (F5): the drive's tree in a framed window beside the current file window, a
// directory to pick for one or both windows, and directories made, renamed and removed on the spot.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/colours.h"
#include "core/messages.h"
#include "filetools/directory_tree.h"
#include "platform/dos/dos_names.h"
#include "platform/text.h"
#include "platform/ui/frames.h"
#include "windows/entry_dialog.h"

namespace pl {
namespace {

// Shows a drive's directories as a tree in a framed window and turns the keys pressed there into a
// path for the caller. ChooseDirectory builds a Chooser, whose Run loads the tree, opens the
// window and passes control between Browse and EmptyDrive until one of them ends it. The node
// table and the last position live in the session, while the Chooser keeps its own position lists
// over that table. A change on disk goes through DOS first, then into the table, and RebuildOrder
// must follow before anything is drawn. Positions and nodes are different numbers, both counted
// from 1.
constexpr const char* kNoSubdirectories = " No subdirectories on this drive ";
constexpr const char* kEmptyDriveKeys = " ESC to quit or INS to add a directory";
constexpr const char* kRootHint = " Ctrl-Home => ROOT ";
constexpr const char* kDirsText = " Dirs ";
constexpr int kHelpTopic = 25;
// DrawSearch relies on this limit: eight characters padded to nine, plus a leading blank, cover
// the ten frame characters it puts back when the search is empty.
constexpr size_t kSearchLength = 8;
constexpr size_t kMaxDosPath = 79;
constexpr uint8_t kFrameLine = 0xCD;

// The hyphen is left out although DOS allows it in names, because Browse takes "-" as a step up
// before it looks for search characters.
bool IsTreeSearchChar(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'().^_{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsFloppy(char letter) {
  return letter == 'A' || letter == 'B';
}

// A name typed for a new or renamed directory, in the form DOS lists it; nothing for anything that
// is not one plain DOS name.
std::optional<std::string> DirectoryName(const std::string& typed) {
  if (!IsValidDosName(typed)) return std::nullopt;
  return DosFormOfName(typed);
}

class Chooser {
 public:
  Chooser(Session& s, char drive)
      : s_(s),
        screen_(s.platform.screen),
        state_(s.tree),
        tree_(s.tree.table),
        drive_(drive),
        rows_(s.rowsPerWindow + 5) {}

  std::string Run(const std::string& windowPath);

 private:
  struct Outcome {
    bool ended = false;  // false: the last directory went, the empty-drive screen follows
    std::string result;
  };

  int Count() const { return static_cast<int>(order_.size()); }
  // Needs a position from 1 to Count(); nothing is checked here, so callers clamp or loop within
  // those bounds.
  int NodeAt(int position) const { return order_[static_cast<size_t>(position - 1)]; }
  int DepthAt(int position) const { return depth_[static_cast<size_t>(position - 1)]; }
  std::string PathOf(int node) const { return std::string(1, drive_) + ":" + tree_.TreePath(node); }
  int Width() const { return window_->Inside().Width(); }

  void OpenWindow();
  void RebuildOrder();
  void StartPosition(const std::string& windowPath);
  int PositionOfDirectory(const std::string& windowPath) const;

  void DrawFrameTexts();
  void DrawSearch();
  void DrawPage();
  void DrawRow(int row, int position);
  void DrawName(int position, uint8_t attr);
  void ShowPageOf(int position);
  void MoveTo(int position);

  bool EmptyDrive();
  Outcome Browse();
  bool ClickedToEnter();
  void PreviousNode();
  void NextNode();
  void Search(uint8_t ch);
  void NewDirectory();
  void RenameDirectory();
  bool RemoveDirectory();
  void Help();
  void MarkChanged() { changed_ = changed_ || !IsFloppy(drive_); }

  Session& s_;
  Screen& screen_;
  TreeState& state_;
  DirectoryTree& tree_;
  char drive_;
  // Must equal the rows inside the frame OpenWindow builds: from row 3 to rowsPerWindow + 9 is
  // rowsPerWindow + 7 rows, less two for the border, which gives rowsPerWindow + 5.
  int rows_;
  std::unique_ptr<FramedWindow> window_;
  std::vector<uint16_t> order_;       // tree-order position - 1 -> node
  std::vector<uint16_t> depth_;       // by position
  std::vector<uint16_t> positionOf_;  // node -> tree-order position
  int position_ = 1;
  int top_ = 1;
  // Switched by Tab: while true, the step keys stop only at directories of the cursor's own depth.
  bool levelMode_ = false;
  bool changed_ = false;
  std::string search_;
};

std::string Chooser::Run(const std::string& windowPath) {
  // The table in the session is reused only if both marks name this drive. The rescan mark is then
  // cleared, so it spares one load and no more.
  if (state_.rescanned != drive_ || state_.tableDrive != drive_) LoadDriveTree(s_, drive_);
  state_.rescanned = '\0';
  screen_.SetCursor(CursorShape::Hidden);
  OpenWindow();
  RebuildOrder();
  DrawFrameTexts();
  std::string result;
  for (;;) {
    // Esc on an empty drive leaves the result empty, just as a cancel in Browse does. When Browse
    // ends because the last directory was removed, the loop comes back here and finds the tree
    // empty.
    if (tree_.Empty() && !EmptyDrive()) break;
    StartPosition(windowPath);
    Outcome o = Browse();
    if (o.ended) {
      result = o.result;
      break;
    }
  }
  if (changed_) WriteTreeLog(s_, drive_);
  state_.lastDrive = drive_;
  // An empty tree has no cursor position worth keeping, so 1 is stored, the lowest value
  // StartPosition accepts.
  state_.lastPosition = Count() > 0 ? position_ : 1;
  window_->Close();
  return result;
}

void Chooser::OpenWindow() {
  bool left = s_.win.active == Side::Left;
  Rect frame{left ? 1 : 33, 3, left ? 47 : 79, s_.rowsPerWindow + 9};
  window_ = std::make_unique<FramedWindow>(
      screen_, FrameLayout{frame, kMixedFrame, s_.Colour(colour::kTreeText), s_.Colour(colour::kTreeFrame),
                           s_.Colour(colour::kTreeFrame), ""});
  window_->Open();
}

void Chooser::RebuildOrder() {
  order_ = tree_.TreeOrder();
  depth_.assign(order_.size(), 0);
  // One element more than there are nodes, so that a node number is its own index; element 0
  // belongs to no node.
  positionOf_.assign(static_cast<size_t>(tree_.Count()) + 1, 0);
  for (size_t p = 0; p < order_.size(); ++p) {
    int node = order_[p];
    int parent = tree_.Node(node).parent;
    // A parent comes before its subdirectories in tree order.
    depth_[p] = static_cast<uint16_t>(parent == 0 ? 1 : depth_[positionOf_[parent] - 1] + 1);
    positionOf_[node] = static_cast<uint16_t>(p + 1);
  }
}

int Chooser::PositionOfDirectory(const std::string& windowPath) const {
  // The window's own directory, found name by name from the root.
  std::string dir = DirectoryPart(windowPath);
  // A path on another drive, or one too short to hold "C:\", gives 0, which StartPosition turns
  // into the first position.
  if (dir.size() < 3 || dir[1] != ':' || UpperChar(dir[0]) != drive_) return 0;
  std::vector<std::string> parts = SplitAt(dir.substr(2), "\\");
  if (parts.empty()) return 0;
  int node = 0;
  for (const std::string& part : parts) {
    // The first name is sought among the root's directories, which begin at node 1 and go on
    // through nextSibling; each later name is sought among the children of the node found before
    // it.
    int c = node == 0 ? (tree_.Count() > 0 ? 1 : 0) : tree_.Node(node).firstChild;
    while (c != 0 && tree_.Node(c).name != UpperCase(part)) c = tree_.Node(c).nextSibling;
    if (c == 0) {
      node = 0;
      break;
    }
    node = c;
  }
  if (node != 0) return positionOf_[node];
  // Else the first directory of that name.
  std::string last = UpperCase(parts.back());
  for (int p = 1; p <= Count(); ++p)
    if (tree_.Node(NodeAt(p)).name == last) return p;
  return 0;
}

void Chooser::StartPosition(const std::string& windowPath) {
  int p = 0;
  // The remembered position wins over the window's own directory when the chooser was last used on
  // this drive. It is clamped because the tree may have fewer directories now.
  if (state_.lastDrive == drive_) {
    p = std::clamp(state_.lastPosition, 1, std::max(1, Count()));
  } else {
    p = PositionOfDirectory(windowPath);
  }
  if (p < 1 || p > Count()) p = 1;
  position_ = p;
  // Pages start at fixed positions. With 20 rows, position 45 gives 44 / 20 * 20 + 1 = 41, so the
  // page shows 41 to 60 with the cursor in its fifth row.
  top_ = (p - 1) / rows_ * rows_ + 1;
  DrawPage();
}

void Chooser::DrawFrameTexts() {
  window_->DrawFrame();
  uint8_t attr = s_.Colour(colour::kTreeFrame);
  window_->WriteOnFrame(true, 2, std::string("\xB8") + drive_ + ":\\", attr);
  std::string count = " " + std::to_string(tree_.Count()) + kDirsText;
  // A count of five digits would reach the corner: it moves left instead.
  int width = window_->Layout().frame.Width();
  // In the 47-column frame a four-digit count makes 11 characters and 47 - 11 = 36 still holds; a
  // five-digit count makes 12 and starts at 35.
  window_->WriteOnFrame(true, std::min(36, width - static_cast<int>(count.size())), count, attr);
  window_->WriteOnFrame(false, 16, kRootHint, attr);
  DrawSearch();
}

void Chooser::DrawSearch() {
  if (search_.empty()) {
    window_->WriteOnFrame(false, 3, std::string(10, static_cast<char>(kFrameLine)),
                          s_.Colour(colour::kTreeFrame));
  } else {
    std::string text = search_;
    text.resize(9, ' ');
    window_->WriteOnFrame(false, 3, " " + text, s_.Colour(colour::kDialogText));
  }
}

void Chooser::DrawRow(int row, int position) {
  uint8_t text = s_.Colour(colour::kTreeText);
  // The whole row is blanked before the marks and the name go on, so nothing of a longer earlier
  // row stays behind.
  screen_.FastWriteWindow(std::string(static_cast<size_t>(Width()), ' '), row, 1, text);
  int node = NodeAt(position);
  screen_.FastWriteWindow(tree_.BranchMarks(node), row, 1, text);
  DrawName(position, position == position_ ? s_.Colour(colour::kTreeCursor) : s_.Colour(colour::kDialogText));
}

void Chooser::DrawName(int position, uint8_t attr) {
  // A position outside the page is skipped, so callers need not test whether the row is on screen.
  if (position < top_ || position >= top_ + rows_ || position > Count()) return;
  // Each level takes five columns: depth 1 starts in column 6, depth 2 in column 11. The branch
  // marks are written from column 1.
  int col = 5 * DepthAt(position) + 1;
  // Names deeper than the window is wide are cut at its edge.
  if (col <= Width())
    screen_.FastWriteWindow(tree_.Node(NodeAt(position)).name, position - top_ + 1, col, attr);
}

void Chooser::DrawPage() {
  window_->Activate();
  window_->Clear();
  for (int row = 1, p = top_; row <= rows_ && p <= Count(); ++row, ++p) DrawRow(row, p);
}

void Chooser::ShowPageOf(int position) {
  // The upper bound is held at 1 or more, since std::clamp needs a range that is not reversed even
  // when the list is empty.
  position_ = std::clamp(position, 1, std::max(1, Count()));
  top_ = (position_ - 1) / rows_ * rows_ + 1;
  DrawPage();
}

// The cursor to a position; the page scrolls when it leaves the rows shown.
void Chooser::MoveTo(int position) {
  position_ = position;
  if (position_ < top_) {
    top_ = position_;
    DrawPage();
  } else if (position_ >= top_ + rows_) {
    // Scrolls just far enough to make the position the last row: with 20 rows and top 1, moving to
    // 21 gives top 2. ShowPageOf would jump to a whole new page instead.
    top_ = position_ - rows_ + 1;
    DrawPage();
  }
}

void Chooser::PreviousNode() {
  // Only the depth is compared, so the step may land under another parent. With no such directory
  // further up, the cursor stays where it is and does not wrap.
  if (levelMode_) {
    for (int p = position_ - 1; p >= 1; --p) {
      if (DepthAt(p) == DepthAt(position_)) {
        MoveTo(p);
        return;
      }
    }
    return;
  }
  if (position_ > 1) {
    MoveTo(position_ - 1);
    return;
  }
  // From the first node to the last row of the first page.
  position_ = std::min(rows_, Count());
  if (top_ != 1) {
    top_ = 1;
    DrawPage();
  }
}

void Chooser::NextNode() {
  if (levelMode_) {
    for (int p = position_ + 1; p <= Count(); ++p) {
      if (DepthAt(p) == DepthAt(position_)) {
        MoveTo(p);
        return;
      }
    }
    return;
  }
  if (position_ < Count()) {
    MoveTo(position_ + 1);
    return;
  }
  // From the last node back to the first of its page.
  position_ = top_;
}

void Chooser::Search(uint8_t ch) {
  if (search_.size() >= kSearchLength) return;
  // The character is added first and taken off again if no directory name begins with the longer
  // text. With WINDOWS and WORK listed, "W" stops at whichever comes first, "WO" goes to WORK, and
  // a following "X" is refused.
  search_ += UpperChar(static_cast<char>(ch));
  for (int p = 1; p <= Count(); ++p) {
    if (tree_.Node(NodeAt(p)).name.rfind(search_, 0) == 0) {
      if (p != position_) ShowPageOf(p);
      DrawSearch();
      return;
    }
  }
  search_.pop_back();
  if (s_.config.Get(cfg::kBeeps)) Beep(s_);
}

void Chooser::NewDirectory() {
  EntryResult answer = EntryDialog(s_, kEntryNewDirectory);
  window_->Activate();
  if (!answer.confirmed) return;
  std::string typed = answer.text;
  int parent = NodeAt(position_);
  // A leading backslash puts the directory in the root, which is node 0 as a parent: "\DOS"
  // becomes the name DOS with parent 0. Otherwise the directory goes below the cursor.
  if (!typed.empty() && typed[0] == '\\') {
    typed.erase(0, 1);
    parent = 0;
  }
  std::optional<std::string> name = DirectoryName(typed);
  std::string path = std::string(1, drive_) + ":" + tree_.TreePath(parent) + "\\" + name.value_or("");
  // The order of the tests matters: without a valid name the path ends in a bare backslash, and it
  // must not reach MakeDir.
  if (!name || path.size() > kMaxDosPath || s_.platform.dos.MakeDir(path) != 0) {
    ShowMessage(s_, msg::kCannotCreateDir);
  } else {
    // On a full table the directory is made all the same; it is only not listed.
    tree_.AddNode(parent, *name);
    MarkChanged();
    RebuildOrder();
    DrawFrameTexts();
  }
  window_->Activate();
  ShowPageOf(1);
}

void Chooser::RenameDirectory() {
  EntryResult answer = EntryDialog(s_, kEntryRenameDirectory);
  window_->Activate();
  if (!answer.confirmed) return;
  int node = NodeAt(position_);
  std::optional<std::string> name = DirectoryName(answer.text);
  // The longest path below the node, which grows or shrinks with the name.
  size_t longest = 0;
  // The directories below a node are the unbroken run of deeper positions after it, so the loop
  // ends at the first one that is no deeper.
  for (int p = position_; p <= Count() && (p == position_ || DepthAt(p) > DepthAt(position_)); ++p)
    longest = std::max(longest, PathOf(NodeAt(p)).size());
  // Only this one name changes in the longest path. At 70 characters, going from a 4-character
  // name to 8 gives 74, which fits; at 76 it gives 80 and is refused. Testing the name first keeps
  // name->size() from being used on nothing.
  bool fits = name && longest - tree_.Node(node).name.size() + name->size() <= kMaxDosPath;
  std::string to =
      std::string(1, drive_) + ":" + tree_.TreePath(tree_.Node(node).parent) + "\\" + name.value_or("");
  // DOS renames never replace: a directory of the new name stays as it is, and so does this one.
  if (!fits || s_.platform.dos.Rename(PathOf(node), to) != 0) {
    ShowMessage(s_, msg::kRenameDirError);
    window_->Activate();
    return;
  }
  tree_.RenameNode(node, *name);
  MarkChanged();
  RebuildOrder();
  window_->Activate();
  DrawPage();
}

// False when the last directory went.
bool Chooser::RemoveDirectory() {
  int node = NodeAt(position_);
  // DOS refuses a directory that still holds files or subdirectories. The table is touched only
  // after it agrees, and a refusal returns true because there is still a tree to browse.
  if (s_.platform.dos.RemoveDir(PathOf(node)) != 0) {
    ShowMessage(s_, msg::kCannotRemoveDir);
    window_->Activate();
    return true;
  }
  tree_.RemoveNode(node);
  MarkChanged();
  RebuildOrder();
  DrawFrameTexts();
  // Must come before ShowPageOf: with no directories left there is no row for the cursor, and Run
  // has to switch to the empty-drive screen.
  if (tree_.Empty()) return false;
  ShowPageOf(1);
  return true;
}

void Chooser::Help() {
  if (s_.shell.showHelp) s_.shell.showHelp(s_, kHelpTopic);
  window_->Activate();
}

// The drive has no directory to show: Esc leaves, Ins makes the first one in the root. True when
// there is a tree to show now.
bool Chooser::EmptyDrive() {
  uint8_t attr = s_.Colour(colour::kTreeFrame);
  window_->Activate();
  window_->Clear();
  screen_.FastWriteWindow(kNoSubdirectories, 2, 2, attr);
  screen_.FastWriteWindow(kEmptyDriveKeys, 4, 2, attr);
  for (;;) {
    KeyCode k = s_.platform.keyboard.ReadKey();
    if (k == key::kEsc) return false;
    if (IsHelpKey(k)) {
      Help();
      continue;
    }
    if (ScanOf(k) != ScanOf(key::kIns)) continue;
    EntryResult answer = EntryDialog(s_, kEntryNewDirectory);
    window_->Activate();
    if (!answer.confirmed) continue;
    std::string typed = answer.text;
    if (!typed.empty() && typed[0] == '\\') typed.erase(0, 1);
    std::optional<std::string> name = DirectoryName(typed);
    if (!name || s_.platform.dos.MakeDir(std::string(1, drive_) + ":\\" + *name) != 0) {
      ShowMessage(s_, msg::kCannotCreateDir);
      window_->Activate();
      continue;
    }
    window_->Clear();
    ScanDrive(s_, drive_ - 'A' + 1);
    MarkChanged();
    RebuildOrder();
    window_->Activate();
    DrawFrameTexts();
    if (!tree_.Empty()) return true;
    screen_.FastWriteWindow(kNoSubdirectories, 2, 2, attr);
    screen_.FastWriteWindow(kEmptyDriveKeys, 4, 2, attr);
  }
}

// A left click on a directory puts the cursor there; a second one there, quickly (a double click),
// chooses it as Enter does (true). A click on no directory does nothing; a mouse that reports no
// position leaves the button as Enter.
bool Chooser::ClickedToEnter() {
  const Keyboard& keys = s_.platform.keyboard;
  MousePosition at = keys.LastMousePosition();
  if (at == MousePosition{}) return true;
  Rect inside = window_->Inside();
  int row = at.row - inside.y1 + 1;
  if (at.col < inside.x1 || at.col > inside.x2 || row < 1 || row > rows_) return false;
  int position = top_ + row - 1;
  if (position > Count()) return false;
  if (position == position_ && keys.LastMouseDoubleClick()) return true;
  search_.clear();
  DrawSearch();
  MoveTo(position);
  return false;
}

Chooser::Outcome Chooser::Browse() {
  Keyboard& keys = s_.platform.keyboard;
  for (;;) {
    DrawName(position_, s_.Colour(colour::kTreeCursor));
    KeyCode k = keys.ReadKey();
    DrawName(position_, s_.Colour(colour::kDialogText));
    uint8_t scan = ScanOf(k);
    uint8_t ch = CharOf(k);
    // Keypad 0 and "." with NumLock type their character: they make and remove nothing.
    if ((scan == 0x52 || scan == 0x53) && ch != 0 && ch != 0xE0) scan = 0;
    bool cursorBlock = scan >= 0x47 && scan <= 0x53;
    if (cursorBlock || ch == '+' || ch == '-') {
      search_.clear();
      DrawSearch();
    }
    if (scan == 0x48 || scan == 0x4B || ch == '-') {
      PreviousNode();
    } else if (scan == 0x50 || scan == 0x4D || ch == '+') {
      NextNode();
    } else if (scan == 0x49) {
      ShowPageOf(std::max(1, position_ - rows_));
    } else if (scan == 0x51) {
      ShowPageOf(std::min(Count(), position_ + rows_));
    } else if (scan == 0x47) {
      ShowPageOf(1);
    } else if (scan == 0x4F) {
      ShowPageOf(Count());
    } else if (k == key::kTab) {
      levelMode_ = !levelMode_;
      search_.clear();
      DrawSearch();
    } else if (k == key::kBackspace) {
      if (!search_.empty()) search_.pop_back();
      DrawSearch();
    } else if (k == key::kMouseLeft && !ClickedToEnter()) {
      continue;
    } else if (k == key::kEnter || k == key::kGreyEnter || k == key::kMouseLeft) {
      return {true, PathOf(NodeAt(position_))};
    } else if (k == key::F(2)) {
      return {true, "@" + PathOf(NodeAt(position_))};
    } else if (k == key::kCtrlHome) {
      return {true, std::string(1, drive_) + ":\\"};
    } else if (k == key::kEsc || k == key::F(5) || k == key::kMouseRight) {
      return {true, ""};
    } else if (scan == 0x52) {
      NewDirectory();
    } else if (k == key::F(6)) {
      RenameDirectory();
    } else if (scan == 0x53) {
      if (!RemoveDirectory()) return {false, ""};
    } else if (k == key::kCtrlP) {
      window_->Activate();
      PrintTree(s_, drive_);
      window_->Activate();
      ShowPageOf(1);
    } else if (IsHelpKey(k)) {
      Help();
    } else if (ch != 0 && IsTreeSearchChar(ch) && s_.CurrentCount() > 0) {
      Search(ch);
    }
  }
}

}  // namespace

std::string ChooseDirectory(Session& s, const std::string& windowPath) {
  // Without a drive letter and colon nothing is opened, and the caller gets the same empty answer
  // as after Esc.
  if (windowPath.size() < 2 || windowPath[1] != ':') return {};
  return Chooser(s, UpperChar(windowPath[0])).Run(windowPath);
}

}  // namespace pl
