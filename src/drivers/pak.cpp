#include "drivers/pak.h"

#include <optional>
#include <string>
#include <vector>

#include "config/password_dialog.h"
#include "drivers/archive_name.h"
#include "drivers/family_common.h"
#include "drivers/option_menu.h"
#include "drivers/program_runner.h"

namespace pl {
namespace {

// --- the PAK menu ---

enum PakKey { kAdd = 1, kFreshen, kUpdate, kMove, kRemarks, kSubdirs, kSelfExtracting };

struct PakRow {
  OptionItem item;
  std::string_view command;  // empty for the toggles
};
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

enum UnpakKey { kExtract = 1, kExtractMove, kNewer, kOverwrite, kViewRemarks, kTest, kDelete, kToSfx, kPathRestore };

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
  const int key = RunOptionMenu(s, layout);
  for (const PakRow& r : rows)
    if (key != kNoChoice && r.item.key == key) return &r;
  return nullptr;
}

const PakRow* ChoosePakCommand(Session& s) {
  OptionMenuLayout layout = PakMenu(" PAK Options ", HelpMenu::PakOptions, kPakRows);
  layout.endings.backspace = true;
  layout.text = [&s](int key) -> std::optional<std::string> {
    if (key == kRemarks)
      return ToggleText(s.config.Get(cfg::kPakAddRemarks), " r   Add Remarks =      ON ",
                        " r   Add Remarks =     OFF ");
    if (key == kSubdirs)
      return ToggleText(s.config.Get(cfg::kPakIncludeSubdirs), " i   Include Subdirs =  ON ",
                        " i   Include Subdirs = OFF ");
    return std::nullopt;
  };
  layout.stay = [&s](int key) {
    if (key == kRemarks) s.config.Toggle(cfg::kPakAddRemarks);
    if (key == kSubdirs) s.config.Toggle(cfg::kPakIncludeSubdirs);
    return key == kRemarks || key == kSubdirs;
  };
  return RunPakMenu(s, std::move(layout), kPakRows);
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
  layout.stay = [&s](int key) {
    if (key != kPathRestore) return false;
    s.config.Toggle(cfg::kPakPathRestore);
    return true;
  };
  return RunPakMenu(s, std::move(layout), kUnpakRows);
}

}  // namespace

OpResult PakArchive(Session& s, int entryCount) {
  InLeftDirectory inLeft(s);
  const ArchiveName archive = SettleArchiveName(s);
  if (archive.cancelled || (!archive.separate && archive.name.empty())) return {};
  // Ctrl-F9 packs the whole LEFT tree: Include SubDirs for this command only.
  WholeDirectorySetting wholeTree(s, cfg::kPakIncludeSubdirs);
  const PakRow* row = ChoosePakCommand(s);
  if (!row) return {};

  std::string line = "PAK " + std::string(row->command);
  if (s.config.Get(cfg::kPakAddRemarks)) line += " /R";
  if (std::string pw = CommandPassword(s); !pw.empty()) line += " /G=" + pw;
  const bool subdirs = s.config.Get(cfg::kPakIncludeSubdirs);
  if (subdirs) line += " /I";

  ArchiveDateReset dateReset(s, archive);
  OpResult r;
  if (archive.separate) {
    r = RunForEachFile(s, line, entryCount);
  } else {
    // With Include SubDirs PAK finds the files itself, in the whole tree: one run, no list.
    ResponseFileRun run;
    run.direct = subdirs;
    r = RunWithResponseFile(s, line + " " + archive.name + ".PAK", entryCount, run);
  }
  if (row->item.key == kMove) r.rereadLeft = true;
  dateReset.Apply(entryCount);
  return r;
}

OpResult PakUnarchive(Session& s, int entryCount) {
  InLeftDirectory inLeft(s);
  const PakRow* row = ChooseUnpakCommand(s);
  if (!row) return {};
  const int key = row->item.key;
  const bool shown = s.archiveWindow.Open();

  std::string line = "PAK " + std::string(row->command);
  // In the archive window each member is named with its target path: no stored paths there.
  if (s.config.Get(cfg::kPakPathRestore) && !shown) line += " /PATH";
  if (std::string pw = CommandPassword(s); !pw.empty()) line += " /G" + pw;

  OpResult r;
  if (shown) {
    r = RunWithMemberNames(s, line + " " + s.archiveWindow.archivePath, entryCount);
  } else {
    std::optional<DeleteAllQuestion> question;
    if (key == kDelete && !question.emplace(s, entryCount).AnyConfirmed()) return {};
    r = RunForEachArchive(s, line + " ", entryCount);
  }
  // Moving out, deleting and converting change the archives themselves or add a program beside them.
  if (key == kExtractMove || key == kDelete || key == kToSfx) r.rereadLeft = true;
  return r;
}

}  // namespace pl
