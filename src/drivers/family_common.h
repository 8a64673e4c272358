// What the command builders of the archiver families share: an option menu whose items each stand
// for a command text, the LEFT directory as the current one while a command is built and run, and
// the question before a command deletes every member of the tagged archives.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/session.h"
#include "drivers/archive_name.h"
#include "drivers/archive_request.h"
#include "drivers/option_menu.h"
#include "drivers/program_runner.h"
#include "drivers/run_plan.h"

namespace pl {

// One item of a family's option menu and the switch or command letters it stands for.
struct CommandItem {
  int key;
  std::string_view text;
  int hot;  // position of the hot character in `text`, from 1
  std::string_view help;
  std::string_view command;
};

// Where a family's option menu stands and which keys besides the items end it.
struct CommandMenuPlace {
  int col = 28, row = 7;
  OptionEndings endings;
};

// The command text of the item whose key is `item`; empty when no item has it.
template <class Item>
std::string_view CommandOf(std::span<const CommandItem> items, Item item) {
  for (const CommandItem& i : items)
    if (i.key == static_cast<int>(item)) return i.command;
  return {};
}

// Shows the option menu once; the item chosen, or nullptr when the menu ended without a choice.
const CommandItem* ChooseCommand(Session& s, std::string_view header, HelpMenu help, std::span<const CommandItem> items,
                                 const CommandMenuPlace& place = {});

// The archivers find the tagged files by their bare names: the LEFT directory is current while the
// command runs, and the directory that was current before comes back afterwards.
class InLeftDirectory {
 public:
  explicit InLeftDirectory(Session& s);

 private:
  DirectoryKeeper keeper_;
};

// --- the pure parts every family's builder uses: (settings, choice, request) in, plan out ---

// ARC and PKPAK/PKUNPAK take the password right behind a switch or command letters, after a "g".
std::string WithG(std::string_view letters, const std::string& password);

// A plan of `form` with the pause of the settings and the RIGHT window to be read again; from the
// archive window, the window is left too.
RunPlan PlanOf(const ConfigRecord& config, RunForm form, const ArchiveRequest& request);

// The response-file form: `line`, " @" and the response file, and `tail` (" " and the target from
// the archive window); the request's names are the file's contents.
RunPlan ResponsePlan(const ConfigRecord& config, const std::string& line, const ArchiveRequest& request,
                     const std::string& tail = {});

// Separate archives: `command`, a blank, the target directory and the file's base name, a blank,
// the LEFT directory and the file's name, for each tagged file; " /D" at the end with deleteSwitch.
RunPlan EachFilePlan(const ConfigRecord& config, const std::string& command, const ArchiveRequest& request,
                     bool deleteSwitch = false);

// The tagged names after `command` and a blank, in batches: a name joins while the line stays
// below 90 characters; every batch line ends in " /D" with deleteSwitch.
RunPlan NameBatchPlan(const ConfigRecord& config, const std::string& command, const ArchiveRequest& request,
                      bool deleteSwitch);

// The tagged members after `command` (which ends with the archive's path), each after a blank, in
// batches: a name joins while the line is below `limit` characters (with `nameFits`: while the line
// with it stays within the limit); `prefix` goes before each name, `tail` at the end of each line.
struct MemberBatches {
  size_t limit = 80;
  bool nameFits = false;
  std::string prefix;
  std::string tail;
};
RunPlan MemberBatchPlan(const ConfigRecord& config, const std::string& command, const ArchiveRequest& request,
                        const MemberBatches& batches);

// The view items: outside the archive window `command` and each tagged file's path, one run each
// with a pause between; on the archive shown, `command` and its path once.
RunPlan ViewPlan(const ConfigRecord& config, const std::string& command, const ArchiveRequest& request);

// One run per tagged archive: `command`, the archive's name and `tail`.
RunPlan EachArchivePlan(const ConfigRecord& config, const std::string& command, const ArchiveRequest& request,
                        const std::string& tail);

// The compress side of ARC and PKPAK: `line` (program and switches) once per tagged file in
// separate-archives mode, else with the archive's name and the response file; a move re-reads the
// LEFT window too; the archive is then dated like the newest tagged file when that setting is on.
RunPlan ListCompressPlan(const ConfigRecord& config, const ArchiveName& archive, const std::string& line,
                         const ArchiveRequest& request, bool move);

// "Time/Date reset to latest": the archive file dated like the newest tagged file, when the setting
// is on, a name was settled (not in separate-archives mode) and a file is tagged.
std::optional<DateReset> DateResetOf(const ConfigRecord& config, const ArchiveName& archive,
                                     const ArchiveRequest& request);

// Runs the plan `planFor` makes of the request. When `deletesAll` and the names are the LEFT
// window's tagged archives, the delete question comes first, archive by archive on the DOS screen,
// and the plan covers only the archives answered Y; nothing runs when none was.
OpResult RunAskingBeforeDeleteAll(Session& s, bool deletesAll, const ArchiveRequest& request,
                                  const std::function<RunPlan(const ArchiveRequest&)>& planFor);

}  // namespace pl
