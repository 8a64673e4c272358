// The drive table: which host directory each drive letter stands for (PL44_DRIVES).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace pl {

// "C=/home/ann;Z=/": the text form that PL44_DRIVES holds and that programs we start receive.
std::string FormatDriveTable(const std::vector<DriveMapping>& drives);
// A host path with "." and ".." components and repeated slashes removed, made absolute against
// `cwd` when relative; no trailing slash except for "/".
std::string NormalHostPath(std::string_view path, std::string_view cwd);
// The rest of `path` below `root` ("" when equal), or nothing when `root` is not a prefix of it at a
// component boundary. Both must be normal host paths.
std::optional<std::string_view> PathBelow(std::string_view path, std::string_view root);

}  // namespace pl
