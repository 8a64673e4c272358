/*
 * Shows help topics, and the list of them, in one framed window until the user leaves. Run owns
 * the window and the history of visited topics, and switches between TopicLoop and IndexLoop,
 * which read keys and report what to do next. Layout turns a topic into wrapped rows whose cells
 * carry link numbers; drawing, link selection and mouse hits then all work from rows_ and links_.
 * A topic has to go through Layout before it is drawn or scrolled, because Layout also resets top_
 * and selected_.
 */
#include "platform/ui/help_viewer.h"
#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace pl {
namespace {

constexpr const char* kTopicHint = " F1 Index  Tab Link  Enter Follow  Bksp Back  Esc Exit ";
constexpr const char* kIndexHint = " Enter Show topic  Esc Back ";
constexpr uint8_t kUpMark = 0x18;
constexpr uint8_t kDownMark = 0x19;

}  // namespace

HelpViewer::HelpViewer(Screen& screen, Keyboard& keyboard, const HelpFile& file, HelpWindowLayout layout)
    : screen_(screen), keyboard_(keyboard), file_(file), layout_(std::move(layout)) {
  // A header that came with the layout goes through the setter as well, so the length limit holds
  // for it too.
  SetIndexHeader(layout_.indexHeader);
}

void HelpViewer::SetIndexHeader(std::string header) {
  if (header.size() > kMaxIndexHeader) header.resize(kMaxIndexHeader);
  layout_.indexHeader = std::move(header);
}

bool HelpViewer::ShowTopic(int n) {
  // Looked up before any window opens, so an unknown number leaves the screen untouched.
  const HelpTopic* t = file_.Find(n);
  if (!t) return false;
  Run(t);
  return true;
}

void HelpViewer::ShowIndex() {
  // A null start makes Run begin in the index, with no topic to go back to.
  Run(nullptr);
}

// Rebuilds rows_ and links_ from scratch, so link numbers and row numbers kept from the topic
// before are no longer valid. The pointer kept in topic_ supplies the title when DrawTopic runs.
void HelpViewer::Layout(const HelpTopic& topic) {
  topic_ = &topic;
  rows_.clear();
  links_.clear();
  top_ = 0;
  selected_ = -1;
  // At least 1: with a width of 0 a forced cut would not advance pos and the wrap loop would never
  // end.
  size_t width = static_cast<size_t>(std::max(InnerWidth(), 1));
  for (const HelpLine& line : topic.lines) {
    // One link number per character of the unwrapped line. It is cut at the same places as the
    // text, so a reference that wraps keeps its number on both rows.
    std::vector<int> ref(line.text.size(), -1);
    int firstLink = static_cast<int>(links_.size());
    for (const HelpRef& r : line.refs) {
      int id = static_cast<int>(links_.size());
      // The link has no row yet (-1); the wrap below fills in the first row that shows a character
      // of it.
      links_.push_back({r.topic, -1});
      // A reference that runs past the end of the line is cut there. Where two overlap, the later
      // one takes the shared characters.
      for (int i = r.start; i < r.start + r.length && i < static_cast<int>(ref.size()); ++i)
        ref[static_cast<size_t>(i)] = id;
    }
    const std::string& t = line.text;
    size_t pos = 0;
    // The test comes last so that an empty line still gives one empty row and keeps its place in
    // the topic.
    do {
      size_t end, next;
      if (t.size() - pos <= width) {
        end = next = t.size();
      } else {
        // The search starts one past the last cell, since a blank there means the word before it
        // just fits. With width 10, "alpha beta gamma" finds the blank at 10: the row is "alpha
        // beta" and the next one starts at 11 with "gamma".
        size_t blank = t.rfind(' ', pos + width);
        // No blank after pos within reach, so the word is longer than the row and is cut at the
        // width. A blank at pos itself is refused too, as it would give an empty row.
        if (blank == std::string::npos || blank <= pos) {
          end = next = pos + width;
        } else {
          end = blank;
          next = blank + 1;
        }
      }
      Row row{t.substr(pos, end - pos),
              std::vector<int>(ref.begin() + static_cast<long>(pos), ref.begin() + static_cast<long>(end))};
      int rowIndex = static_cast<int>(rows_.size());
      for (int id : row.ref)
        if (id >= firstLink && links_[static_cast<size_t>(id)].firstRow < 0)
          links_[static_cast<size_t>(id)].firstRow = rowIndex;
      rows_.push_back(std::move(row));
      pos = next;
    } while (pos < t.size());
  }
  // A reference made only of blanks that the wrap dropped still needs a row to scroll to.
  for (Link& l : links_)
    if (l.firstRow < 0) l.firstRow = 0;
  // Needs the finished rows and links; it selects the first link in view, if there is one.
  SelectVisibleLink();
}

// Keeps the selection while some cell of it is in view; otherwise takes the lowest-numbered link
// in view, or -1 when there is none. Enter therefore does not follow a link that was scrolled out
// of sight.
void HelpViewer::SelectVisibleLink() {
  int bottom = std::min(top_ + InnerHeight(), static_cast<int>(rows_.size()));
  auto visible = [&](int id) {
    for (int r = top_; r < bottom; ++r)
      for (int cell : rows_[static_cast<size_t>(r)].ref)
        if (cell == id) return true;
    return false;
  };
  if (selected_ >= 0 && visible(selected_)) return;
  selected_ = -1;
  for (int id = 0; id < static_cast<int>(links_.size()); ++id) {
    if (visible(id)) {
      selected_ = id;
      return;
    }
  }
}

void HelpViewer::ScrollTo(int top) {
  // The last row stops at the bottom of the window: 40 rows in a view of 15 give a largest top of
  // 25. A topic shorter than the view stays at 0. Callers may pass a row out of range and rely on
  // this clamp.
  int maxTop = std::max(0, static_cast<int>(rows_.size()) - InnerHeight());
  top_ = std::clamp(top, 0, maxTop);
  SelectVisibleLink();
}

void HelpViewer::DrawTopic(FramedWindow& window) {
  const HelpColourSet& c = layout_.colours;
  window.SetHeader(" " + topic_->title + " ");
  window.Clear();
  Rect in = window.Inside();
  for (int i = 0; i < InnerHeight(); ++i) {
    int r = top_ + i;
    if (r >= static_cast<int>(rows_.size())) break;
    const Row& row = rows_[static_cast<size_t>(r)];
    for (size_t k = 0; k < row.text.size(); ++k) {
      int id = row.ref[k];
      // The colour is chosen per character, so a reference can begin and end anywhere in a row.
      uint8_t attr = id < 0            ? c[help_colour::kText]
                     : id == selected_ ? c[help_colour::kRefSelected]
                                       : c[help_colour::kRef];
      screen_.Put(in.y1 + i, in.x1 + static_cast<int>(k), {static_cast<uint8_t>(row.text[k]), attr});
    }
  }
  std::string hint = kTopicHint;
  // The hint starts at 2 and may fill w - 6 cells, so it ends at w - 5 at the latest and stays
  // clear of the scroll marks at w - 3 and w - 2. A hint that does not fit is left out whole.
  int room = layout_.frame.Width() - 6;
  if (static_cast<int>(hint.size()) <= room) window.WriteOnFrame(false, 2, hint, c[help_colour::kHint]);
  int w = layout_.frame.Width();
  if (top_ > 0)
    window.WriteOnFrame(false, w - 3, std::string(1, static_cast<char>(kUpMark)), c[help_colour::kHint]);
  if (top_ + InnerHeight() < static_cast<int>(rows_.size()))
    window.WriteOnFrame(false, w - 2, std::string(1, static_cast<char>(kDownMark)), c[help_colour::kHint]);
}

// Redraws and reads one key per pass. Scrolling and selecting stay in the loop; the rest is handed
// to Run. followTopic has a meaning only when Follow is returned.
HelpViewer::Next HelpViewer::TopicLoop(FramedWindow& window, int& followTopic) {
  int page = std::max(InnerHeight(), 1);
  for (;;) {
    DrawTopic(window);
    KeyCode key = keyboard_.ReadKey();
    int n = static_cast<int>(links_.size());
    if (key == key::kEsc || key == key::kMouseRight) return Next::Leave;
    if (IsHelpKey(key) || key == key::kMouseMiddle) return Next::Index;
    if (CharOf(key) == 0x08) return Next::Back;
    if (key == key::kUp) {
      ScrollTo(top_ - 1);
    } else if (key == key::kDown) {
      ScrollTo(top_ + 1);
    } else if (key == key::kPgUp) {
      ScrollTo(top_ - page);
    } else if (key == key::kPgDn) {
      ScrollTo(top_ + page);
    } else if (key == key::kHome || key == key::kCtrlHome) {
      ScrollTo(0);
    } else if (key == key::kEnd || key == key::kCtrlEnd) {
      // Deliberately past the end; ScrollTo brings it back to the last full page.
      ScrollTo(static_cast<int>(rows_.size()));
    } else if ((key == key::kTab || key == key::kShiftTab) && n > 0) {
      int next;
      // No link is in view, so the search starts from the scroll position. With links on rows 2, 5
      // and 40 and top_ at 20, Tab takes link 2 and Shift-Tab link 1. If no link starts at or
      // below top_, Tab wraps to the first link and Shift-Tab to the last.
      if (selected_ < 0) {
        next = key == key::kTab ? 0 : n - 1;
        for (int id = 0; id < n; ++id)
          if (links_[static_cast<size_t>(id)].firstRow >= top_) {
            next = key == key::kTab ? id : (id + n - 1) % n;
            break;
          }
      } else {
        // Adding n - 1 is a step back modulo n: with 3 links, Shift-Tab on link 0 gives (0 + 2) %
        // 3 = 2.
        next = (selected_ + (key == key::kTab ? 1 : n - 1)) % n;
      }
      int row = links_[static_cast<size_t>(next)].firstRow;
      if (row < top_) ScrollTo(row);
      if (row >= top_ + InnerHeight()) ScrollTo(row - InnerHeight() + 1);
      // Set after the scrolling, because ScrollTo may pick another visible link on its own.
      selected_ = next;
    } else if (CharOf(key) == 0x0D) {
      if (selected_ >= 0) {
        followTopic = links_[static_cast<size_t>(selected_)].topic;
        // A reference to a topic the file does not have is ignored and the loop goes on.
        if (file_.Find(followTopic)) return Next::Follow;
      }
    } else if (key == key::kMouseLeft) {
      MousePosition at = keyboard_.LastMousePosition();
      Rect in = window.Inside();
      int r = at.row - in.y1;
      int k = at.col - in.x1;
      if (r >= 0 && r < InnerHeight() && k >= 0 && top_ + r < static_cast<int>(rows_.size())) {
        const Row& row = rows_[static_cast<size_t>(top_ + r)];
        // A click right of the text or on plain text does nothing. A click on a link follows it
        // whether or not it was the selected one.
        if (k < static_cast<int>(row.ref.size()) && row.ref[static_cast<size_t>(k)] >= 0) {
          followTopic = links_[static_cast<size_t>(row.ref[static_cast<size_t>(k)])].topic;
          if (file_.Find(followTopic)) return Next::Follow;
        }
      }
    }
  }
}

// Fills the left column from top to bottom, then the right one, and derives the page from the
// cursor. With h = 15 a page holds 30 titles, so cursor 40 is on page 1 at k = 10: row 10 of the
// left column.
void HelpViewer::DrawIndex(FramedWindow& window, int cursor) {
  const HelpColourSet& c = layout_.colours;
  const auto& topics = file_.Topics();
  window.SetHeader(layout_.indexHeader);
  window.Clear();
  Rect in = window.Inside();
  int h = std::max(InnerHeight(), 1);
  int colWidth = InnerWidth() / 2;
  int perPage = 2 * h;
  int page = cursor / perPage;
  for (int k = 0; k < perPage; ++k) {
    int i = page * perPage + k;
    if (i >= static_cast<int>(topics.size())) break;
    std::string text = " " + topics[static_cast<size_t>(i)].title;
    int cellWidth = std::max(colWidth - 1, 1);  // one blank between the columns
    if (static_cast<int>(text.size()) > cellWidth) text.resize(static_cast<size_t>(cellWidth));
    int row = in.y1 + k % h;
    int col = in.x1 + (k / h) * colWidth;
    uint8_t attr = i == cursor ? c[help_colour::kIndexBar] : c[help_colour::kText];
    // The whole cell is filled first, so the bar spans the column and not just the title.
    screen_.FillChar(row, col, cellWidth, ' ', attr);
    screen_.FastWrite(text, row, col, attr);
  }
  std::string hint = kIndexHint;
  if (static_cast<int>(hint.size()) <= layout_.frame.Width() - 6)
    window.WriteOnFrame(false, 2, hint, c[help_colour::kHint]);
  int w = layout_.frame.Width();
  if (page > 0)
    window.WriteOnFrame(false, w - 3, std::string(1, static_cast<char>(kUpMark)), c[help_colour::kHint]);
  if ((page + 1) * perPage < static_cast<int>(topics.size()))
    window.WriteOnFrame(false, w - 2, std::string(1, static_cast<char>(kDownMark)), c[help_colour::kHint]);
}

int HelpViewer::IndexLoop(FramedWindow& window) {
  const auto& topics = file_.Topics();
  int n = static_cast<int>(topics.size());
  int h = std::max(InnerHeight(), 1);
  // The cursor is a member, so the index opens again where it was left. The inner max keeps the
  // range valid when there are no topics.
  indexCursor_ = std::clamp(indexCursor_, 0, std::max(n - 1, 0));
  for (;;) {
    DrawIndex(window, indexCursor_);
    KeyCode key = keyboard_.ReadKey();
    if (key == key::kEsc || key == key::kMouseRight) return 0;
    // With no topics the index can only be left; the code below relies on n being at least 1.
    if (n == 0) continue;
    int cur = indexCursor_;
    if (key == key::kUp) {
      cur -= 1;
    } else if (key == key::kDown) {
      cur += 1;
    } else if (key == key::kLeft) {
      cur -= h;
    } else if (key == key::kRight) {
      // One column further: with h = 15, entry 3 goes to 18, beside it in the right column, and
      // then to 33, the same row of the next page's left column.
      cur += h;
    } else if (key == key::kPgUp) {
      cur -= 2 * h;
    } else if (key == key::kPgDn) {
      cur += 2 * h;
    } else if (key == key::kHome || key == key::kCtrlHome) {
      cur = 0;
    } else if (key == key::kEnd || key == key::kCtrlEnd) {
      cur = n - 1;
    } else if (CharOf(key) == 0x0D) {
      return topics[static_cast<size_t>(cur)].number;
    } else if (key == key::kMouseLeft) {
      MousePosition at = keyboard_.LastMousePosition();
      Rect in = window.Inside();
      int colWidth = std::max(InnerWidth() / 2, 1);
      int r = at.row - in.y1, k = at.col - in.x1;
      if (r >= 0 && r < h && k >= 0 && k < 2 * colWidth) {
        // The reverse of the placing in DrawIndex. With h = 15 and the cursor at 40, a click on
        // row 2 of the right column gives 30 + 15 + 2 = 47.
        int i = (indexCursor_ / (2 * h)) * 2 * h + (k / colWidth) * h + r;
        if (i < n) return topics[static_cast<size_t>(i)].number;
      }
    } else if (CharOf(key) > 0x20) {
      char want = UpperChar(static_cast<char>(CharOf(key)));
      // Starts behind the current entry and wraps, so pressing the same letter again walks through
      // the titles that begin with it.
      for (int step = 1; step <= n; ++step) {
        const std::string& title = topics[static_cast<size_t>((cur + step) % n)].title;
        size_t first = title.find_first_not_of(' ');
        if (first != std::string::npos && UpperChar(title[first]) == want) {
          cur = (cur + step) % n;
          break;
        }
      }
    }
    // Moves past either end stop at the first or last entry; they do not wrap.
    indexCursor_ = std::clamp(cur, 0, n - 1);
  }
}

void HelpViewer::Run(const HelpTopic* start) {
  const HelpColourSet& c = layout_.colours;
  FrameLayout fs;
  fs.frame = layout_.frame;
  fs.chars = layout_.chars;
  fs.windowAttr = c[help_colour::kText];
  fs.frameAttr = c[help_colour::kFrame];
  fs.headerAttr = c[help_colour::kHeader];
  FramedWindow window(screen_, fs);
  if (!window.Open()) return;
  screen_.SetCursor(CursorShape::Hidden);

  std::vector<std::pair<const HelpTopic*, int>> history;  // topic and its scroll position
  const HelpTopic* current = start;
  bool fresh = true;  // the current topic still has to be laid out
  for (;;) {
    if (!current) {
      int chosen = IndexLoop(window);
      if (chosen == 0) break;
      // Should the lookup give null, the next pass simply shows the index again.
      current = file_.Find(chosen);
      fresh = true;
      continue;
    }
    // Skipped when the user comes back to the same topic, which keeps its scroll position and
    // selected link.
    if (fresh) Layout(*current);
    fresh = false;
    int follow = 0;
    Next next = TopicLoop(window, follow);
    if (next == Next::Leave) break;
    if (next == Next::Follow) {
      // Stored before the next Layout sets top_ back to 0.
      history.emplace_back(current, top_);
      current = file_.Find(follow);
      fresh = true;
    } else if (next == Next::Back) {
      if (!history.empty()) {
        auto [topic, top] = history.back();
        history.pop_back();
        current = topic;
        // The rows must exist before ScrollTo can clamp to them. fresh stays false, as a second
        // Layout would lose the restored position.
        Layout(*current);
        ScrollTo(top);
      }
    } else {  // the index
      int chosen = IndexLoop(window);
      // Choosing the topic already shown adds no history entry and does not scroll it back to its
      // start.
      if (chosen != 0 && file_.Find(chosen) != current) {
        history.emplace_back(current, top_);
        current = file_.Find(chosen);
        fresh = true;
      }
    }
  }
  window.Close();
}

}  // namespace pl
