// Help over the help file pl.hlp.
#pragma once

#include "core/session.h"

namespace pl {

inline constexpr int kMainScreenTopic = 63;

// Once, when the command loop starts; without the file, help is not offered.
void OpenHelp(Session& s);
// Shows topic `topic` until the user leaves it; false when there is no such topic.
bool ShowHelpTopic(Session& s, int topic);

}  // namespace pl
