// The operations behind the ARC-family stand-ins (ARC, ARCA, ARCE, PKPAK, PKUNPAK, PAK): each
// family reads its own command line into one of these requests, and the work is done here, once.
//
// arc packs, unar unpacks what arc cannot (PAK's crushed and distilled members); the members are
// found, matched (ignoring case) and copied by our own container code (arc_container.h). Every
// member a backend wrote is read back and compared before an archive changes; every file a backend
// unpacked is checked against its CRC before it reaches the target directory.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "standins/shared/standin.h"

namespace pl::standin {

struct ArchiveName {
  std::string dos;             // as given on the command line
  std::string_view extension;  // ".ARC" or ".PAK": added when the name has none
};

enum class AddMode {
  Add,      // every file named, replacing members of the same name
  Freshen,  // only files newer than their member
  Update,   // files newer than their member, and files not in the archive
  Changed,  // files whose DOS archive bit is set; the bit is cleared once they are in
};

struct AddRequest {
  ArchiveName archive;
  AddMode mode = AddMode::Add;
  bool move = false;            // the files are removed once the archive holding them is in place
  bool subdirectories = false;  // patterns also match in the directories below (PAK /I)
  std::optional<std::string> password;
  std::vector<std::string> names;  // files and patterns; none: every file of the current directory
  bool userTerminal = false;       // the form asks the user questions (comments, remarks)
  // What cannot be done as asked (comments, crushing), said once when something goes in.
  std::vector<std::string_view> notes;
};
int AddToArchive(Call& call, const AddRequest& request);

enum class Overwrite { Never, Always, Newer };
enum class Output { Files, StandardOutput, PrinterText, PrinterBinary };

struct ExtractRequest {
  ArchiveName archive;
  // Members (names or patterns); a directory before a name is where that member goes. None: all.
  std::vector<std::string> names;
  std::optional<std::string> directory;  // where bare names go; unset: the current directory
  Overwrite overwrite = Overwrite::Never;
  Output output = Output::Files;
  bool keepPaths = false;    // a member stored with directories goes below them (PAK /PATH)
  bool removeAfter = false;  // members written out are deleted from the archive (PAK X)
  std::optional<std::string> password;
};
int ExtractFromArchive(Call& call, const ExtractRequest& request);

int TestArchive(Call& call, const ArchiveName& archive, const std::vector<std::string>& names,
                const std::optional<std::string>& password);

// Deletes the members named (patterns too; none: every member). A plain name that matches more
// than one member refuses the delete. `byArc`: arc deletes when it can read the whole archive;
// otherwise, and always without it, our own copy leaves the members out.
int DeleteFromArchive(Call& call, const ArchiveName& archive, const std::vector<std::string>& names,
                      bool byArc);

// arc's listing (lsar's when arc cannot read every member); `verbose` with methods and sizes.
int ListArchive(Call& call, const ArchiveName& archive, bool verbose);

// --- reading the command lines ---

// `words` with every "@file" replaced by the names that response file lists; false, with the
// failure reported, when one cannot be read.
bool ExpandNames(Call& call, std::span<const std::string> words, std::vector<std::string>& names);
// Moves the last of `names` into `directory` when it names an existing directory (or ends in '\'
// or ':'): the extraction target that follows the member names.
void TakeDirectory(Call& call, std::vector<std::string>& names, std::optional<std::string>& directory);
// A password given as "g" with nothing after it is no password.
std::optional<std::string> GivenPassword(const std::optional<std::string>& password);
// "NAME: unknown command WORD; nothing was changed." with the password left out of WORD.
int UnknownCommand(const Call& call, std::string_view shown);

}  // namespace pl::standin
