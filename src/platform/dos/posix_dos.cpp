// Placeholder until the POSIX implementation lands: every call reports "drive not ready".
#include <stdexcept>

#include "platform/dos/dos.h"

namespace pl {

std::unique_ptr<Dos> MakePosixDos(const PosixDosOptions&) {
  throw std::runtime_error("MakePosixDos: not built yet");
}

std::vector<DriveMapping> ParseDriveTable(const char*, const char*) { return {}; }

}  // namespace pl
