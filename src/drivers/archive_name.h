// The archive a compress command writes, the same for every family: the hot archive when it is on,
// none in separate-archives mode (each tagged file gets an archive of its own), else the name the
// " Name Archive File " dialog gives. And the date reset of the families that offer it: the archive
// is dated like the newest tagged LEFT file after a run that made or changed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/session.h"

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

// Settles the archive name of a compress command under the system in use.
ArchiveName SettleArchiveName(Session& s);

// "Time/Date reset to latest" for one compress command: made before the run, applied after it.
class ArchiveDateReset {
 public:
  // Notes the archive file as it stands before the run; nothing is noted (and nothing will be
  // reset) when the setting is off, in separate-archives mode, or when no name was settled.
  ArchiveDateReset(Session& s, const ArchiveName& archive);
  // Gives the archive file the newest date and time of the tagged entries among the first
  // `entryCount` of the LEFT list, when the run made or changed that file and at least one entry
  // was tagged. A file that cannot be opened is left as it is.
  void Apply(int entryCount);

 private:
  struct FileState {
    uint64_t size = 0;
    uint16_t date = 0, time = 0;
    bool operator==(const FileState&) const = default;
  };
  std::optional<FileState> Look() const;

  Session& s_;
  std::string file_;  // empty: no reset
  std::optional<FileState> before_;
};

}  // namespace pl
