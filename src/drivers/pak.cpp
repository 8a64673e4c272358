/*
 * Builds PAK command lines for packing and unpacking from two menu tables. Each command shows its
 * menu, settles a password, and has a plan builder join the command letters of the row, the
 * switches from settings and choice, and the archive names. Toggles are handled while the menu is
 * open: remarks and path restore live in the configuration and are read again by the builders,
 * whereas Include SubDirs travels in the choice, because one way of calling the command switches
 * it on for that run alone.
 */
#include "drivers/pak.h"

#include <optional>
#include <string>
#include <vector>

#include "drivers/family_common.h"
#include "drivers/option_menu.h"
#include "drivers/program_runner.h"

namespace pl {
namespace {

// --- the PAK menu ---

constexpr int kAdd = 1, kFreshen = 2, kUpdate = 3, kMove = 4, kRemarks = 5, kSubdirs = 6, kSelfExtracting = 7;

struct PakRow {
  OptionItem item;
  std::string_view command;  // empty for the toggles
};
// The keys are cast to PakItem and back again, so they must keep the values of that enum. The
// commands leave out "PAK ", which the plan builder puts in front.
const std::vector<PakRow> kPakRows = {
    {{kAdd, "a   Add", 1, "Adds files to a PAK archive."}, "a"},
    {{kFreshen, "f   Freshen", 1, "If files exist in PAK archive, then freshens the archive."}, "f"},
    {{kUpdate, "u   Update", 1, "Update files in PAK archive, adds if not in archive."}, "u"},
    {{kMove, "m   Move to archive", 1, "Moves files to a PAK archive, then deletes them."}, "m"},
    {{kRemarks, "r   Add Remarks =     OFF", 1, "Prompts for remarks during PAK operation."}, ""},
    {{kSubdirs, "i   Include SubDirs = OFF", 1,
      "Recursively packs all files in current directory and all subdirectories."},
     ""},
    {{kSelfExtracting, "x   Create SFX EXE", 1, "Creates self-extracting .EXE file (instead of .PAK)."}, "a /exe"},
};

// --- the UNPAK menu ---

constexpr int kExtract = 1, kExtractMove = 2, kNewer = 3, kOverwrite = 4, kViewRemarks = 5, kTest = 6, kDelete = 7,
              kToSfx = 8, kPathRestore = 9;

// Same scheme as above, with the keys tied to UnpakItem. Some commands carry fixed switches, so
// further switches are appended after them.
const std::vector<PakRow> kUnpakRows = {
    {{kExtract, "e   Extract", 1, "Extracts files from a PAK archive."}, "E /WP"},
    {{kExtractMove, "x   Move", 1, "Extracts files from a PAK archive, then removes them."}, "X /WP"},
    {{kNewer, "n   Newer", 1, "Extracts only if PAK archive is new than one on disk."}, "E /WO"},
    {{kOverwrite, "o   Overwrite", 1, "Extracts and overwrites any existing files."}, "E /WA"},
    {{kViewRemarks, "v   View Remarks", 1, "View PAK file contents, including remarks."}, "V /R"},
    {{kTest, "t   Test", 1, "Test integrity of files in a PAK archive."}, "T"},
    {{kDelete, "d   Delete", 1, "Delete files inside a PAK archive."}, "D"},
    {{kToSfx, "s   Convert to SFX", 1, "Create self-extracting .EXE file from existing .PAK file"}, "C /EXE"},
    {{kPathRestore, "p   Path Restore = OFF", 1, "Unpack and restore files to original PATHs"}, ""},
};

// Both menus share place and frame; the callers add their own toggles and ending keys to the
// layout returned.
OptionMenuLayout PakMenu(std::string header, HelpMenu help, const std::vector<PakRow>& rows) {
  OptionMenuLayout layout;
  layout.help = help;
  layout.header = std::move(header);
  layout.col = 28;
  layout.row = 7;
  for (const PakRow& r : rows) layout.items.push_back(r.item);
  return layout;
}

// The row chosen, or nullptr when the menu ended without a choice.
const PakRow* RunPakMenu(Session& s, OptionMenuLayout layout, const std::vector<PakRow>& rows) {
  // The rows passed must be those the layout was built from, since the key is looked up in them.
  // The result points into the table and stays valid.
  const int key = RunOptionMenu(s, layout);
  for (const PakRow& r : rows)
    if (key != kNoChoice && r.item.key == key) return &r;
  return nullptr;
}

// `subdirs` is Include SubDirs as the menu shows it; `switched`: Ctrl-F9 shows it on, and a toggle
// changes only what this command does, not the setting.
const PakRow* ChoosePakCommand(Session& s, bool& subdirs, bool switched) {
  OptionMenuLayout layout = PakMenu(" PAK Options ", HelpMenu::PakOptions, kPakRows);
  layout.endings.backspace = true;
  layout.text = [&s, &subdirs](int key) -> std::optional<std::string> {
    if (key == kRemarks)
      return ToggleText(s.config.Get(cfg::kPakAddRemarks), " r   Add Remarks =      ON ",
                        " r   Add Remarks =     OFF ");
    // Shows the flag of this command and not the setting, as the two differ while the menu was
    // opened by Ctrl-F9.
    if (key == kSubdirs) return ToggleText(subdirs, " i   Include Subdirs =  ON ", " i   Include Subdirs = OFF ");
    return std::nullopt;
  };
  // Without `switched`, flag and setting start equal and flip together. With it, the setting is
  // off and the flag on: choosing the item turns the flag off and leaves the setting alone.
  // `subdirs` belongs to the caller, which reads the outcome after the menu.
  layout.stay = [&s, &subdirs, switched](int key) {
    if (key == kRemarks) s.config.Toggle(cfg::kPakAddRemarks);
    if (key == kSubdirs) {
      if (!switched) s.config.Toggle(cfg::kPakIncludeSubdirs);
      subdirs = !subdirs;
    }
    return key == kRemarks || key == kSubdirs;
  };
  return RunPakMenu(s, std::move(layout), kPakRows);
}

// A key without a row gives an empty text, and the line is then "PAK " with no command letter.
std::string_view CommandOf(const std::vector<PakRow>& rows, int key) {
  for (const PakRow& r : rows)
    if (r.item.key == key) return r.command;
  return {};
}

const PakRow* ChooseUnpakCommand(Session& s) {
  OptionMenuLayout layout = PakMenu(" UNPAK Options ", HelpMenu::UnpakOptions, kUnpakRows);
  // PgDn carries out the highlighted item here, where every other option menu takes it as Esc.
  layout.endings.pgDnChooses = true;
  layout.text = [&s](int key) -> std::optional<std::string> {
    if (key == kPathRestore)
      return ToggleText(s.config.Get(cfg::kPakPathRestore), " p   Path Restore =  ON", " p   Path Restore = OFF");
    return std::nullopt;
  };
  // Path Restore is written to the configuration at once, so leaving the menu with Esc keeps the
  // flip.
  layout.stay = [&s](int key) {
    if (key != kPathRestore) return false;
    s.config.Toggle(cfg::kPakPathRestore);
    return true;
  };
  return RunPakMenu(s, std::move(layout), kUnpakRows);
}

}  // namespace

RunPlan PakArchivePlan(const ConfigRecord& config, const PakChoice& choice, const ArchiveRequest& request) {
  // The switches follow in a fixed order before the archive name. Add with remarks and
  // subdirectories on, no password and an archive named BOOKS gives "PAK a /R /I BOOKS.PAK".
  std::string line = "PAK " + std::string(CommandOf(kPakRows, static_cast<int>(choice.item)));
  if (config.Get(cfg::kPakAddRemarks)) line += " /R";
  if (!choice.password.empty()) line += " /G=" + choice.password;
  if (choice.includeSubdirs) line += " /I";

  RunPlan plan;
  // Tested first, so with separate archives and Include SubDirs both on there is still a run per
  // file, its line carrying "/I".
  if (choice.archive.separate) {
    plan = EachFilePlan(config, line, request);
  } else if (choice.includeSubdirs) {
    // With Include SubDirs PAK finds the files itself, in the whole tree: one run, no list.
    plan = PlanOf(config, RunForm::Direct, request);
    plan.runs.push_back({line + " " + choice.archive.name + ".PAK"});
  } else {
    // Here the tagged names go to PAK through a response file and not on the command line.
    plan = ResponsePlan(config, line + " " + choice.archive.name + ".PAK", request);
  }
  // Moved files vanish from the left directory, so its listing must be read again.
  if (choice.item == PakItem::Move) plan.result.rereadLeft = true;
  plan.dateReset = DateResetOf(config, choice.archive, request);
  return plan;
}

RunPlan PakUnarchivePlan(const ConfigRecord& config, const UnpakChoice& choice, const ArchiveRequest& request) {
  // Decides where the target directory goes: before the member names when they come from the
  // archive window, after the archive name otherwise.
  const bool shown = request.from == NamesFrom::ShownArchive;
  std::string line = "PAK " + std::string(CommandOf(kUnpakRows, static_cast<int>(choice.item)));
  // In the archive window each member is named with its target path: no stored paths there.
  if (config.Get(cfg::kPakPathRestore) && !shown) line += " /PATH";
  if (!choice.password.empty()) line += " /G" + choice.password;

  RunPlan plan = shown ? MemberBatchPlan(config, line + " " + request.shownArchive, request,
                                         {.prefix = WithBackslash(request.targetDir)})
                       : EachArchivePlan(config, line + " ", request, " " + request.targetDir);
  // Moving out, deleting and converting change the archives themselves or add a program beside them.
  if (choice.item == UnpakItem::ExtractMove || choice.item == UnpakItem::Delete || choice.item == UnpakItem::ToSfx)
    plan.result.rereadLeft = true;
  return plan;
}

OpResult PakArchive(Session& s, const ArchiveRequest& request) {
  InLeftDirectory inLeft(s);
  PakChoice choice;
  choice.archive = SettleArchiveName(s, request);
  // Nothing has been shown or changed yet, so a cancelled or missing name can simply return.
  if (choice.archive.cancelled || (!choice.archive.separate && choice.archive.name.empty())) return {};
  // Ctrl-F9 packs the whole LEFT tree: Include SubDirs for this command only.
  const bool switched = request.mode == ArchiveMode::WholeDirectory && !s.config.Get(cfg::kPakIncludeSubdirs);
  // With the setting off, Ctrl-F9 makes this true; with the setting on, `switched` is false and
  // the setting alone makes it true. The menu then works on this field directly, so it holds the
  // final state once a row is chosen.
  choice.includeSubdirs = switched || s.config.Get(cfg::kPakIncludeSubdirs);
  const PakRow* row = ChoosePakCommand(s, choice.includeSubdirs, switched);
  if (!row) return {};
  choice.item = static_cast<PakItem>(row->item.key);
  // Asked for after the menu, so a user who leaves the menu is not troubled for a password.
  choice.password = SettlePassword(s, request);
  return RunPlanned(s, PakArchivePlan(s.config, choice, request));
}

OpResult PakUnarchive(Session& s, const ArchiveRequest& request) {
  InLeftDirectory inLeft(s);
  const PakRow* row = ChooseUnpakCommand(s);
  if (!row) return {};
  UnpakChoice choice;
  choice.item = static_cast<UnpakItem>(row->item.key);
  choice.password = SettlePassword(s, request);
  // Members deleted from the archive window also pass through here, as do the items that delete
  // nothing; the flag tells the runner which case it is. The password is settled once and serves
  // whatever names the callback receives.
  return RunAskingBeforeDeleteAll(s, choice.item == UnpakItem::Delete, request, [&](const ArchiveRequest& names) {
    return PakUnarchivePlan(s.config, choice, names);
  });
}

}  // namespace pl
