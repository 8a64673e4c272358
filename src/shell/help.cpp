/*
 * Finds and loads the help file, turns a help request into a topic number and shows that topic in
 * a window. OpenHelp has to succeed first: it stores the loaded file in the session and installs
 * the callback that the widgets use. A request then runs through ContextHelp, which gets its
 * number from ContextTopic and hands it to ShowHelpTopic. The tables at the top only map menu
 * items to numbers; whether the file has the topic is checked when it is shown.
 */
#include "shell/help.h"

#include <initializer_list>
#include <optional>
#include <string_view>

namespace pl {
namespace {

// Items `from`..`to` of a menu ask for `topic`.
struct ItemTopic {
  int from, to, topic;
};
using TopicTable = std::initializer_list<ItemTopic>;

// Both ends of a range count and the first matching row wins. With the PkunpakOptions table, item
// 5 falls in {4, 5, 109} and gives 109; an item in no row gives topic 1.
int Lookup(TopicTable table, int item) {
  for (const ItemTopic& row : table)
    if (item >= row.from && item <= row.to) return row.topic;
  return kGeneralTopic;
}

// The option menus, item by item; any other item asks for the general topic.
int MenuTopic(HelpMenu menu, int item) {
  switch (menu) {
    // Zero is no topic: it tells ContextTopic that no option menu is open, so it goes on to the
    // menu state.
    case HelpMenu::None:
      return 0;
    case HelpMenu::Colours:
      return 128;
    case HelpMenu::PkunpakOptions:
      return Lookup({{1, 1, 86}, {2, 2, 87}, {3, 3, 88}, {4, 5, 109}, {6, 6, 102}, {7, 7, 89}, {8, 8, 107}}, item);
    case HelpMenu::LharcExtract:
      return Lookup({{1, 1, 86}, {2, 2, 87}, {3, 3, 88}, {4, 4, 89}, {5, 6, 108}, {7, 7, 102}}, item);
    case HelpMenu::ArceOptions:
      return Lookup({{1, 1, 86}, {2, 2, 87}, {3, 3, 105}, {4, 4, 102}}, item);
    case HelpMenu::UnpakOptions:
      return Lookup({{1, 1, 86}, {2, 2, 106}, {3, 3, 88}, {4, 4, 87}, {5, 5, 107}, {6, 6, 102}, {7, 7, 89},
                     {8, 8, 108}, {9, 9, 103}},
                    item);
    case HelpMenu::ArcExtract:
      return Lookup({{1, 1, 86}, {2, 2, 87}, {3, 3, 102}, {4, 4, 105}, {5, 5, 89}}, item);
    // Rows may stand in any order because their ranges do not overlap. Items 13 to 15 have no row
    // and get the general topic.
    case HelpMenu::PkunzipOptions:
      return Lookup({{1, 1, 86}, {2, 2, 87}, {3, 3, 88}, {4, 5, 109}, {6, 6, 89}, {7, 7, 101}, {9, 9, 101},
                     {8, 8, 102}, {10, 10, 103}, {11, 11, 104}, {12, 12, 118}, {16, 16, 133}},
                    item);
    case HelpMenu::ExtractionOrder:
      return 133;
    case HelpMenu::TechView:
      return 104;
    case HelpMenu::PkpakOptions:
      return Lookup({{1, 3, 81}, {5, 6, 82}, {7, 8, 84}, {9, 9, 83}}, item);
    case HelpMenu::ArcaOptions:
      return Lookup({{1, 1, 81}, {2, 2, 83}}, item);
    case HelpMenu::ArcCompress:
      return Lookup({{1, 1, 81}, {2, 3, 82}, {4, 4, 83}}, item);
    case HelpMenu::PakOptions:
      return Lookup({{1, 1, 81}, {2, 3, 82}, {4, 4, 83}, {5, 5, 95}}, item);
    case HelpMenu::LharcCompress:
      return Lookup({{1, 1, 81}, {2, 3, 82}, {4, 4, 83}, {5, 5, 94}}, item);
    case HelpMenu::PkzipOptions:
      return Lookup({{1, 1, 81}, {2, 3, 82}, {4, 4, 83}, {5, 5, 84}, {6, 7, 85}}, item);
    case HelpMenu::OtherOptions:
      return Lookup({{1, 4, 91}, {5, 8, 92}, {9, 14, 93}, {15, 18, 132}}, item);
  }
  return kGeneralTopic;
}

// The command menu, by choice code.
int CommandMenuTopic(int code) {
  // Keyed by choice code, not by position in the menu, so gaps are normal: code 8 has no row and
  // gives topic 1.
  return Lookup({{1, 1, 1},     {2, 2, 2},     {3, 3, 3},     {4, 4, 5},     {5, 5, 6},     {6, 6, 7},
                 {7, 7, 8},     {9, 9, 4},     {18, 18, 31},  {19, 19, 115}, {20, 20, 60},  {21, 21, 20},
                 {22, 22, 17},  {23, 23, 13},  {24, 24, 14},  {25, 25, 19},  {26, 26, 22},  {27, 27, 16},
                 {28, 28, 22},  {30, 36, 7},   {50, 50, 29},  {51, 53, 30},  {54, 54, 37},  {56, 56, 33},
                 {57, 57, 32},  {58, 58, 35},  {59, 59, 36},  {60, 60, 34},  {66, 66, 18},  {67, 67, 15},
                 {68, 68, 21},  {99, 99, 125}, {100, 101, 126}},
                code);
}

// Both headers are compared whole, spaces included, so they must match the text the widgets pass
// in a request.
constexpr std::string_view kTreeHeader = " Dirs ";
constexpr std::string_view kCommandMenuHeader = " Pelicrate Commands ";

// Where the help file is: the current directory, then the program's own directory (also when that
// lies under no drive).
std::optional<std::string> HelpFilePath(Dos& dos) {
  auto join = [](const std::string& dir, std::string_view name) {
    return dir + (!dir.empty() && dir.back() == '\\' ? "" : "\\") + std::string(name);
  };
  std::string current;
  if (dos.GetCurrentDir(-1, current) == 0)
    if (auto found = dos.FindOnPath(join(current, kHelpFileName))) return dos.HostPath(*found);
  // The host directory is tried only when the program has no DOS directory. That path is returned
  // without a check that the file exists; LoadHelpFile decides.
  if (std::string own = dos.ProgramDirectory(); !own.empty()) {
    if (auto found = dos.FindOnPath(join(own, kHelpFileName))) return dos.HostPath(*found);
  } else if (std::string host = dos.ProgramHostDirectory(); !host.empty()) {
    return host + (host == "/" ? "" : "/") + "pl.hlp";
  }
  return std::nullopt;
}

}  // namespace

void OpenHelp(Session& s) {
  // Help is switched off first, so either early return below leaves no file and no offered key.
  s.help.file.reset();
  s.ui.helpAvailable = false;
  std::optional<std::string> path = HelpFilePath(s.platform.dos);
  if (!path) return;
  std::optional<HelpFile> file = LoadHelpFile(*path);
  if (!file) return;
  s.help.file = std::make_shared<const HelpFile>(std::move(*file));
  // The callback holds the session by reference, so the session must outlive it.
  s.ui.help = [&s](const HelpRequest& request) { ContextHelp(s, request); };
  s.ui.helpAvailable = true;
}

bool ShowTopic(Session& s, int topic) {
  // Tested before the window is built, so a missing topic draws nothing.
  if (!s.help.file || !s.help.file->Find(topic)) return false;
  HelpWindowLayout layout;
  // The bottom row follows the screen height: with 15 rows per window the frame ends at row 19,
  // level with the file windows.
  layout.frame = {7, 3, 74, s.rowsPerWindow + 4};
  layout.colours = s.colourFlag ? kHelpColours : kMonoHelpColours;
  layout.indexHeader = kHelpIndexHeader;
  HelpViewer viewer(s.platform.screen, s.platform.keyboard, *s.help.file, layout);
  return viewer.ShowTopic(topic);
}

bool ShowHelpTopic(Session& s, int topic) {
  if (ShowTopic(s, topic)) return true;
  // The main-screen topic is not tried a second time when it was itself the one that failed.
  return topic != kMainScreenTopic && ShowTopic(s, kMainScreenTopic);
}

// The order decides: a line edit's own topic wins, then the directory tree, then an open option
// menu, and last the menu state.
int ContextTopic(const HelpContext& context, const HelpRequest& request) {
  if (request.caller == HelpCaller::LineEdit) return request.topic;
  if (request.header == kTreeHeader) return 25;
  if (int topic = MenuTopic(context.menu, request.item); topic != 0) return topic;
  int state = context.menuState;
  // The command menu is recognised by its root header only while no other state is set; a set
  // state takes precedence.
  if (state == help_state::kNone && request.rootHeader == kCommandMenuHeader) state = help_state::kCommandMenu;
  switch (state) {
    case help_state::kDefaultSystemMenu:
      return 110;
    case help_state::kConvertToMenu:
      return 111;
    case help_state::kCommandMenu:
      return CommandMenuTopic(request.item);
    default:
      return kGeneralTopic;
  }
}

void ContextHelp(Session& s, const HelpRequest& request) {
  ShowHelpTopic(s, ContextTopic(s.help.context, request));
}

}  // namespace pl
