#include "drivers/pkpak.h"

#include <array>
#include <optional>
#include <string>

#include "drivers/archive_name.h"
#include "drivers/family_common.h"
#include "drivers/program_runner.h"

namespace pl {
namespace {

enum PkpakKey { kMove = 8 };
constexpr std::array<CommandItem, 8> kPkpak = {{
    {1, "-a   Add to ARChive", 2, "Adds tagged files to PK ARChive.", "-a"},
    {2, "-ax  Add with comment", 3, "Adds tagged files to PK ARChive and prompts for ARChive comment", "-ax"},
    {3, "-ac  Add with comments", 3, "Adds tagged files to PK ARChive, prompts for file comments.", "-ac"},
    {4, "-axk Add with comments", 4, "Adds files, prompts for PK ARChive and file comments.", "-axc"},
    {5, "-f   Freshen ARChive", 2, "If tagged files in ARChive, then freshens the ARChive.", "-f"},
    {6, "-u   Update ARChive", 2, "Update files in ARChive", "-u"},
    {7, "-i   Add changed files", 2, "Add changed files to ARChive.", "-i"},
    {kMove, "-m   Move to ARChive", 2, "Move files to ARChive, then delete them.", "-m"},
}};

enum PkunpakKey { kErase = 7, kViewComments = 8 };
constexpr std::array<CommandItem, 8> kPkunpak = {{
    {1, "-x   Extract Files", 2, "Extracts files from a PK archive.", "-x"},
    {2, "-r   Replace", 2, "Extracts files from a PK ARChive, overwrites existing files.", "-r"},
    {3, "-n   Newer", 2, "Extracts only if files in PK ARChive are newer.", "-n"},
    {4, "-pa  Printer - ASCII", 3, "Extract files to the printer in the ASCII mode.", "-pa"},
    {5, "-pb  Printer - BIN", 3, "Extract files to the printer in the BINARY mode.", "-pb"},
    {6, "-t   Test", 2, "Test PK ARChive for integrity.", "-t"},
    {kErase, "-e   Erase", 2, "Erase (delete) files from a PK ARChive file.", "-d"},
    {kViewComments, "-v   View Comments", 2, "View individual file comments.", "-vc"},
}};

// PgDn is no ending key of these menus.
CommandMenuPlace MenuPlace() {
  CommandMenuPlace place;
  place.endings.pgDn = false;
  return place;
}

}  // namespace

OpResult PkpakArchive(Session& s, int entryCount) {
  InLeftDirectory inLeft(s);
  const ArchiveName archive = SettleArchiveName(s);
  if (archive.cancelled) return {};
  const CommandItem* item = ChooseCommand(s, " PKPAK Options ", HelpMenu::PkpakOptions, kPkpak, MenuPlace());
  if (!item) return {};
  return RunListCompress(s, archive, "PKPAK " + WithGPassword(s, item->command), entryCount,
                         item->key == kMove);
}

OpResult PkunpakUnarchive(Session& s, int entryCount) {
  InLeftDirectory inLeft(s);
  const CommandItem* item = ChooseCommand(s, " PKUNPAK Options ", HelpMenu::PkunpakOptions, kPkunpak, MenuPlace());
  if (!item) return {};
  const std::string sw = WithGPassword(s, item->command);

  if (s.archiveWindow.Open()) {
    const std::string& shown = s.archiveWindow.archivePath;
    // PKUNPAK cannot remove members: PKPAK does, given their names.
    if (item->key == kErase) return RunWithMemberNames(s, "PKPAK " + sw + " " + shown, entryCount);
    ResponseFileRun run;
    run.fromArchiveWindow = true;
    if (item->key == kViewComments) {
      // The comments of the archive shown, once.
      run.perFileView = true;
      run.shownArchive = shown;
      return RunWithResponseFile(s, "PKPAK " + sw, entryCount, run);
    }
    return RunWithResponseFile(s, "PKUNPAK " + sw + " " + shown, entryCount, run);
  }

  if (item->key == kViewComments) {
    ResponseFileRun run;
    run.perFileView = true;
    return RunWithResponseFile(s, "PKPAK " + sw + " ", entryCount, run);
  }
  std::optional<DeleteAllQuestion> question;
  if (item->key == kErase && !question.emplace(s, entryCount).AnyConfirmed()) return {};
  return RunForEachArchive(s, "PKUNPAK " + sw + " ", entryCount);
}

}  // namespace pl
