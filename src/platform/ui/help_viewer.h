// The help window: one topic of a help file in a framed, scrollable window, with the topic index
// in two columns.
//
// In a topic: Up, Down, PgUp, PgDn, Home and End (also Ctrl-Home, Ctrl-End) scroll; Tab and
// Shift-Tab select the next and previous cross reference; Enter (or a click on a reference) follows
// the selected one; Backspace goes back to the topic before; F1 (or the mouse help button) shows
// the index; Esc (or the right button) leaves the help window. Lines too long for the window are
// wrapped at a blank.
// In the index: the arrow keys, PgUp, PgDn, Home and End move the bar, a letter moves it to the next
// title that begins with it, Enter (or a click) shows the topic, Esc goes back to the topic the
// index was called from, or leaves when the index was shown on its own.
// The screen under the window comes back when it closes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/ui/frames.h"
#include "platform/ui/help_file.h"

namespace pl {

using HelpColourSet = std::array<uint8_t, 8>;
namespace help_colour {
inline constexpr int kFrame = 0;
inline constexpr int kHeader = 1;  // the topic title and the index header on the top frame line
inline constexpr int kText = 2;
inline constexpr int kRef = 3;          // a cross reference
inline constexpr int kRefSelected = 4;  // the selected cross reference
inline constexpr int kIndexBar = 5;     // the index entry under the bar
inline constexpr int kHint = 6;         // the keys and the scroll marks on the bottom frame line
// 7: no use.
}  // namespace help_colour

inline constexpr HelpColourSet kDefaultHelpColours{0x1F, 0x1E, 0x1F, 0x1E, 0x4F, 0x4F, 0x1B, 0x1F};

struct HelpWindowLayout {
  Rect frame{7, 3, 74, 19};
  HelpColourSet colours = kDefaultHelpColours;
  FrameChars chars = kDoubleFrame;
  std::string indexHeader = " Topics ";
};

class HelpViewer {
 public:
  static constexpr size_t kMaxIndexHeader = 39;

  HelpViewer(Screen& screen, Keyboard& keyboard, const HelpFile& file, HelpWindowLayout layout = {});

  // At most 39 characters are kept.
  void SetIndexHeader(std::string header);
  const std::string& IndexHeader() const { return layout_.indexHeader; }
  void SetColours(const HelpColourSet& colours) { layout_.colours = colours; }
  void SetWindow(const Rect& frame) { layout_.frame = frame; }

  // Shows topic n and returns when the user leaves the help window; false (nothing shown) when
  // the file has no topic n.
  bool ShowTopic(int n);
  // Shows the index on its own.
  void ShowIndex();

 private:
  // One wrapped screen row of a topic: its characters and, per character, the index of the
  // cross reference it belongs to (-1: none).
  struct Row {
    std::string text;
    std::vector<int> ref;
  };
  struct Link {
    int topic;
    int firstRow;
  };
  void Layout(const HelpTopic& topic);
  void Run(const HelpTopic* start);
  // The topic loop; returns the next thing to do.
  enum class Next { Leave, Index, Back, Follow };
  Next TopicLoop(FramedWindow& window, int& followTopic);
  // The index loop; returns the chosen topic number, or 0 for Esc.
  int IndexLoop(FramedWindow& window);
  void DrawTopic(FramedWindow& window);
  void DrawIndex(FramedWindow& window, int cursor);
  int InnerWidth() const { return layout_.frame.Width() - 2; }
  int InnerHeight() const { return layout_.frame.Height() - 2; }
  void SelectVisibleLink();
  void ScrollTo(int top);

  Screen& screen_;
  Keyboard& keyboard_;
  const HelpFile& file_;
  HelpWindowLayout layout_;

  const HelpTopic* topic_ = nullptr;
  std::vector<Row> rows_;
  std::vector<Link> links_;
  int top_ = 0;
  int selected_ = -1;
  int indexCursor_ = 0;
};

}  // namespace pl
