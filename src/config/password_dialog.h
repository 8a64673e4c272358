// The " Define Password " dialog: the menu's "cHange Password", and every archiver builder that needs
// a password and has none. The password is kept scrambled in the settings; it is shown only as
// asterisks and reaches nothing but the command line of the archiver that uses it.
#pragma once

#include <string>
#include <string_view>

#include "core/session.h"

namespace pl {

// Asks for a new password of at most 30 characters (the field starts empty: the stored one is never
// shown) and stores it scrambled once it is confirmed with Y; Esc, in the field or at the question,
// and an emptied field leave the stored one as it was. A password with a blank or one of < > | "
// would change what the command line it goes on does: it is refused, and typed again.
void DefinePassword(Session& s);

// False for a password holding a blank, a control character or one of < > | ".
bool PasswordAllowed(std::string_view plain);

// The plain password for an archiver's command line: empty when "Use Password" is off; else the
// stored one, or, when none is stored (or the stored one is not allowed), the one the dialog gives
// now, empty when it gives none.
std::string CommandPassword(Session& s);

}  // namespace pl
