// The archive systems: which archiver families are on the DOS PATH, which one is in use, and which
// one can unpack a given archive file.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/session.h"

namespace pl {

// The flag of the last presence check of a system 0..5 (false for any other code).
bool ArchiverPresent(const Session& s, uint8_t system);
// Looks for the system's decompress program on the DOS PATH now, stores the answer in its flag and
// returns it. Only the decompress program is looked for; the compress program is taken to be
// beside it.
bool CheckArchiverNow(Session& s, uint8_t system);

// Once per run, the first time the loop waits for a key: every system's flag, in the order PKUNZIP,
// LHARC, PKUNPAK, PAK, ARCE, ARC; a HotSystem of 8 becomes the first system found, and when none is
// found the user is told that no archive system is on the PATH.
void CheckArchivers(Session& s);

// The choice of the default-system menu, 1..6 in menu order (ARC, PKPAK/PKUNPAK, ARCA/ARCE,
// PKZIP/PKUNZIP, PAK, LHARC): checks that system's program now; found, it becomes the HotSystem
// (true); missing, the user is told and the HotSystem stays (false).
bool SelectHotSystem(Session& s, int menuItem);

// The system that unpacks an archive of this name (by its extension anywhere in the upper-cased
// name: ZIP, LZH, ARC, EXE, COM, PAK or SDN, in that order), or 8 when none is present.
uint8_t SystemForArchiveName(Session& s, std::string_view fileName);
// The system for the cursor entry of the current window (cursorEntry) or its first tagged entry,
// by the first letter of the entry's extension; P and S ask the PATH for PAK.EXE at this moment.
uint8_t SystemForTaggedFile(Session& s, bool cursorEntry);

}  // namespace pl
