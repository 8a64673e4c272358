/*
 * Turns the user's menu choices for ARC, ARCA and ARCE into command lines and runs them. Each
 * command enters the LEFT directory, settles the archive name when compressing, shows its option
 * menu and, for ARC, settles a password. The choice then goes to a plan builder, which only
 * computes a RunPlan from its arguments, and the plan goes to the runner. Cancelling the name or
 * the menu returns an empty result before anything is run.
 */
#include "drivers/arc.h"

#include <array>
#include <optional>
#include <string>

#include "drivers/family_common.h"
#include "drivers/program_runner.h"

namespace pl {
namespace {

// The first number of each item is its key, which the commands cast straight to the menu's enum:
// keys and enum values must stay in step. The last text is what CommandOf puts on the command
// line.
constexpr std::array<CommandItem, 4> kArcCompress = {{
    {1, "-a   Add to archive", 2, "Adds tagged files to archive.", "-a"},
    {2, "-f   Freshen archive", 2, "If tagged files in archive, then freshens the archive.", "-f"},
    {3, "-u   Update archive", 2, "Update files in archive", "-u"},
    {4, "-m   Move to archive", 2, "Move files to archive, then delete them.", "-m"},
}};

constexpr std::array<CommandItem, 5> kArcExtractItems = {{
    {1, "-x   Extract", 2, "Extracts files from an ARC archive.", "e"},
    {2, "-o   Overwrite", 2, "Extracts and overwrites existing files from ARC archive.", "eo"},
    {3, "-t   Test", 2, "Test integrity of files in an ARC archive", "t"},
    {4, "-p   Std. Output", 2, "Extract files from an ARC archive to standard output device.", "p"},
    {5, "-d   Delete", 2, "Delete (remove) files from an ARC archive file.", "d"},
}};

// The command texts are empty because ArcaArchivePlan never reads them: it passes a move on as a
// flag.
constexpr std::array<CommandItem, 2> kArcaItems = {{
    {1, "a   Add to archive", 1, "Adds tagged files to archive.", ""},
    {2, "m   Move to archive", 1, "Move files to archive, then delete them.", ""},
}};

// The command text of an ARCE item is its switch text.
constexpr std::array<CommandItem, 4> kArce = {{
    {1, "x   Extract Files", 1, "Extracts files from ARCA archive.", ""},
    {2, "r   Reuse Files", 1, "Extracts files from ARCA archive, replacing existing files.", " /R"},
    {3, "p   Standard Out", 1, "Extracts files from ARCA archive to standard output device.", " /P"},
    {4, "t   Test Integrity", 1, "Tests files in an ARCA archive.", " /T"},
}};

}  // namespace

// The line starts with "ARC " and the item's switch, to which WithG adds the password; a move is
// also passed on as a flag.
RunPlan ArcArchivePlan(const ConfigRecord& config, const ArcCompressChoice& choice, const ArchiveRequest& request) {
  return ListCompressPlan(config, choice.archive, "ARC " + WithG(CommandOf(kArcCompress, choice.item), choice.password),
                          request, choice.item == ArcCompressItem::Move);
}

RunPlan ArcUnarchivePlan(const ConfigRecord& config, const ArcExtractChoice& choice, const ArchiveRequest& request) {
  // The closing blank separates the command from the archive name, which is added here for the
  // shown archive or per run by EachArchivePlan.
  std::string line = "ARC " + WithG(CommandOf(kArcExtractItems, choice.item), choice.password) + " ";
  RunPlan plan;
  if (request.from == NamesFrom::ShownArchive) {
    line += request.shownArchive;
    // Deleting members is ARC acting on the archive shown: the response file names them, and no
    // target directory follows. ARC extracts a member to the path it is named by.
    plan = choice.item == ArcExtractItem::Delete
               ? ResponsePlan(config, line, request)
               : MemberBatchPlan(config, line, request, {.prefix = WithBackslash(request.targetDir)});
  } else {
    // Every run ends in the same tail: with the target directory D:\OUT it is " D:\OUT\*.*".
    plan = EachArchivePlan(config, line, request, " " + JoinDos(request.targetDir, "*.*"));
  }
  // Deleting members changes the archives of the LEFT window: their sizes are read again.
  if (choice.item == ArcExtractItem::Delete) plan.result.rereadLeft = true;
  return plan;
}

// Separate mode gives the builder no archive name, only "ARCA ", for one run per file; otherwise
// the names are batched behind one archive.
RunPlan ArcaArchivePlan(const ConfigRecord& config, const ArcaChoice& choice, const ArchiveRequest& request) {
  const bool move = choice.item == ArcaItem::Move;
  RunPlan plan = choice.archive.separate ? EachFilePlan(config, "ARCA ", request, move)
                                         : NameBatchPlan(config, "ARCA " + choice.archive.name, request, move);
  // Moved files leave the LEFT directory, so its window must be read again.
  if (move) plan.result.rereadLeft = true;
  plan.dateReset = DateResetOf(config, choice.archive, request);
  return plan;
}

RunPlan ArceUnarchivePlan(const ConfigRecord& config, const ArceChoice& choice, const ArchiveRequest& request) {
  // The switch texts bring their own leading blank: D:\OUT with Reuse gives " D:\OUT /R", and
  // Extract, with an empty text, just " D:\OUT". Both forms below share this tail.
  const std::string tail = " " + request.targetDir + std::string(CommandOf(kArce, choice.item));
  if (request.from == NamesFrom::ShownArchive)
    return MemberBatchPlan(config, "ARCE " + request.shownArchive, request, {.tail = tail});
  return EachArchivePlan(config, "ARCE ", request, tail);
}

OpResult ArcArchive(Session& s, const ArchiveRequest& request) {
  // Declared first so that it lives until the function returns and covers both the dialogs and the
  // run.
  InLeftDirectory inLeft(s);
  ArcCompressChoice choice;
  choice.archive = SettleArchiveName(s, request);
  if (choice.archive.cancelled) return {};
  const CommandItem* item = ChooseCommand(s, " ARC Options ", HelpMenu::ArcCompress, kArcCompress);
  if (!item) return {};
  choice.item = static_cast<ArcCompressItem>(item->key);
  // Asked for only after an item is chosen, so a cancelled menu never leads to a password.
  choice.password = SettlePassword(s, request);
  return RunPlanned(s, ArcArchivePlan(s.config, choice, request));
}

OpResult ArcUnarchive(Session& s, const ArchiveRequest& request) {
  InLeftDirectory inLeft(s);
  const CommandItem* item = ChooseCommand(s, " ARC Options ", HelpMenu::ArcExtract, kArcExtractItems);
  if (!item) return {};
  ArcExtractChoice choice;
  choice.item = static_cast<ArcExtractItem>(item->key);
  choice.password = SettlePassword(s, request);
  // The plan is built inside the callback from the names handed to it, which need not be the whole
  // original request. The lambda holds choice and s by reference and must not outlive this call.
  return RunAskingBeforeDeleteAll(s, choice.item == ArcExtractItem::Delete, request, [&](const ArchiveRequest& names) {
    return ArcUnarchivePlan(s.config, choice, names);
  });
}

OpResult ArcaArchive(Session& s, const ArchiveRequest& request) {
  InLeftDirectory inLeft(s);
  ArcaChoice choice;
  choice.archive = SettleArchiveName(s, request);
  if (choice.archive.cancelled) return {};
  const CommandItem* item = ChooseCommand(s, " ARCA Options ", HelpMenu::ArcaOptions, kArcaItems);
  if (!item) return {};
  choice.item = static_cast<ArcaItem>(item->key);
  // The password in choice stays empty, as the ARCA builder uses none.
  return RunPlanned(s, ArcaArchivePlan(s.config, choice, request));
}

OpResult ArceUnarchive(Session& s, const ArchiveRequest& request) {
  InLeftDirectory inLeft(s);
  const CommandItem* item = ChooseCommand(s, " ARCE Options ", HelpMenu::ArceOptions, kArce);
  if (!item) return {};
  ArceChoice choice;
  choice.item = static_cast<ArceItem>(item->key);
  // No archive name is settled here, since the request already says which archives to extract; no
  // item deletes, so nothing is asked before the run.
  return RunPlanned(s, ArceUnarchivePlan(s.config, choice, request));
}

}  // namespace pl
