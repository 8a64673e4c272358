/*
 * Turns a menu choice into PKPAK or PKUNPAK command lines and runs them. On each side the command
 * function shows a table through ChooseCommand, casts the chosen key to that side's enum, settles
 * the password and has a builder make the plan; the builder finds the switch again in the same
 * table by that enum value. The table keys and the enum values must therefore stay equal.
 */
#include "drivers/pkpak.h"

#include <array>
#include <optional>
#include <string>

#include "drivers/family_common.h"
#include "drivers/program_runner.h"

namespace pl {
namespace {

constexpr std::array<CommandItem, 8> kPkpakItems = {{
    {1, "-a   Add to ARChive", 2, "Adds tagged files to PK ARChive.", "-a"},
    {2, "-ax  Add with comment", 3, "Adds tagged files to PK ARChive and prompts for ARChive comment", "-ax"},
    {3, "-ac  Add with comments", 3, "Adds tagged files to PK ARChive, prompts for file comments.", "-ac"},
    {4, "-axk Add with comments", 4, "Adds files, prompts for PK ARChive and file comments.", "-axc"},
    {5, "-f   Freshen ARChive", 2, "If tagged files in ARChive, then freshens the ARChive.", "-f"},
    {6, "-u   Update ARChive", 2, "Update files in ARChive", "-u"},
    {7, "-i   Add changed files", 2, "Add changed files to ARChive.", "-i"},
    {8, "-m   Move to ARChive", 2, "Move files to ARChive, then delete them.", "-m"},
}};

// The switch sent is the last column, which can differ from the one on show: Erase reads "-e" and
// sends "-d", View Comments reads "-v" and sends "-vc".
constexpr std::array<CommandItem, 8> kPkunpakItems = {{
    {1, "-x   Extract Files", 2, "Extracts files from a PK archive.", "-x"},
    {2, "-r   Replace", 2, "Extracts files from a PK ARChive, overwrites existing files.", "-r"},
    {3, "-n   Newer", 2, "Extracts only if files in PK ARChive are newer.", "-n"},
    {4, "-pa  Printer - ASCII", 3, "Extract files to the printer in the ASCII mode.", "-pa"},
    {5, "-pb  Printer - BIN", 3, "Extract files to the printer in the BINARY mode.", "-pb"},
    {6, "-t   Test", 2, "Test PK ARChive for integrity.", "-t"},
    {7, "-e   Erase", 2, "Erase (delete) files from a PK ARChive file.", "-d"},
    {8, "-v   View Comments", 2, "View individual file comments.", "-vc"},
}};

// PgDn is no ending key of these menus.
CommandMenuPlace MenuPlace() {
  CommandMenuPlace place;
  place.endings.pgDn = false;
  return place;
}

}  // namespace

RunPlan PkpakArchivePlan(const ConfigRecord& config, const PkpakChoice& choice, const ArchiveRequest& request) {
  const std::string sw = WithG(CommandOf(kPkpakItems, choice.item), choice.password);
  // The last argument is true for Move alone, the choice whose help line says the files are
  // deleted afterwards.
  return ListCompressPlan(config, choice.archive, "PKPAK " + sw, request, choice.item == PkpakItem::Move);
}

RunPlan PkunpakUnarchivePlan(const ConfigRecord& config, const PkunpakChoice& choice, const ArchiveRequest& request) {
  const std::string sw = WithG(CommandOf(kPkunpakItems, choice.item), choice.password);
  if (choice.item == PkunpakItem::ViewComments) return ViewPlan(config, "PKPAK " + sw + " ", request);
  RunPlan plan;
  // Here the archive's path is part of the line and the request's names are its members. The
  // target brings its own leading blank because the pieces are simply joined; Erase passes an
  // empty tail, as nothing is extracted.
  if (request.from == NamesFrom::ShownArchive) {
    const std::string& shown = request.shownArchive;
    // PKUNPAK cannot remove members: PKPAK does, given their names.
    plan = choice.item == PkunpakItem::Erase
               ? MemberBatchPlan(config, "PKPAK " + sw + " " + shown, request, {})
               : ResponsePlan(config, "PKUNPAK " + sw + " " + shown, request, " " + request.targetDir);
  } else {
    plan = EachArchivePlan(config, "PKUNPAK " + sw + " ", request, " " + request.targetDir);
  }
  // Erasing members changes the archives of the LEFT window: their sizes are read again.
  if (choice.item == PkunpakItem::Erase) plan.result.rereadLeft = true;
  return plan;
}

OpResult PkpakArchive(Session& s, const ArchiveRequest& request) {
  InLeftDirectory inLeft(s);
  PkpakChoice choice;
  choice.archive = SettleArchiveName(s, request);
  // A cancelled name ends the command before the menu is shown, with an empty result.
  if (choice.archive.cancelled) return {};
  const CommandItem* item = ChooseCommand(s, " PKPAK Options ", HelpMenu::PkpakOptions, kPkpakItems, MenuPlace());
  if (!item) return {};
  choice.item = static_cast<PkpakItem>(item->key);
  choice.password = SettlePassword(s, request);
  return RunPlanned(s, PkpakArchivePlan(s.config, choice, request));
}

OpResult PkunpakUnarchive(Session& s, const ArchiveRequest& request) {
  InLeftDirectory inLeft(s);
  const CommandItem* item = ChooseCommand(s, " PKUNPAK Options ", HelpMenu::PkunpakOptions, kPkunpakItems, MenuPlace());
  if (!item) return {};
  PkunpakChoice choice;
  choice.item = static_cast<PkunpakItem>(item->key);
  choice.password = SettlePassword(s, request);
  // The plan is built from `names`, the request the helper hands over, and not from the outer
  // `request`: with Erase the two can differ once the user has been asked.
  return RunAskingBeforeDeleteAll(s, choice.item == PkunpakItem::Erase, request, [&](const ArchiveRequest& names) {
    return PkunpakUnarchivePlan(s.config, choice, names);
  });
}

}  // namespace pl
