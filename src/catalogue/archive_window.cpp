#include "catalogue/archive_window.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "catalogue/archive_files.h"
#include "catalogue/archive_kind.h"
#include "catalogue/listing_printer.h"
#include "catalogue/member_text.h"
#include "core/archive_system.h"
#include "core/colours.h"
#include "core/memory_figure.h"
#include "core/messages.h"
#include "core/notices.h"
#include "core/program_exit.h"
#include "core/tag_set.h"
#include "core/text_format.h"
#include "drivers/archive_systems.h"
#include "drivers/program_runner.h"
#include "drivers/unarchive_command.h"
#include "formats/member_alias.h"
#include "formats/member_name.h"
#include "platform/text.h"
#include "platform/ui/frames.h"
#include "windows/sorting.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

constexpr int kArchiveWindowTopic = 120;
constexpr int kMaxTaggedOnly = 255;

// The member window's frame: columns 4 to 76, rows 3 to RowsPerWindow + 4. Its rows hold the tag mark
// in the first inside column and the member row from the second on, cut at the right frame.
constexpr int kMembersLeft = 4, kMembersRight = 76, kMembersTop = 3;
constexpr int kTagColumn = kMembersLeft + 1;
constexpr int kRowColumn = kMembersLeft + 2;
constexpr size_t kRowRoom = kMembersRight - kRowColumn;
// The totals box: columns 25 to 55, from below the member window to the last screen row.
constexpr int kTotalsLeft = 25, kTotalsRight = 55;
constexpr size_t kTotalsRoom = kTotalsRight - kTotalsLeft - 2;

constexpr std::string_view kTotalLabels[] = {
    "Total Files  = ", "Comp Bytes   = ", "UnComp Bytes = ", "Tagged Bytes = "};
constexpr std::string_view kBytesAvailable = " bytes available.\r\n";
constexpr int kViewPause = 300;

// What a key does in the window.
enum class Action {
  None,
  Leave,
  LeaveFound,
  Exit,
  Help,
  Up,
  Down,
  PgUp,
  PgDn,
  Home,
  End,
  Toggle,
  Tag,
  Untag,
  TagAll,
  UntagAll,
  TaggedOnly,
  Print,
  View,
  Jump,
};

// One row of the window's key table: a named key and what it does.
struct KeyAction {
  KeyCode key;
  Action action;
};

// The window's keys. The mouse driver's codes come as their own keys (scan byte E9h to EFh, no
// character). Letters and the digits 0 to 7 (a range, not rows) jump: ActionFor.
constexpr KeyAction kKeyActions[] = {
    {key::kEsc, Action::Leave},
    {key::kMouseRight, Action::Leave},
    {key::F(10), Action::LeaveFound},
    {key::kAltX, Action::Exit},
    {key::kMouseExit, Action::Exit},
    {key::F(1), Action::Help},
    {key::kAltH, Action::Help},
    {key::kUp, Action::Up},
    {key::kDown, Action::Down},
    {key::kPgUp, Action::PgUp},
    {key::kPgDn, Action::PgDn},
    {key::kHome, Action::Home},
    {key::kMouseCtrlLeft, Action::Home},
    {key::kEnd, Action::End},
    {key::kMouseCtrlRight, Action::End},
    {key::kSpace, Action::Toggle},
    {key::kMouseShiftLeft, Action::Toggle},
    {key::kEquals, Action::Tag},
    {key::kPlus, Action::Tag},
    {key::kGreyPlus, Action::Tag},
    {key::kMinus, Action::Untag},
    {key::kGreyMinus, Action::Untag},
    {key::kCtrlT, Action::TagAll},
    {key::F(6), Action::TagAll},
    {key::kCtrlU, Action::UntagAll},
    {key::F(7), Action::UntagAll},
    {key::kAltT, Action::TaggedOnly},
    {key::kCtrlP, Action::Print},
    {key::kEnter, Action::View},
    {key::kGreyEnter, Action::View},
    {key::kMouseLeft, Action::View},
};

bool IsJumpChar(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '7');
}

Action ActionFor(KeyCode k) {
  for (const KeyAction& a : kKeyActions)
    if (a.key == k) return a.action;
  return IsJumpChar(CharOf(k)) ? Action::Jump : Action::None;
}

// The first of PKUNPAK, ARCE, ARC and PAK found on the PATH: the families that read ARC archives.
uint8_t ArcFamilyPresent(const Session& s) {
  for (uint8_t system : {kPkpak, kArca, kArc, kPak})
    if (ArchiverPresent(s, system)) return system;
  return kNoSystem;
}

bool ReadsArcKind(uint8_t system) {
  return system == kPkpak || system == kPak || system == kArca || system == kArc;
}

// The system's command that prints a member to standard output, for the lister behind the pipe.
std::string ViewCommand(uint8_t system, std::string_view path, std::string_view member) {
  const std::string tail = std::string(path) + " " + std::string(member);
  switch (system) {
    case kPkpak:
      return "PKUNPAK -C " + tail;
    case kPkzip:
      return "PKUNZIP -C " + tail;
    case kPak:
      return "PAK P " + tail;
    case kArca:
      return "ARCE " + tail + " /P";
    case kArc:
      return "ARC P " + tail;
    default:
      return "LHARC p " + tail;
  }
}

// The kind a file that is no archive by its extension shows by its first bytes; a program (.EXE,
// .COM) is left to F7 and F8.
std::optional<ArchiveKind> ContentArchiveKind(Session& s, const std::string& path, const FileEntry& entry) {
  const std::string_view extension = entry.Extension();
  if (extension == "EXE" || extension == "COM" || (entry.attr & attr::kDirectory)) return std::nullopt;
  return ArchiveKindByContent(s, path);
}

void ClearProgramMarks(ArchiveWindowState& st) {
  st.lzhInProgram = st.zipInProgram = st.pakInProgram = false;
}

// One run of the window, from its opening to the key that leaves it.
class MemberWindow {
 public:
  MemberWindow(Session& s, std::string_view path, int count, bool taggingAllowed)
      : s_(s),
        st_(s.archiveWindow),
        t_(s.archive),
        path_(path),
        count_(count),
        rows_(s.rowsPerWindow),
        members_(s.platform.screen, {{kMembersLeft, kMembersTop, kMembersRight, s.rowsPerWindow + 4},
                                     kMixedFrame,
                                     s.Colour(colour::kArchiveText),
                                     s.Colour(colour::kArchiveFrame),
                                     s.Colour(colour::kArchiveFrame),
                                     Title(path)}),
        totals_(s.platform.screen,
                {{kTotalsLeft, s.rowsPerWindow + 5, kTotalsRight, s.platform.screen.Rows()},
                 kMixedFrame,
                 s.Colour(colour::kArchiveTotalsText),
                 s.Colour(colour::kArchiveTotalsFrame),
                 s.Colour(colour::kArchiveTotalsFrame),
                 ""}) {
    st_.archivePath = path_;
    st_.kind = t_.Kind();
    st_.taggingAllowed = taggingAllowed && s.win.active == Side::Left;
    viewPipe_ = " | " + s.config.Get(cfg::kListerName) + (s.mousePresent ? " /M /S" : " /S");
    stored_.resize(static_cast<size_t>(count_));
    std::iota(stored_.begin(), stored_.end(), 1);
    // The member tags (TagSet::Members) reach as far as the members listed.
    st_.memberCount = count_;
  }

  MemberWindowResult Run(int firstMember) {
    members_.Open();
    totals_.Open();
    UntagAllMembers(t_.Limit());
    if (!st_.foundMode) SortByName();
    ShowMember(std::clamp(firstMember, 1, count_));
    // An archive with more members than the tables hold says so once, over its first page.
    if (t_.LimitCut()) {
      DrawPage();
      DrawTotals();
      TellLimitCut(s_, ListLimit::ArchiveMembers, path_);
    }
    for (;;) {
      DrawPage();
      DrawTotals();
      const KeyCode k = s_.platform.keyboard.ReadKey();
      // A click on a member row moves the cursor there: where it lands, not which key, decides,
      // so it is no row of the key table.
      if (k == key::kMouseLeft && Clicked()) continue;
      if (Act(ActionFor(k), CharOf(k))) break;
    }
    totals_.Close();
    members_.Close();
    st_.memberCount = count_;
    // Members tagged in a found archive are extracted from it: the search ends there, as on Esc.
    if (st_.foundMode && st_.memberExtractionCount > 0) endSearch_ = true;
    return {st_.memberExtractionCount, endSearch_};
  }

 private:
  static std::string Title(std::string_view path) {
    std::string title(1, ' ');
    title.append(path).push_back(' ');
    title.resize(std::min<size_t>(title.size(), kMembersRight - kMembersLeft - 1));
    return title;
  }

  bool Tagged(int i) const { return TagSet::Members(s_).IsTagged(i); }
  // Only a member whose whole stored name is safe can be tagged or viewed; a folder entry holds no
  // file to tag or view.
  bool Usable(int i) const {
    const std::string stored = t_.StoredName(i);
    return MemberNameUsable(stored) && !IsFolderEntry(stored);
  }

  // A left click acts on the row clicked: the cursor goes to that member, and a double click on the
  // cursor's member views it (false: the button goes on as Enter). A click on no member does
  // nothing. A mouse that reports no position leaves the button as Enter.
  bool Clicked() {
    const Keyboard& keyboard = s_.platform.keyboard;
    MousePosition at = keyboard.LastMousePosition();
    if (at == MousePosition{}) return false;
    const int row = at.row - kMembersTop;
    if (at.col < kMembersLeft || at.col > kMembersRight || row < 1 || row > rows_) return true;
    const int i = top_ + row - 1;
    if (i > count_) return true;
    if (i == cursor_ && keyboard.LastMouseDoubleClick()) return false;
    cursor_ = i;
    return true;
  }

  // Returns true when the key leaves the window.
  bool Act(Action action, uint8_t ch) {
    switch (action) {
      case Action::Leave:
        if (st_.foundMode) endSearch_ = true;
        return true;
      case Action::LeaveFound:
        return st_.foundMode;
      case Action::Exit:
        if (s_.shell.exitProgram) s_.shell.exitProgram(s_);
        throw ProgramExit{0};
      case Action::Help:
        if (s_.shell.showHelp) s_.shell.showHelp(s_, kArchiveWindowTopic);
        break;
      case Action::Up:
        Up();
        break;
      case Action::Down:
        Down();
        break;
      case Action::PgUp:
        PageUp();
        break;
      case Action::PgDn:
        PageDown();
        break;
      case Action::Home:
        ShowMember(1);
        break;
      case Action::End:
        top_ = PageStart(count_);
        cursor_ = count_;
        break;
      case Action::Toggle:
      case Action::Tag:
      case Action::Untag:
        TagKey(action);
        break;
      case Action::TagAll:
        if (st_.taggingAllowed) TagAllMembers();
        break;
      case Action::UntagAll:
        if (st_.memberExtractionCount > 0) UntagAllMembers(count_);
        break;
      case Action::TaggedOnly:
        if (taggedOnly_) {
          LeaveTaggedOnly();
        } else if (st_.memberExtractionCount >= 1 && st_.memberExtractionCount <= kMaxTaggedOnly) {
          EnterTaggedOnly();
        }
        break;
      case Action::Print:
        PrintListing(s_, path_, count_, false);
        break;
      case Action::View:
        if (Usable(cursor_)) {
          ViewMember(cursor_);
        } else {
          Beep(s_);
        }
        break;
      case Action::Jump:
        Jump(ch);
        break;
      case Action::None:
        break;
    }
    return false;
  }

  // --- paging: a top index and the cursor ---

  int PageStart(int i) const { return (i - 1) / rows_ * rows_ + 1; }

  void ShowMember(int i) {
    cursor_ = i;
    if (i < top_ || i >= top_ + rows_) top_ = PageStart(i);
  }

  void Up() {
    if (cursor_ == 1) {
      top_ = 1;
      cursor_ = std::min(rows_, count_);
      return;
    }
    if (cursor_ == top_) --top_;
    --cursor_;
  }

  void Down() {
    if (cursor_ == count_) {
      cursor_ = top_;
      return;
    }
    if (cursor_ == top_ + rows_ - 1) ++top_;
    ++cursor_;
  }

  void PageUp() {
    if (top_ == 1) {
      ShowMember(1);
      return;
    }
    const int row = cursor_ - top_;
    top_ = std::max(1, top_ - rows_);
    cursor_ = top_ + row;
  }

  void PageDown() {
    if (top_ + rows_ > count_) return;
    const int row = cursor_ - top_;
    top_ += rows_;
    cursor_ = std::min(top_ + row, count_);
  }

  void Jump(uint8_t ch) {
    const char wanted = UpperChar(static_cast<char>(ch));
    for (int i = 1; i <= count_; ++i) {
      const std::string name = t_.Name(i);
      if (!name.empty() && UpperChar(name[0]) == wanted) {
        ShowMember(i);
        return;
      }
    }
  }

  // --- tags ---

  // False when the member's name cannot be handed to an archiver.
  bool TagMember(int i) {
    if (Tagged(i)) return true;
    if (!Usable(i)) return false;
    TagSet::Members(s_).Tag(i);
    return true;
  }

  void UntagMember(int i) { TagSet::Members(s_).Untag(i); }

  // Space, "=" and "+", "-": only while tagging is allowed; the cursor moves down after a change.
  // A member that cannot be tagged beeps and keeps the cursor.
  void TagKey(Action action) {
    if (!st_.taggingAllowed) return;
    const bool tagged = Tagged(cursor_);
    if (action == Action::Untag || (action == Action::Toggle && tagged)) {
      UntagMember(cursor_);
    } else if (!TagMember(cursor_)) {
      Beep(s_);
      return;
    }
    Down();
  }

  void TagAllMembers() {
    bool refused = false;
    for (int i = 1; i <= count_; ++i) refused |= !TagMember(i);
    if (refused) Beep(s_);
  }

  // The first `count` entries of the tag array cleared, and the tagged count and bytes.
  void UntagAllMembers(int count) {
    std::fill_n(t_.Tags().begin(), std::min<size_t>(static_cast<size_t>(count), t_.Tags().size()), 0);
    st_.memberExtractionCount = 0;
    st_.taggedBytes = 0;
  }

  // --- order ---

  // ZIP and LZH members by their name-table entry, ARC members by the 12 name characters of their
  // stored header.
  std::string SortKey(int i) const {
    if (t_.Kind() != ArcKind) return t_.Name(i);
    std::span<const uint8_t> r =
        t_.Record(i).subspan(ArchiveTables::kArcNameOffset, ArchiveTables::kNameLength);
    return std::string(r.begin(), r.end());
  }

  // Sorted by name, ascending. The sort runs over the positions with the keys read once, and the
  // members are then moved in the tables in one pass; a table already in order is left as it is.
  void SortByName() {
    std::vector<std::string> keys(static_cast<size_t>(count_));
    for (int i = 1; i <= count_; ++i) keys[static_cast<size_t>(i - 1)] = SortKey(i);
    if (std::is_sorted(keys.begin(), keys.end())) return;
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    ShellSort(order,
              [&keys](int a, int b) { return keys[static_cast<size_t>(a)] > keys[static_cast<size_t>(b)]; });
    Arrange(order);
  }

  // Position p (from 0) receives the member now at order[p]; names, tags and stored positions move
  // with the records.
  void Arrange(const std::vector<int>& order) {
    std::vector<int> at(order.size()), where(order.size());
    std::iota(at.begin(), at.end(), 0);
    std::iota(where.begin(), where.end(), 0);
    for (int p = 0; p < static_cast<int>(order.size()); ++p) {
      const int member = order[static_cast<size_t>(p)];
      const int q = where[static_cast<size_t>(member)];
      if (q == p) continue;
      t_.SwapMembers(p + 1, q + 1);
      std::swap(stored_[static_cast<size_t>(p)], stored_[static_cast<size_t>(q)]);
      const int displaced = at[static_cast<size_t>(p)];
      at[static_cast<size_t>(p)] = member;
      at[static_cast<size_t>(q)] = displaced;
      where[static_cast<size_t>(member)] = p;
      where[static_cast<size_t>(displaced)] = q;
    }
  }

  // --- the tagged-only view ---

  // The tagged members, in list order, to the front of the tables; each keeps its tag.
  void EnterTaggedOnly() {
    int front = 0;
    for (int i = 1; i <= count_; ++i) {
      if (!Tagged(i)) continue;
      if (++front != i) {
        t_.SwapMembers(front, i);
        std::swap(stored_[static_cast<size_t>(front - 1)], stored_[static_cast<size_t>(i - 1)]);
      }
    }
    shownInView_.clear();
    for (int k = 1; k <= front; ++k)
      shownInView_.push_back({stored_[static_cast<size_t>(k - 1)], t_.Name(k)});
    count_ = front;
    st_.memberCount = count_;
    taggedOnly_ = true;
    ShowMember(1);
  }

  // The whole archive again, read anew, with the members tagged that are tagged in the view (known
  // by their stored position and name). When the archive cannot be read any more, the view stays.
  void LeaveTaggedOnly() {
    const ArchiveTables view = t_;
    const int cursorMember = stored_[static_cast<size_t>(cursor_ - 1)];
    const int n = std::min(ReloadArchive(), t_.Count());
    if (n == 0) {
      t_ = view;
      Beep(s_);
      return;
    }
    count_ = n;
    st_.memberCount = count_;
    UntagAllMembers(t_.Limit());
    for (size_t k = 0; k < shownInView_.size(); ++k) {
      const auto& [member, name] = shownInView_[k];
      if (view.Tags()[k] && member <= n && t_.Name(member) == name) TagMember(member);
    }
    stored_.resize(static_cast<size_t>(n));
    std::iota(stored_.begin(), stored_.end(), 1);
    if (!st_.foundMode) SortByName();
    taggedOnly_ = false;
    top_ = 1;
    auto at = std::find(stored_.begin(), stored_.end(), cursorMember);
    ShowMember(at == stored_.end() ? 1 : static_cast<int>(at - stored_.begin()) + 1);
  }

  int ReloadArchive() {
    switch (st_.kind) {
      case ZipKind:
        return ReadZipDirectory(s_, path_);
      case LzhKind:
        return ReadLzhDirectory(s_, path_);
      case ArcKind:
        break;
    }
    return ReadArcDirectory(s_, path_);
  }

  // --- viewing ---

  // The member printed by its archiver into the lister, on the plain DOS screen.
  void ViewMember(int i) {
    s_.triggerEvent = kListing;
    const uint8_t system = ArchiveWindowSystem(s_);
    if (system == kNoSystem) {
      ShowMessage(s_, msg::kArchiverNotInPath);
      return;
    }
    const std::string line = ViewCommand(system, path_, t_.Name(i)) + viewPipe_;
    EnterDosScreen(s_);
    s_.platform.dosScreen.Write(std::to_string(kLargestFreeBlock) + std::string(kBytesAvailable));
    s_.platform.clock.Delay(kViewPause);
    RunProgram(s_, line, true);
    LeaveDosScreen(s_);
  }

  // --- drawing ---

  // The page from the top index, one pass over its members.
  void DrawPage() {
    Screen& screen = s_.platform.screen;
    const uint8_t text = s_.Colour(colour::kArchiveText);
    const Cell tagMark{s_.config.Get(cfg::kMemberTagChar), s_.Colour(colour::kMemberTagChar)};
    for (int row = 1; row <= rows_; ++row) {
      const int i = top_ + row - 1;
      const int y = kMembersTop + row;
      screen.FillChar(y, kTagColumn, kMembersRight - kTagColumn, ' ', text);
      if (i > count_) continue;
      if (Tagged(i)) screen.Put(y, kTagColumn, tagMark);
      std::string line = MemberRow(t_, i);
      if (line.size() > kRowRoom) line.resize(kRowRoom);
      screen.FastWrite(line, y, kRowColumn, i == cursor_ ? s_.Colour(colour::kArchiveCursor) : text);
    }
    DrawStoredName();
  }

  // The whole stored name of the cursor member, folders included, centred on the bottom frame
  // line; a name too long for it is cut at the left with "..".
  void DrawStoredName() {
    const uint8_t frame = s_.Colour(colour::kArchiveFrame);
    const int width = kMembersRight - kMembersLeft - 1;
    members_.WriteOnFrame(false, 2, std::string(static_cast<size_t>(width), static_cast<char>(kMixedFrame.horiz)),
                          frame);
    std::string name = StoredNameForScreen(t_.StoredName(cursor_));
    const size_t room = static_cast<size_t>(width) - 2;
    if (name.size() > room) name = ".." + name.substr(name.size() - (room - 2));
    const std::string shown = " " + name + " ";
    members_.WriteOnFrame(false, 2 + (width - static_cast<int>(shown.size())) / 2, shown, frame);
  }

  void DrawTotals() {
    Screen& screen = s_.platform.screen;
    const uint8_t text = s_.Colour(colour::kArchiveTotalsText);
    const int64_t values[] = {count_, t_.PackedTotal(), t_.UnpackedTotal(), st_.taggedBytes};
    for (int k = 0; k < 4; ++k) {
      const int y = s_.rowsPerWindow + 6 + k;
      std::string line = std::string(kTotalLabels[k]) + FormatNumber(values[k], 10, Align::Left);
      if (line.size() > kTotalsRoom) line.resize(kTotalsRoom);
      screen.FillChar(y, kTotalsLeft + 1, kTotalsRight - kTotalsLeft - 1, ' ', text);
      screen.FastWrite(line, y, kTotalsLeft + 2, text);
    }
  }

  Session& s_;
  ArchiveWindowState& st_;
  ArchiveTables& t_;
  std::string path_;
  int count_;
  int rows_;
  int top_ = 1;
  int cursor_ = 1;
  // The position each listed member has in the archive as its reader returned it.
  std::vector<int> stored_;
  bool taggedOnly_ = false;
  bool endSearch_ = false;
  // The members of the tagged-only view, by stored position and name.
  std::vector<std::pair<int, std::string>> shownInView_;
  std::string viewPipe_;
  FramedWindow members_;
  FramedWindow totals_;
};

}  // namespace

uint8_t ArchiveWindowSystem(const Session& s) {
  const ArchiveWindowState& st = s.archiveWindow;
  if (st.lzhInProgram) return kLharc;
  if (st.zipInProgram) return kPkzip;
  if (st.pakInProgram) return kPak;
  const uint8_t hot = st.family.value_or(s.config.Get(cfg::kHotSystem));
  if (hot == kNoSystem) return kNoSystem;
  switch (st.kind) {
    case ZipKind:
      return kPkzip;
    case LzhKind:
      return kLharc;
    case ArcKind:
      break;
  }
  return ReadsArcKind(hot) ? hot : ArcFamilyPresent(s);
}

MemberWindowResult ArchiveWindow(Session& s, std::string_view path, int firstMember, int count, bool taggingAllowed) {
  count = std::min(count, s.archive.Count());
  if (count <= 0) return {};
  return MemberWindow(s, path, count, taggingAllowed).Run(firstMember);
}

bool EntryIsArchive(Session& s, int index) {
  DirWindow& w = s.Current();
  if (index < 1 || index > w.Count()) return false;
  const FileEntry& entry = w.list[static_cast<size_t>(index - 1)];
  if (IsArchiveExtension(entry)) return true;
  return ContentArchiveKind(s, WithBackslash(w.Directory()) + EntryName(entry), entry).has_value();
}

OpResult OpenArchiveEntry(Session& s, int index, bool selfExtracting) {
  s.triggerEvent = kViewing;
  DirWindow& w = s.Current();
  if (index < 1 || index > w.Count()) return {};
  const FileEntry entry = w.list[static_cast<size_t>(index - 1)];
  const std::string path = WithBackslash(w.Directory()) + EntryName(entry);
  // A file whose extension is no archive's may be a ZIP or an LZH by its content (a JAR, a wheel).
  std::optional<ArchiveKind> byContent;
  if (!IsArchiveExtension(entry) && !selfExtracting) {
    byContent = ContentArchiveKind(s, path, entry);
    if (!byContent) return {};
  }
  const bool taggingAllowed = s.win.active == Side::Left;
  ArchiveWindowState& st = s.archiveWindow;
  // The family the archive goes to, for this archive only.
  struct FamilyClear {
    ArchiveWindowState& st;
    ~FamilyClear() { st.family.reset(); }
  } familyClear{st};
  if (s.config.Get(cfg::kAutoUnarchive)) st.family = SystemForTaggedFile(s, true);
  // An archive known by its content goes to the family of its kind, whatever its name says.
  if (byContent) st.family = FamilyOfContentKind(*byContent);
  const std::string_view extension = entry.Extension();

  ClearProgramMarks(st);
  const KindRule rule = ArchiveKindRule(extension, selfExtracting);
  if (rule == KindRule::Arc) {
    // ARC archives go to the first ARC family found; PAK and SDN archives only to PAK.
    uint8_t system = ArcFamilyPresent(s);
    if (extension != "ARC") system = ArchiverPresent(s, kPak) ? kPak : kNoSystem;
    if (system == kNoSystem) return {};
    st.family = system;
  }
  ArchiveRead read;
  if (byContent) {
    read.kind = byContent;
    read.count = *byContent == ZipKind ? ReadZipDirectory(s, path) : ReadLzhDirectory(s, path);
  } else {
    read = ReadArchiveOfEntry(s, path, extension, selfExtracting);
  }
  if (!read.kind || read.count == 0) return {};
  if (rule == KindRule::TryReaders) {
    st.lzhInProgram = selfExtracting && *read.kind == LzhKind;
    st.zipInProgram = *read.kind == ZipKind;
    st.pakInProgram = *read.kind == ArcKind;
  }

  const int tagged = ArchiveWindow(s, path, 0, read.count, taggingAllowed).tagged;
  ActivateCurrentFrame(s);
  OpResult result;
  if (tagged > 0) result = UnarchiveCommand(s, UnarchiveRequest(s));
  st.memberExtractionCount = 0;
  st.taggedBytes = 0;
  ClearProgramMarks(st);
  return result;
}

}  // namespace pl
