// What the command builders of the archiver families share: an option menu whose items each stand
// for a command text, the LEFT directory as the current one while a command is built and run, and
// the question before a command deletes every member of the tagged archives.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/session.h"
#include "drivers/archive_name.h"
#include "drivers/option_menu.h"
#include "drivers/program_runner.h"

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

// Shows the option menu once; the item chosen, or nullptr when the menu ended without a choice.
const CommandItem* ChooseCommand(Session& s, std::string_view header, HelpMenu help, std::span<const CommandItem> items,
                                 const CommandMenuPlace& place = {});

// ARC and PKPAK/PKUNPAK take the password right behind a switch or command letters, after a "g":
// `letters` as they are when "Use Password" is off or no password is given.
std::string WithGPassword(Session& s, std::string_view letters);

// The compress run of ARC and PKPAK: `line` (program and switches) once per tagged file in
// separate-archives mode, else with the archive's name and the response file; a move re-reads the
// LEFT window too; the archive is then dated like the newest tagged file when that setting is on.
OpResult RunListCompress(Session& s, const ArchiveName& archive, const std::string& line, int entryCount,
                         bool move);

// The archivers find the tagged files by their bare names: the LEFT directory is current while the
// command runs, and the directory that was current before comes back afterwards.
class InLeftDirectory {
 public:
  explicit InLeftDirectory(Session& s);

 private:
  DirectoryKeeper keeper_;
};

// Ctrl-F9 (the whole directory) switches a family's setting on for its one command: on while this
// lives when it was off and the command is a whole-directory one, and off again when it goes,
// however the command ends.
class WholeDirectorySetting {
 public:
  WholeDirectorySetting(Session& s, FlagField setting)
      : s_(s), setting_(setting), switched_(s.loop.wholeDirectory && !s.config.Get(setting)) {
    if (switched_) s_.config.Set(setting_, true);
  }
  ~WholeDirectorySetting() {
    if (switched_) s_.config.Set(setting_, false);
  }
  WholeDirectorySetting(const WholeDirectorySetting&) = delete;
  WholeDirectorySetting& operator=(const WholeDirectorySetting&) = delete;

 private:
  Session& s_;
  FlagField setting_;
  bool switched_;
};

// A delete chosen outside the archive window acts on every member of each tagged LEFT archive, so
// each one is asked about first: "Delete ALL members of NAME (Y/N)?", on the DOS screen, which
// stays open for the runs that follow while this lives. An archive answered N (or Esc) is left out
// of the run: untagged while this lives, tagged again when it goes.
class DeleteAllQuestion {
 public:
  // Asks about the tagged entries among the first `count` of the LEFT list.
  DeleteAllQuestion(Session& s, int count);
  ~DeleteAllQuestion();
  DeleteAllQuestion(const DeleteAllQuestion&) = delete;
  DeleteAllQuestion& operator=(const DeleteAllQuestion&) = delete;

  // At least one archive was answered Y.
  bool AnyConfirmed() const { return confirmed_ > 0; }

 private:
  Session& s_;
  DosScreenBracket screen_;
  // The archives left out, by list index, with their tag marks, and the totals as they were.
  std::vector<std::pair<size_t, uint8_t>> declined_;
  decltype(WindowState::taggedCount) taggedCount_;
  decltype(WindowState::taggedBytes) taggedBytes_;
  int confirmed_ = 0;
};

}  // namespace pl
