// The " Define Password " dialog: the menu's "cHange Password", and every archiver builder that needs
// a password and has none.
#pragma once

#include "core/session.h"

namespace pl {

// Replaces the stored password or leaves it.
void DefinePassword(Session& s);

}  // namespace pl
