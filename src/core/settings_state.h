// The settings' run-time state beside the settings block itself.
#pragma once

#include <cstdint>
#include <vector>

namespace pl {

struct SettingsState {
  // The key table of the password scrambling (a setting of the environment; see ScrambleText).
  std::vector<uint8_t> scrambleKey;
  // Set when the settings were read back from PLCONFIG.BIN, for the caller of the save dialog.
  bool configReadBack = false;
};

}  // namespace pl
