// Notices: boxes that tell the user something that is not an error (a list cut by its limit, a
// start directory that could not be used), each taken away by one key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"

namespace pl {

enum class ListLimit { Files, ArchiveMembers };

// Says once, in a box, that a list was cut by its limit: how many entries the limit lets through,
// which setting it is and how to raise it. `place` names the list (the directory, the archive): a
// list of the same place cut again in a row says nothing more.
void TellLimitCut(Session& s, ListLimit which, std::string_view place);
// The same, kept for the command loop's next key wait: for a list cut while a screen is being drawn.
void QueueLimitCut(Session& s, ListLimit which, std::string_view place);

// A box of our own lines (at most 47 columns each) with "Any key continues....", shown at once.
void ShowNotice(Session& s, const std::vector<std::string>& lines);
// The same, kept for the command loop's next key wait.
void QueueNotice(Session& s, std::vector<std::string> lines);
// Shows the kept notices in turn (the command loop, before it reads a key).
void ShowQueuedNotices(Session& s);

}  // namespace pl
