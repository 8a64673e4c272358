#include "drivers/arc.h"

#include <array>
#include <optional>
#include <string>

#include "drivers/archive_name.h"
#include "drivers/family_common.h"
#include "drivers/program_runner.h"

namespace pl {
namespace {

enum ArcCompressKey { kArcMove = 4 };
constexpr std::array<CommandItem, 4> kArcCompress = {{
    {1, "-a   Add to archive", 2, "Adds tagged files to archive.", "-a"},
    {2, "-f   Freshen archive", 2, "If tagged files in archive, then freshens the archive.", "-f"},
    {3, "-u   Update archive", 2, "Update files in archive", "-u"},
    {kArcMove, "-m   Move to archive", 2, "Move files to archive, then delete them.", "-m"},
}};

enum ArcExtractKey { kArcDelete = 5 };
constexpr std::array<CommandItem, 5> kArcExtractItems = {{
    {1, "-x   Extract", 2, "Extracts files from an ARC archive.", "e"},
    {2, "-o   Overwrite", 2, "Extracts and overwrites existing files from ARC archive.", "eo"},
    {3, "-t   Test", 2, "Test integrity of files in an ARC archive", "t"},
    {4, "-p   Std. Output", 2, "Extract files from an ARC archive to standard output device.", "p"},
    {kArcDelete, "-d   Delete", 2, "Delete (remove) files from an ARC archive file.", "d"},
}};

enum ArcaKey { kArcaMove = 2 };
constexpr std::array<CommandItem, 2> kArca = {{
    {1, "a   Add to archive", 1, "Adds tagged files to archive.", ""},
    {kArcaMove, "m   Move to archive", 1, "Move files to archive, then delete them.", ""},
}};

// The command text of an ARCE item is its switch text.
constexpr std::array<CommandItem, 4> kArce = {{
    {1, "x   Extract Files", 1, "Extracts files from ARCA archive.", ""},
    {2, "r   Reuse Files", 1, "Extracts files from ARCA archive, replacing existing files.", " /R"},
    {3, "p   Standard Out", 1, "Extracts files from ARCA archive to standard output device.", " /P"},
    {4, "t   Test Integrity", 1, "Tests files in an ARCA archive.", " /T"},
}};

}  // namespace

OpResult ArcArchive(Session& s, int entryCount) {
  InLeftDirectory inLeft(s);
  const ArchiveName archive = SettleArchiveName(s);
  if (archive.cancelled) return {};
  const CommandItem* item = ChooseCommand(s, " ARC Options ", HelpMenu::ArcCompress, kArcCompress);
  if (!item) return {};
  return RunListCompress(s, archive, "ARC " + WithGPassword(s, item->command), entryCount,
                         item->key == kArcMove);
}

OpResult ArcUnarchive(Session& s, int entryCount) {
  InLeftDirectory inLeft(s);
  const CommandItem* item = ChooseCommand(s, " ARC Options ", HelpMenu::ArcExtract, kArcExtractItems);
  if (!item) return {};
  std::string line = "ARC " + WithGPassword(s, item->command) + " ";

  if (s.archiveWindow.Open()) {
    line += s.archiveWindow.archivePath;
    if (item->key != kArcDelete) return RunWithMemberNames(s, line, entryCount);
    // Deleting members is ARC acting on the archive shown: the response file names them, and no
    // target directory follows.
    ResponseFileRun run;
    run.fromArchiveWindow = true;
    run.compressSide = true;
    return RunWithResponseFile(s, line, entryCount, run);
  }
  std::optional<DeleteAllQuestion> question;
  if (item->key == kArcDelete && !question.emplace(s, entryCount).AnyConfirmed()) return {};
  return RunForEachArchive(s, line, entryCount);
}

OpResult ArcaArchive(Session& s, int entryCount) {
  InLeftDirectory inLeft(s);
  const ArchiveName archive = SettleArchiveName(s);
  if (archive.cancelled) return {};
  const CommandItem* item = ChooseCommand(s, " ARCA Options ", HelpMenu::ArcaOptions, kArca);
  if (!item) return {};
  const bool move = item->key == kArcaMove;

  ArchiveDateReset dateReset(s, archive);
  OpResult r;
  if (archive.separate) {
    // The per-file runner turns the leading "*" into " /D" at the end of every line.
    r = RunForEachFile(s, move ? "*ARCA " : "ARCA ", entryCount);
  } else {
    r = RunWithFileNames(s, "ARCA " + archive.name, entryCount, move);
  }
  if (move) r.rereadLeft = true;
  dateReset.Apply(entryCount);
  return r;
}

OpResult ArceUnarchive(Session& s, int entryCount) {
  InLeftDirectory inLeft(s);
  const CommandItem* item = ChooseCommand(s, " ARCE Options ", HelpMenu::ArceOptions, kArce);
  if (!item) return {};
  s.runner.arceSwitch = std::string(item->command);
  if (s.archiveWindow.Open()) return RunWithMemberNames(s, "ARCE " + s.archiveWindow.archivePath, entryCount);
  return RunForEachArchive(s, "ARCE ", entryCount);
}

}  // namespace pl
