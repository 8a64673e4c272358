#include "drivers/family_common.h"

#include <algorithm>

#include "config/password_dialog.h"
#include "core/file_entry.h"
#include "platform/term/keys.h"
#include "platform/text.h"

namespace pl {
namespace {

constexpr std::string_view kDeleteAllPrefix = "Delete ALL members of ";
constexpr std::string_view kDeleteAllSuffix = " (Y/N)?";

// A directory as the one to change to: no backslash at its end except at a root.
std::string ChangeDirForm(std::string dir) {
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

std::string DeleteAllText(std::string_view archiveName) {
  return std::string(kDeleteAllPrefix) + std::string(archiveName) + std::string(kDeleteAllSuffix);
}

// Asked on the DOS screen, where the runs follow: Y or N (Esc counts as N), the answer shown
// behind the question; other keys are ignored.
bool AskDeleteAll(Session& s, std::string_view name) {
  DosScreen& out = s.platform.dosScreen;
  out.Write("\r\n");
  out.Write(DeleteAllText(name));
  char answer = 0;
  while (answer != 'Y' && answer != 'N') {
    KeyCode k = s.platform.keyboard.ReadKey();
    answer = k == key::kEsc ? 'N' : UpperChar(static_cast<char>(CharOf(k)));
  }
  out.Write(std::string(1, answer));
  out.Write("\r\n");
  return answer == 'Y';
}

}  // namespace

const CommandItem* ChooseCommand(Session& s, std::string_view header, HelpMenu help, std::span<const CommandItem> items,
                                 const CommandMenuPlace& place) {
  OptionMenuLayout layout;
  layout.header = std::string(header);
  layout.help = help;
  layout.col = place.col;
  layout.row = place.row;
  layout.endings = place.endings;
  for (const CommandItem& item : items)
    layout.items.push_back({item.key, std::string(item.text), item.hot, std::string(item.help)});
  const int key = RunOptionMenu(s, layout);
  auto chosen = std::find_if(items.begin(), items.end(), [key](const CommandItem& i) { return i.key == key; });
  return key == kNoChoice || chosen == items.end() ? nullptr : &*chosen;
}

std::string WithGPassword(Session& s, std::string_view letters) {
  std::string text(letters);
  if (std::string pw = CommandPassword(s); !pw.empty()) text += "g" + pw;
  return text;
}

InLeftDirectory::InLeftDirectory(Session& s) : keeper_(s.platform.dos) {
  keeper_.GoTo(ChangeDirForm(s.left.Directory()));
}

DeleteAllQuestion::DeleteAllQuestion(Session& s, int count)
    : s_(s), screen_(s), taggedCount_(s.win.taggedCount), taggedBytes_(s.win.taggedBytes) {
  std::vector<uint8_t>& tags = s.win.tagArray;
  const size_t n = std::min({static_cast<size_t>(std::max(count, 0)), s.left.list.size(), tags.size()});
  for (size_t i = 0; i < n; ++i) {
    if (tags[i] == 0) continue;
    if (AskDeleteAll(s, EntryName(s.left.list[i]))) {
      ++confirmed_;
      continue;
    }
    declined_.push_back({i, tags[i]});
    tags[i] = 0;
    if (s.win.taggedCount > 0) --s.win.taggedCount;
    s.win.taggedBytes -= std::min<decltype(s.win.taggedBytes)>(s.win.taggedBytes, s.left.list[i].size);
  }
}

DeleteAllQuestion::~DeleteAllQuestion() {
  if (declined_.empty()) return;
  std::vector<uint8_t>& tags = s_.win.tagArray;
  for (const auto& [i, tag] : declined_)
    if (i < tags.size()) tags[i] = tag;
  s_.win.taggedCount = taggedCount_;
  s_.win.taggedBytes = taggedBytes_;
}

OpResult RunListCompress(Session& s, const ArchiveName& archive, const std::string& line, int entryCount,
                         bool move) {
  ArchiveDateReset dateReset(s, archive);
  OpResult r = archive.separate ? RunForEachFile(s, line, entryCount)
                                : RunWithResponseFile(s, line + " " + archive.name, entryCount);
  if (move) r.rereadLeft = true;
  dateReset.Apply(entryCount);
  return r;
}

}  // namespace pl
