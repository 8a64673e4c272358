// The archive a compress command writes, the same for every family: the hot archive when it is on,
// none in separate-archives mode (each tagged file gets an archive of its own), else the name the
// " Name Archive File " dialog gives.
#pragma once

#include <cstdint>
#include <string>

#include "core/session.h"
#include "drivers/archive_request.h"

namespace pl {

struct ArchiveName {
  // The name dialog was cancelled: the command ends before any menu is shown.
  bool cancelled = false;
  // Separate-archives mode (Alt-S): the runner names one archive per file.
  bool separate = false;
  bool hot = false;
  // The archive as the command line names it: the hot archive's path (PAK's without its ".PAK",
  // which the PAK line adds), or the RIGHT directory and the name typed, without extension. Empty
  // in separate-archives mode.
  std::string name;
  // The archive file the run leaves: the hot archive's own path, or the name with the extension
  // of the system in use.
  std::string file;
};

// Settles the archive name of a compress command of the request's family: the hot archive, none in
// separate-archives mode, else the one the name dialog gives.
ArchiveName SettleArchiveName(Session& s, const ArchiveRequest& request);

}  // namespace pl
