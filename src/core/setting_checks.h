// What the settings that reach a command line or a file name may hold: the names of the programs
// the program runs, its own name, the drive list; and whether a whole settings block read from a
// file is one this program could have written.
#pragma once

#include <string>
#include <string_view>

#include "core/config_record.h"

namespace pl {

// The editor and the lister: a DOS file name, no path ("QEDIT.EXE"); empty means none.
bool IsProgramFileName(std::string_view name);
// The program's own name: a DOS name without extension ("PL44").
bool IsProgramStem(std::string_view name);
// The virus scanner: a DOS name or path, with its switches ("SCAN.EXE", "C:\TOOLS\SCAN.EXE /A"), and
// no control character or < > | " that would change what its command line does.
bool IsProgramPath(std::string_view path);
// The drives of the file search: letters, each at most once.
bool IsDriveList(std::string_view letters);

// Empty when `block` is a settings block this program could have written: every string within its
// length, every flag 0 or 1, the codes in their ranges, the program names as above. Else what is
// wrong, for the message.
std::string SettingsBlockProblem(const ConfigRecord& block);

}  // namespace pl
