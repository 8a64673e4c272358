// The " Set Limit " dialog of the Config menu: how many files a window lists and how many members
// an archive is read up to.
#pragma once

#include "core/session.h"

namespace pl {

// Which limit: the menu's codes of "F" and "aR".
inline constexpr int kFileLimitDialog = 51;
inline constexpr int kArchiveLimitDialog = 53;

// Asks for the limit (1 to 65,535), starting from the configured one, and stores it unless
// cancelled. The lists of this run keep the limits they were made with; a new limit acts from the
// next start.
void SetLimitDialog(Session& s, int which);

// The limit a run uses for a configured one: a stored 0 (an old or damaged settings block) counts as
// the shipped default.
uint16_t ListLimitOf(uint16_t configured);

}  // namespace pl
