// The archive window: the members of one archive, paged, tagged for extraction, viewed through the
// archiver piped into the lister, and printed.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// Enter, Ctrl-E and F7 on an archive (F7 with the self-extracting flag): reads the members of entry
// `index` of the current file window and shows them. When the user leaves with members tagged,
// UnArchive runs on them once; the result says which windows to read again. HotSystem is what it
// was before when this returns.
OpResult OpenArchiveEntry(Session& s, int index, bool selfExtracting);

// True when entry `index` of the current file window is an archive: by its extension, or, when
// that is no archive's and no program's (.EXE and .COM stay F7's and F8's), by its first bytes (a
// ZIP or an LZH under any name: JAR, WHL, DOCX ...).
bool EntryIsArchive(Session& s, int index);

// The window over members 1..count of the loaded archive (the session's archive tables, as the
// reader of the archive at `path` left them), with the cursor on `firstMember` (0: the first).
// Outside found mode the members are sorted by name first. Tagging is allowed only when the caller
// allows it and the LEFT window is current. Returns the number of members tagged when the user left,
// which is also the member-extraction count it leaves in the archive window's state, and, in found
// mode, whether the search is to end (Esc, or members tagged for extraction).
struct MemberWindowResult {
  int tagged = 0;
  bool endSearch = false;
};
MemberWindowResult ArchiveWindow(Session& s, std::string_view path, int firstMember, int count, bool taggingAllowed);

// The family that views and extracts the members of the archive shown: the one whose program was
// found inside (LHARC, PKUNZIP or PAK for an archive inside a program), else the window's family
// (ArchiveWindowState::family) when it reads the archive's kind, else the family that does. 8 (no
// system) while the window's family is 8.
uint8_t ArchiveWindowSystem(const Session& s);

}  // namespace pl
