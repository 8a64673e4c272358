// The self-extracting archives among DOS programs. A DOS .EXE or .COM that holds an archive our
// readers know is unpacked into the current directory by its family's stand-in (with the password
// when "-sPW" was given), which is what the program itself would have done.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/posix_exec.h"

namespace pl::plcmd {

// The stand-in run that unpacks the DOS program at `hostPath`, called with the DOS parameter text
// `params`; nothing when it is no self-extracting archive we know. It has the signature Exec's
// options take, so that one recogniser serves both.
// Seam: the archive operations fill it in; until then every DOS program only gives its message.
std::optional<SelfExtraction> FindSelfExtraction(const std::string& hostPath, std::string_view params);

}  // namespace pl::plcmd
