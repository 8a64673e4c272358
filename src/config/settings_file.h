// Keeping the settings block: inside the program's own file, in PLCONFIG.BIN, and read back from it;
// finding the program's own file; the scrambling of the stored password.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/session.h"

namespace pl {

// The key table of the password scrambling: PL44_SCRAMBLE_KEY (hex bytes, at least nine) when set,
// else the built-in table.
std::vector<uint8_t> ScrambleKey(Session& s);
// XOR with the key table used cyclically from position 1, wrapping to position 8: its own inverse.
std::string ScrambleText(const std::vector<uint8_t>& key, std::string_view text);

// The program's own file: ProgramName + ".EXE" in the current directory and the PATH directories,
// then in the current directory and the PL40LOC directories. Nothing when not found.
std::optional<std::string> LocateProgramFile(Session& s);

// The directory of the LEFT window, a backslash, "PLCONFIG.BIN". A path of more than 80 characters is
// refused by the save and the read back, never cut.
std::string ConfigFilePath(const Session& s);

// The " Save Defaults " dialog with its three choices.
void SaveDefaults(Session& s);

// Outcome of a save or read, for the dialog's texts.
enum class SettingsResult { Done, Failed, Refused };
SettingsResult SaveToProgramFile(Session& s);
SettingsResult SaveToConfigFile(Session& s, const std::string& path);
SettingsResult ReadConfigFile(Session& s, const std::string& path);

}  // namespace pl
