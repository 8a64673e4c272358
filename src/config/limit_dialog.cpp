/*
 * Asks for one of the two list limits in a framed window and puts the answer into the settings in
 * memory. ListLimitOf supplies the number offered first, so a stored 0 appears as the default.
 */
#include "config/limit_dialog.h"

#include <string>

#include "core/colours.h"
#include "core/dialog_frame.h"
#include "platform/ui/frames.h"
#include "platform/ui/questions.h"

namespace pl {
namespace {

constexpr int kHelpTopic = 112;
// Five digits: the whole range of the words that hold the limits.
constexpr int kFieldWidth = 5;

}  // namespace

uint16_t ListLimitOf(uint16_t configured) {
  return configured == 0 ? cfg::kDefaultListLimit : configured;
}

void SetLimitDialog(Session& s, int which) {
  // Every code but kArchiveLimitDialog edits the file limit.
  bool files = which != kArchiveLimitDialog;
  WordField field = files ? cfg::kFileLimit : cfg::kArchiveLimit;
  Screen& screen = s.platform.screen;
  FramedWindow window(screen, DialogFrame(s, {19, 8, 59, 15}, " Set Limit "));
  if (!window.Open()) return;
  NumberLayout layout;
  // Screen coordinates: the field must stay inside the frame above, so the two move together.
  layout.row = 11;
  layout.col = 21;
  layout.prompt = std::string("Enter maximum ") + (files ? "files: " : "ARChive entries: ");
  layout.promptAttr = s.Colour(colour::kPrompt);
  layout.fieldAttr = s.Colour(colour::kEntryField);
  layout.width = kFieldWidth;
  layout.low = cfg::kListLimitLowest;
  layout.high = cfg::kListLimitHighest;
  layout.helpTopic = kHelpTopic;
  NumberResult number = ReadNumber(screen, s.platform.keyboard, s.ui, layout, ListLimitOf(s.config.Get(field)));
  screen.SetCursor(CursorShape::Hidden);
  // After Esc the stored value stays, even a 0 that was offered as the default.
  if (!number.escaped) s.config.Set(field, static_cast<uint16_t>(number.value));
  window.Close();
}

}  // namespace pl
