// An archive command as a value. The shell row (F9, Ctrl-F9, Alt-S, F10, Ctrl-F1, F8), the command
// menu's Archive and UnArchive entries and the archive window build an ArchiveRequest: the family,
// the tagged names, the mode, the directories and the password rule. The family's dialogs add the
// user's choice; its builder turns (settings, choice, request) into a RunPlan by a pure function;
// the runner carries the plan out.
//
//   ArchiveRequest r = FilesRequest(s, ArchiveMode::WholeDirectory);   // Ctrl-F9
//   OpResult done = ArchiveCommand(s, r);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/archive_system.h"
#include "core/session.h"

namespace pl {

// What a compress command packs.
enum class ArchiveMode {
  Tagged,          // the tagged LEFT files into one archive (F9)
  WholeDirectory,  // the whole LEFT directory: the family's own recursion switched on (Ctrl-F9)
  PerFile,         // every tagged file into an archive of its own (Alt-S)
};

// Where the names come from.
enum class NamesFrom {
  LeftFiles,     // the tagged files of the LEFT window
  ShownArchive,  // the tagged members of the archive the archive window shows
};

// Which password the command line may carry.
enum class PasswordUse {
  AsSettings,  // with "Use Password": the stored one, or the one the password dialog gives now
  StoredOnly,  // with "Use Password": the stored one only, never asked for (F8)
};

// One tagged name: a LEFT file's NAME.EXT with its DOS date and time, or a member's name.
struct RequestName {
  std::string name;
  uint32_t dateTime = 0;  // files only: date in the high word, time in the low one
  bool operator==(const RequestName&) const = default;
};

struct ArchiveRequest {
  uint8_t family = kNoSystem;
  ArchiveMode mode = ArchiveMode::Tagged;
  NamesFrom from = NamesFrom::LeftFiles;
  std::vector<RequestName> names;  // in list order
  // The LEFT directory with its backslash, and the RIGHT directory as a target (a backslash only
  // at a root).
  std::string leftDir;
  std::string targetDir;
  // NamesFrom::ShownArchive: the DOS path of the archive shown.
  std::string shownArchive;
  // The LEFT cursor entry's name (also while the RIGHT window is current); empty when there is none.
  std::string leftCursorName;
  // The response file the lines name.
  std::string responseFile;
  PasswordUse password = PasswordUse::AsSettings;
};

// The extension of a name: the text after its last dot, empty when there is none.
std::string ExtensionOf(const std::string& name);
// The name up to its first dot.
std::string BaseNameOf(const std::string& name);
// A directory and a name joined by one backslash.
std::string JoinDos(const std::string& dir, const std::string& name);

// The request over the tagged LEFT files, with the family in use.
ArchiveRequest FilesRequest(Session& s, ArchiveMode mode = ArchiveMode::Tagged);
// As FilesRequest, with the LEFT entry `cursor` alone when nothing is tagged (no tag is made).
ArchiveRequest TaggedOrCursorRequest(Session& s, int cursor);
// The request over the tagged members of the archive window, with `family`, the family that reads
// the archive shown.
ArchiveRequest MembersRequest(Session& s, uint8_t family);
// The names of a request again from the LEFT tags, after an operation changed them.
void RetakeFileNames(Session& s, ArchiveRequest& request);

// The plain password a command line of this request carries: empty when "Use Password" is off;
// with PasswordUse::AsSettings the stored one or, when none is stored, the one the dialog gives now.
std::string SettlePassword(Session& s, const ArchiveRequest& request);

}  // namespace pl
