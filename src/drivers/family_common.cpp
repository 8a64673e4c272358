/*
 * Turns a request into the command lines of a RunPlan, and holds the menu and the delete question
 * that come before a run. The plan builders start from PlanOf and add runs in the shape their form
 * needs: one line over a response file, one line per name, or batches of names. They work only
 * from their arguments, so building a plan runs nothing; RunPlanned gets the finished plan.
 * Builders that loop over the names leave the plan without runs when there are none, while
 * ResponsePlan still adds its single line.
 */
#include "drivers/family_common.h"

#include <algorithm>
#include <optional>

#include "core/file_entry.h"
#include "drivers/external_programs.h"
#include "platform/term/keys.h"
#include "platform/text.h"

namespace pl {
namespace {

constexpr std::string_view kDeleteAllPrefix = "Delete ALL members of ";
constexpr std::string_view kDeleteAllSuffix = " (Y/N)?";

// A directory as the one to change to: no backslash at its end except at a root.
std::string ChangeDirForm(std::string dir) {
  // A root such as "C:\" has exactly 3 characters and keeps its backslash, since "C:" alone means
  // the drive's current directory in DOS; "C:\TEXT\" becomes "C:\TEXT".
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

std::string DeleteAllText(std::string_view archiveName) {
  return std::string(kDeleteAllPrefix) + std::string(archiveName) + std::string(kDeleteAllSuffix);
}

// Asked on the DOS screen, where the runs follow: Y or N (Esc counts as N), the answer shown
// behind the question; other keys are ignored.
bool AskDeleteAll(Session& s, std::string_view name) {
  DosScreen& out = s.platform.dosScreen;
  out.Write("\r\n");
  out.Write(DeleteAllText(name));
  char answer = 0;
  while (answer != 'Y' && answer != 'N') {
    KeyCode k = s.platform.keyboard.ReadKey();
    answer = k == key::kEsc ? 'N' : UpperChar(static_cast<char>(CharOf(k)));
  }
  out.Write(std::string(1, answer));
  out.Write("\r\n");
  return answer == 'Y';
}

}  // namespace

const CommandItem* ChooseCommand(Session& s, std::string_view header, HelpMenu help, std::span<const CommandItem> items,
                                 const CommandMenuPlace& place) {
  OptionMenuLayout layout;
  layout.header = std::string(header);
  layout.help = help;
  layout.col = place.col;
  layout.row = place.row;
  layout.endings = place.endings;
  for (const CommandItem& item : items)
    layout.items.push_back({item.key, std::string(item.text), item.hot, std::string(item.help)});
  const int key = RunOptionMenu(s, layout);
  auto chosen = std::find_if(items.begin(), items.end(), [key](const CommandItem& i) { return i.key == key; });
  // The pointer leads into the caller's `items`, so that array must outlive its use. A key that
  // ended the menu but belongs to no item gives nullptr as well.
  return key == kNoChoice || chosen == items.end() ? nullptr : &*chosen;
}

InLeftDirectory::InLeftDirectory(Session& s) : keeper_(s.platform.dos) {
  keeper_.GoTo(ChangeDirForm(s.left.Directory()));
}

// Letters "a" with password "XY" give "agXY"; with an empty password the "g" is left out too, so
// the letters stand alone.
std::string WithG(std::string_view letters, const std::string& password) {
  std::string text(letters);
  if (!password.empty()) text += "g" + password;
  return text;
}

RunPlan PlanOf(const ConfigRecord& config, RunForm form, const ArchiveRequest& request) {
  RunPlan plan;
  plan.form = form;
  plan.pause = config.Get(cfg::kPauseAfterOps);
  // Counts names, not runs: ten names packed by a single line still count as ten.
  plan.processed = static_cast<int>(request.names.size());
  plan.result.rereadRight = true;
  plan.result.leaveArchiveWindow = request.from == NamesFrom::ShownArchive;
  return plan;
}

RunPlan ResponsePlan(const ConfigRecord& config, const std::string& line, const ArchiveRequest& request,
                     const std::string& tail) {
  RunPlan plan = PlanOf(config, RunForm::ResponseList, request);
  plan.runs.push_back({line + ResponseFileArgument(request.responseFile) + tail});
  for (const RequestName& n : request.names) plan.responseNames.push_back(n.name);
  return plan;
}

RunPlan EachFilePlan(const ConfigRecord& config, const std::string& command, const ArchiveRequest& request,
                     bool deleteSwitch) {
  RunPlan plan = PlanOf(config, RunForm::EachFile, request);
  for (const RequestName& n : request.names) {
    std::string line = command + " " + JoinDos(request.targetDir, BaseNameOf(n.name)) + " " +
                       JoinDos(request.leftDir, n.name);
    if (deleteSwitch) line += " /D";
    plan.runs.push_back({line, n.name});
  }
  return plan;
}

RunPlan NameBatchPlan(const ConfigRecord& config, const std::string& command, const ArchiveRequest& request,
                      bool deleteSwitch) {
  constexpr size_t kFileNameBatch = 90;
  RunPlan plan = PlanOf(config, RunForm::NameBatches, request);
  const std::string start = command + " ";
  std::string line = start;
  int inBatch = 0;
  for (const RequestName& n : request.names) {
    // The first name of a batch goes in whatever its length, so no line is left without a name.
    // After that the sum must stay under 90, not counting the blank that follows: a line of 77
    // takes a name of 12 (89), a line of 78 does not (90). The " /D" is not counted either.
    if (inBatch == 0 || n.name.size() + line.size() < kFileNameBatch) {
      line += n.name + " ";
      ++inBatch;
      continue;
    }
    plan.runs.push_back({deleteSwitch ? line + " /D" : line});
    line = start + n.name + " ";
    inBatch = 1;
  }
  // The loop stores a batch only when the next name does not fit, so the last one is still open
  // here.
  if (inBatch > 0) plan.runs.push_back({deleteSwitch ? line + " /D" : line});
  return plan;
}

RunPlan MemberBatchPlan(const ConfigRecord& config, const std::string& command, const ArchiveRequest& request,
                        const MemberBatches& batches) {
  RunPlan plan = PlanOf(config, RunForm::MemberBatches, request);
  std::string line = command;
  int inBatch = 0;
  for (const RequestName& n : request.names) {
    const std::string name = batches.prefix + n.name;
    // With limit 80 and a prefixed name of 12, nameFits lets a line of 67 take it (67 + 1 + 12 =
    // 80) but not one of 68. Without nameFits only the line so far counts, so a line of 79 takes
    // it and grows to 92. The tail is outside the count in both cases.
    const bool joins = batches.nameFits ? line.size() + 1 + name.size() <= batches.limit : line.size() < batches.limit;
    // Without the inBatch test, a command already longer than the limit would be stored as a run
    // with no member name.
    if (inBatch > 0 && !joins) {
      plan.runs.push_back({line + batches.tail});
      line = command;
      inBatch = 0;
    }
    line += " " + name;
    ++inBatch;
  }
  if (inBatch > 0) plan.runs.push_back({line + batches.tail});
  return plan;
}

RunPlan ViewPlan(const ConfigRecord& config, const std::string& command, const ArchiveRequest& request) {
  if (request.from == NamesFrom::ShownArchive) {
    RunPlan plan = PlanOf(config, RunForm::Once, request);
    std::string line = command;
    if (!line.empty() && line.back() != ' ') line += ' ';
    if (!request.shownArchive.empty()) plan.runs.push_back({line + request.shownArchive});
    return plan;
  }
  RunPlan plan = PlanOf(config, RunForm::EachFileView, request);
  // Nothing is put between the command and the path here, so `command` has to bring its own blank
  // at the end.
  for (const RequestName& n : request.names) plan.runs.push_back({command + JoinDos(request.leftDir, n.name), n.name});
  return plan;
}

RunPlan EachArchivePlan(const ConfigRecord& config, const std::string& command, const ArchiveRequest& request,
                        const std::string& tail) {
  RunPlan plan = PlanOf(config, RunForm::EachArchive, request);
  // The name has no directory in front, so it is looked up in the directory current during the
  // run. Any blanks must already be in `command` and `tail`.
  for (const RequestName& n : request.names) plan.runs.push_back({command + n.name + tail, n.name});
  return plan;
}

std::optional<DateReset> DateResetOf(const ConfigRecord& config, const ArchiveName& archive,
                                     const ArchiveRequest& request) {
  if (!config.Get(cfg::kTimeDateReset) || archive.separate || archive.cancelled || archive.file.empty() ||
      request.names.empty())
    return std::nullopt;
  uint32_t newest = 0;
  // With the date in the high word, the larger number is the later moment: 0x59210000 beats
  // 0x5920BF7D although its time part is smaller.
  for (const RequestName& n : request.names) newest = std::max(newest, n.dateTime);
  return DateReset{archive.file, newest};
}

RunPlan ListCompressPlan(const ConfigRecord& config, const ArchiveName& archive, const std::string& line,
                         const ArchiveRequest& request, bool move) {
  // In separate mode archive.name is not used, as each target is named after its own file, and
  // DateResetOf returns nothing below.
  RunPlan plan = archive.separate ? EachFilePlan(config, line, request)
                                  : ResponsePlan(config, line + " " + archive.name, request);
  if (move) plan.result.rereadLeft = true;
  plan.dateReset = DateResetOf(config, archive, request);
  return plan;
}

OpResult RunAskingBeforeDeleteAll(Session& s, bool deletesAll, const ArchiveRequest& request,
                                  const std::function<RunPlan(const ArchiveRequest&)>& planFor) {
  if (!deletesAll || request.from != NamesFrom::LeftFiles) return RunPlanned(s, planFor(request));
  // The DOS screen stays open from the first question to the end of the runs.
  DosScreenBracket screen(s);
  // The copy keeps the directories, mode and password rule; only the names are asked about again.
  // As `planFor` sees this copy, its batches and its processed count cover the confirmed archives
  // alone.
  ArchiveRequest confirmed = request;
  confirmed.names.clear();
  for (const RequestName& n : request.names)
    if (AskDeleteAll(s, n.name)) confirmed.names.push_back(n);
  // Has to come before `planFor`, because a response-file plan holds a run even when the request
  // has no names.
  if (confirmed.names.empty()) return {};
  return RunPlanned(s, planFor(confirmed));
}

}  // namespace pl
