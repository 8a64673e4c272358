/*
 * Turns a LHARC menu choice into command lines, and takes members out of a self-extracting LZH
 * program. Both menus come from tables of rows. The key of the chosen row becomes the item of the
 * choice, and a plan builder turns it back into a row to find its command text. The builders only
 * read their arguments; the two commands show the menus and pass the plans on to be run. Deleting
 * from a program shown in the archive window takes another path: SfxRebuild copies the kept
 * members out, has LHARC make a new program, checks it, and then swaps it in.
 */
#include "drivers/lharc.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/archive_files.h"
#include "catalogue/directory_readers.h"
#include "core/archive_tables.h"
#include "core/tag_set.h"
#include "formats/le_bytes.h"
#include "drivers/family_common.h"
#include "drivers/option_menu.h"
#include "drivers/program_runner.h"
#include "platform/text.h"

namespace pl {
namespace {

// --- the menus ---

struct LharcRow {
  OptionItem item;
  // Empty for the toggle. The other commands end in a blank, since switches, paths or names are
  // appended to them directly.
  std::string_view command;
};

// These numbers must equal the values of LharcCompressItem: LharcArchive casts the key of the
// chosen row to that enum, and LharcArchivePlan casts it back to find the row.
constexpr int kAdd = 1, kFreshen = 2, kUpdate = 3, kMove = 4, kTimeDate = 5;
const std::vector<LharcRow> kCompressRows = {
    {{kAdd, "a   Add to archive     ", 1, "Adds tagged files to archive."}, "LHARC a /n "},
    {{kFreshen, "f   Freshen archive    ", 1, "Adds only if file exists in archive and is newer"}, "LHARC f /n "},
    {{kUpdate, "u   Update archive     ", 1, "Adds if newer or if does not exist in archive."}, "LHARC u /n "},
    {{kMove, "m   Move to archive    ", 1, "Move files to archive, then delete them."}, "LHARC m /n "},
    {{kTimeDate, "t", 1, "Toggle LHARC Time-Date switch ON or OFF"}, ""},
};

// Tied in the same way to LharcExtractItem: a key changed here without the enum would run another
// row's command.
constexpr int kExtract = 1, kOverwrite = 2, kNewer = 3, kDelete = 4, kSelfExtracting = 5, kForceExe = 6, kTest = 7;
const std::vector<LharcRow> kExtractRows = {
    {{kExtract, "x   Extract Files", 1, "Extracts files from LZH archive."}, "LHARC x /c /n "},
    {{kOverwrite, "o   Extract & overwrite", 1, "Extracts and overwrites existing files."}, "LHARC x /m /c /n "},
    {{kNewer, "n   Extract if newer", 1, "Extracts files that are newer than those on disk."}, "LHARC x /m /n "},
    {{kDelete, "d   Delete Files", 1, "Deletes files from LZH archive."}, "LHARC d /n "},
    {{kSelfExtracting, "s   COM/EXE SFX", 1, "Converts .LZH file to self-extracting .COM or .EXE."}, "LHARC s /n "},
    {{kForceExe, "f   Force EXE", 1, "Converts .LZH file to self-extracting .EXE file."}, "LHARC s /x /n "},
    {{kTest, "t   Test LZH file", 1, "Test LZH file integrity"}, "LHARC t /n "},
};

// Gives a pointer into the table itself, which lives as long as the program, so callers may keep
// it. A key that no row has gives nullptr, as kNoChoice does.
const LharcRow* RowOf(const std::vector<LharcRow>& rows, int key) {
  for (const LharcRow& r : rows)
    if (key != kNoChoice && r.item.key == key) return &r;
  return nullptr;
}

// Sets up what both menus share. `text` and `stay` are left unset, so unless the caller adds them
// the items show their own text and any choice ends the menu.
OptionMenuLayout LharcMenu(const std::vector<LharcRow>& rows, HelpMenu help) {
  OptionMenuLayout layout;
  layout.help = help;
  layout.header = " LHARC Options ";
  layout.col = 28;
  layout.row = 7;
  for (const LharcRow& r : rows) layout.items.push_back(r.item);
  return layout;
}

// The row chosen, or nullptr after Esc or PgDn; 1.13 Update flips and keeps the menu open.
const LharcRow* ChooseCompressCommand(Session& s) {
  OptionMenuLayout layout = LharcMenu(kCompressRows, HelpMenu::LharcCompress);
  // Reads the setting at the time of the call, not when the layout is built, so the text after a
  // flip is the new one.
  layout.text = [&s](int key) -> std::optional<std::string> {
    if (key != kTimeDate) return std::nullopt;
    return ToggleText(s.config.Get(cfg::kLharcUpdate113), " t  1.13 Update is  ON ", " t  1.13 Update is OFF ");
  };
  // The flip goes straight into the configuration. Leaving the menu with Esc afterwards does not
  // undo it, and LharcArchivePlan sees the new value because it reads the setting after the menu
  // has closed.
  layout.stay = [&s](int key) {
    if (key != kTimeDate) return false;
    s.config.Toggle(cfg::kLharcUpdate113);
    return true;
  };
  return RowOf(kCompressRows, RunOptionMenu(s, layout));
}

// This menu has no toggles, so the shared layout is used as it is and the first choice ends it.
const LharcRow* ChooseExtractCommand(Session& s) {
  return RowOf(kExtractRows, RunOptionMenu(s, LharcMenu(kExtractRows, HelpMenu::LharcExtract)));
}

// --- the extract side ---

// A .COM program cannot hold more: a larger archive is made into an .EXE.
constexpr uint32_t kComArchiveLimit = 64000;

// The archive under the LEFT cursor is larger than a .COM program can hold.
bool CursorArchiveTooLargeForCom(Session& s, const ArchiveRequest& request) {
  if (request.leftCursorName.empty()) return false;
  SearchRec rec;
  const std::string path = JoinDos(request.leftDir, request.leftCursorName);
  // The attributes let hidden, system and read-only archives be found. A search that fails counts
  // as not too large, so the user's choice then stands. The limit itself still passes: 64000 bytes
  // stays a .COM, 64001 does not.
  return s.platform.dos.FindFirst(path, attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive, rec) == 0 &&
         rec.size > kComArchiveLimit;
}

// Tells by the extension alone, in either case of letters; the file is not opened.
bool ShowsProgram(const ArchiveRequest& request) {
  const std::string name = UpperCase(LharcShownArchive(request));
  return name.ends_with(".EXE") || name.ends_with(".COM");
}

// --- the rebuild of a self-extracting program ---

constexpr std::string_view kTempArchive = "!!!!!!!!.LZH";
constexpr std::string_view kTempExe = "!!!!!!!!.EXE";
constexpr std::string_view kTempCom = "!!!!!!!!.COM";
constexpr size_t kCopyBlock = 4096;

// The texts that begin with a blank are put after a path or a file name; the others stand as whole
// sentences.
constexpr std::string_view kInTheWay = " is in the way of the rebuild: remove it and try again.";
constexpr std::string_view kReadOnly = "The program is read-only: clear its read-only mark first.";
constexpr std::string_view kNotAsListed = "The members of the program cannot be read as the archive window listed them.";
constexpr std::string_view kNoneLeft = "No member would be left: delete the program itself instead.";
constexpr std::string_view kNotWritten = " could not be written whole: is the disk full or read-only?";
constexpr std::string_view kNotMade = "LHARC made no program that holds the members kept.";
constexpr std::string_view kNotReplaced = "The new program could not take the old one's place.";
constexpr std::string_view kLeftAsItWas = " is left as it was.";

// Where the member whose header begins at `pos` ends: after its header (levels 0 and 1: the size its
// first byte states plus that byte and the checksum; levels 2 and 3: the header length stored) and
// its packed data. Nothing when the header does not read.
std::optional<int64_t> MemberEnd(ByteSource& file, int64_t pos) {
  // The first 22 bytes reach the level byte at offset 20, which decides how the rest is read.
  // Level 3 keeps its header length at offset 24, so the header is read again there, 32 bytes
  // long.
  uint8_t h[32];
  if (!ReadExact(file, pos, h, 22)) return std::nullopt;
  // Widened to 64 bits so that adding a large packed size to the position cannot wrap around.
  const int64_t packed = Le32(h + 7);
  switch (h[20]) {
    case 0:
    case 1:
      // For example, a header at 1000 with a first byte of 36 and 500 packed bytes ends at 1000 +
      // 36 + 2 + 500 = 1538. At level 1 the packed size also counts the extended headers, so they
      // need no separate step.
      return pos + h[0] + 2 + packed;
    case 2:
      return pos + Le16(h) + packed;
    case 3:
      if (!ReadExact(file, pos, h, sizeof h)) return std::nullopt;
      return pos + Le32(h + 24) + packed;
    default:
      return std::nullopt;
  }
}

// Every member of an LZH archive (also inside a program), however many; nothing when more than the
// tables can name.
std::optional<ArchiveTables> EveryLzhMember(ByteSource& file, bool comProgram) {
  ArchiveTables members;
  members.Allocate(UINT16_MAX);
  ReadLzhDirectory(file, comProgram, members);
  // A list cut short must not pass for a whole one: the members beyond the cut would be missing
  // from the rebuilt program without a word.
  if (members.LimitCut()) return std::nullopt;
  return members;
}

// Header positions are left out on purpose, as a member moves when others before it are dropped.
// The packed data itself is not compared.
bool SameMember(const ArchiveEntry& a, const ArchiveEntry& b) {
  return a.name == b.name && a.packed == b.packed && a.unpacked == b.unpacked && a.DateTime() == b.DateTime();
}

// A range of bytes in the old program; `to` is the first byte after it.
struct Span {
  int64_t from, to;
};

// Serves one rebuild: WriteKeptMembers fills kept_, MadeHoldsKept compares against it, and nothing
// empties it again, so Run is to be called once per object. The caller must make Directory()
// current first, because LHARC is given the bare name of the temporary archive.
class SfxRebuild {
 public:
  SfxRebuild(Session& s, std::string path) : s_(s), dos_(s.platform.dos), path_(std::move(path)) {
    // The path must hold a backslash. "C:\TOOLS\X.EXE" is cut at 8, which gives the directory
    // "C:\TOOLS\", the name "X.EXE" and the current directory "C:\TOOLS".
    const size_t cut = path_.find_last_of('\\');
    dir_ = path_.substr(0, cut + 1);
    name_ = path_.substr(cut + 1);
    // The directory to change to keeps its backslash only at a root ("C:\\").
    current_ = path_.substr(0, cut <= 2 ? cut + 1 : cut);
    // Decides three things that must agree: the name expected of the new program, the switch given
    // to LHARC, and how the member list of either program is read.
    exe_ = UpperCase(name_).find(".EXE") != std::string::npos;
    tempArchive_ = dir_ + std::string(kTempArchive);
    made_ = dir_ + std::string(exe_ ? kTempExe : kTempCom);
  }

  const std::string& Directory() const { return current_; }
  const std::string& Name() const { return name_; }

  // Removes the members whose headers begin at `drop`; the text that says why it did not, or
  // nothing when the new program is in place.
  std::optional<std::string> Run(const std::set<uint32_t>& drop) {
    // As DOS refuses to replace a read-only file, so does the rebuild.
    if (uint8_t a = 0; dos_.GetAttr(path_, a) == 0 && (a & attr::kReadOnly)) return std::string(kReadOnly);
    // Both names must be free before anything is written. The later steps erase files by these
    // names, and this test keeps them from erasing one that was there before.
    for (const std::string& temp : {tempArchive_, made_})
      if (Exists(temp)) return temp + std::string(kInTheWay);
    if (auto problem = WriteKeptMembers(drop)) return problem;

    // Nothing is concluded from the run itself; whether LHARC did its work is judged below by
    // reading the program it made.
    RunProgram(s_, std::string(exe_ ? "LHARC s /x /n " : "LHARC s /n ") + std::string(kTempArchive));
    DosNewLine(s_);
    // Erased before the check, so the temporary archive is gone whichever way Run ends from here
    // on.
    dos_.Erase(tempArchive_);
    if (!MadeHoldsKept()) {
      // Nothing of the user's: the name was free before LHARC ran.
      if (Exists(made_)) dos_.Erase(made_);
      return std::string(kNotMade);
    }
    // The old program is untouched until this call. If the replacement is refused, the new program
    // is erased so that its name is free for another try.
    if (dos_.ReplaceFile(made_, path_, false) != 0) {
      dos_.Erase(made_);
      return std::string(kNotReplaced);
    }
    return std::nullopt;
  }

 private:
  bool Exists(const std::string& path) {
    SearchRec rec;
    return dos_.FindFirst(path, attr::kAnyFile, rec) == 0;
  }

  // The members kept, header and data as they are, one after the other in "!!!!!!!!.LZH".
  std::optional<std::string> WriteKeptMembers(const std::set<uint32_t>& drop) {
    auto file = DosFileSource::Open(dos_, path_);
    std::optional<ArchiveTables> members;
    if (file) members = EveryLzhMember(*file, !exe_);
    // `members` also stays empty when the program could not be opened, so this one test covers a
    // failed open, a cut list and a list without members.
    if (!members || members->Count() == 0) return std::string(kNotAsListed);

    std::vector<Span> spans;
    size_t dropped = 0;
    // Entries are numbered from 1. If the first header is at 1000 and its member ends at 1538, the
    // second header must be at 1538 too, or the rebuild stops. The last member has no successor to
    // be checked against.
    for (int m = 1; m <= members->Count(); ++m) {
      const ArchiveEntry entry = members->Entry(m);
      const int64_t from = entry.headerPosition;
      std::optional<int64_t> to = MemberEnd(*file, from);
      // The walk of the reader and the headers' sizes must agree on where each member lies.
      if (!to || (m < members->Count() && *to != members->Entry(m + 1).headerPosition)) return std::string(kNotAsListed);
      // Members are told apart by header position, not by name, so of two members with the same
      // name only the tagged one is dropped.
      if (drop.contains(entry.headerPosition)) {
        ++dropped;
        continue;
      }
      // The end of the last member was not checked against another header, so it is held to the
      // size of the file; reading past the end would otherwise make the copy fail.
      spans.push_back({from, std::min(*to, file->Size())});
      kept_.push_back(entry);
    }
    // A member tagged in the window that the file no longer holds there: the file changed since.
    if (dropped != drop.size()) return std::string(kNotAsListed);
    // Still before any file is created, so refusing here leaves nothing to clean up.
    if (kept_.empty()) return std::string(kNoneLeft);

    FileHandle out;
    if (dos_.Create(tempArchive_, CreateOptions{}, out) != 0) return tempArchive_ + std::string(kNotWritten);
    // Goes false at the first failure. The remaining spans are then passed over without a read or
    // a write, and the file is still closed before it is erased.
    bool whole = true;
    std::array<uint8_t, kCopyBlock> block;
    for (const Span& span : spans) {
      for (int64_t at = span.from; whole && at < span.to;) {
        // The last block of a span may be shorter: 5000 bytes are copied as 4096 and then 904.
        const size_t want = static_cast<size_t>(std::min<int64_t>(kCopyBlock, span.to - at));
        const int64_t got = file->ReadAt(at, block.data(), want);
        size_t written = 0;
        // The count is compared as well as the result code, because DOS reports a full disk as a
        // short write without an error.
        whole = got == static_cast<int64_t>(want) &&
                dos_.Write(out, block.data(), want, written) == 0 && written == want;
        at += static_cast<int64_t>(want);
      }
    }
    // Close stands first in the condition so that it runs even when the copy has already failed.
    // An error on closing also counts, since the archive may then be incomplete.
    whole = dos_.Close(out) == 0 && whole;
    if (!whole) {
      dos_.Erase(tempArchive_);
      return tempArchive_ + std::string(kNotWritten);
    }
    return std::nullopt;
  }

  // The program LHARC made lists exactly the members kept, in their order.
  bool MadeHoldsKept() {
    auto file = DosFileSource::Open(dos_, made_);
    if (!file) return false;
    std::optional<ArchiveTables> members = EveryLzhMember(*file, !exe_);
    // Equal counts keep the index into kept_ within range below: entries count from 1, kept_ from
    // 0.
    if (!members || members->Count() != static_cast<int>(kept_.size())) return false;
    for (int m = 1; m <= members->Count(); ++m)
      if (!SameMember(members->Entry(m), kept_[static_cast<size_t>(m - 1)])) return false;
    return true;
  }

  Session& s_;
  Dos& dos_;
  // dir_ ends in a backslash and is put before file names; current_ is the same directory in the
  // form used to change to it.
  std::string path_, dir_, current_, name_;
  bool exe_ = true;
  std::string tempArchive_, made_;
  // In file order, the order in which MadeHoldsKept expects them back.
  std::vector<ArchiveEntry> kept_;
};

}  // namespace

std::string LharcShownArchive(const ArchiveRequest& request) {
  const std::string& shown = request.shownArchive;
  // A colon or a backslash marks a path, which is passed on unchanged. A bare "TOOLS.LZH" with
  // "C:\ARC" on the left becomes "C:\ARC\TOOLS.LZH".
  if (shown.find_first_of(":\\") != std::string::npos) return shown;
  return JoinDos(request.leftDir, shown);
}

RunPlan LharcArchivePlan(const ConfigRecord& config, const LharcCompressChoice& choice, const ArchiveRequest& request) {
  const LharcRow* row = RowOf(kCompressRows, static_cast<int>(choice.item));
  const std::string command = row ? std::string(row->command) : std::string();
  // With the update on, Add to an archive named BOOKS begins "LHARC a /n /t /a BOOKS". In separate
  // mode the bare command is handed over, and neither "/t" nor "/a" is added here.
  RunPlan plan = choice.archive.separate
                     ? EachFilePlan(config, command, request)
                     : NameBatchPlan(config, command + (config.Get(cfg::kLharcUpdate113) ? "/t /a " : "/a ") +
                                                 choice.archive.name,
                                     request, false);
  // Move deletes the packed files, so the left listing is out of date afterwards.
  if (choice.item == LharcCompressItem::Move) plan.result.rereadLeft = true;
  plan.dateReset = DateResetOf(config, choice.archive, request);
  return plan;
}

RunPlan LharcUnarchivePlan(const ConfigRecord& config, const LharcExtractChoice& choice, const ArchiveRequest& request) {
  const LharcRow* row = RowOf(kExtractRows, static_cast<int>(choice.item));
  const std::string command = row ? std::string(row->command) : std::string();
  const bool program =
      choice.item == LharcExtractItem::SelfExtracting || choice.item == LharcExtractItem::ForceExe;
  RunPlan plan;
  if (request.from == NamesFrom::ShownArchive) {
    // No program is made of the archive shown.
    if (program) return PlanOf(config, RunForm::Once, ArchiveRequest{});
    plan = MemberBatchPlan(config, command + LharcShownArchive(request), request, {.limit = 100, .nameFits = true});
  } else if (program) {
    plan = PlanOf(config, RunForm::EachProgram, request);
    // Must match what the command makes, since the run names the program it expects. With "C:\ARC"
    // on the left and "D:\OUT" as target, TOOLS.LZH under SelfExtracting runs "LHARC s /n
    // C:\ARC\TOOLS.LZH" and expects "D:\OUT\TOOLS.COM".
    const std::string extension = choice.item == LharcExtractItem::ForceExe ? ".EXE" : ".COM";
    for (const RequestName& n : request.names) {
      // Tagged files of another kind are passed over without a message; if no .LZH is tagged, the
      // plan has no runs.
      if (UpperCase(ExtensionOf(n.name)) != "LZH") continue;
      plan.runs.push_back({command + JoinDos(request.leftDir, n.name), n.name,
                           JoinDos(request.targetDir, BaseNameOf(n.name) + extension), JoinDos(request.leftDir, n.name)});
    }
  } else {
    plan = EachArchivePlan(config, command + WithBackslash(request.leftDir), request, "");
  }
  // LHARC writes into the current directory.
  plan.workingDir = request.targetDir;
  // Set for both sources of names, as either way archives on the left are changed.
  if (choice.item == LharcExtractItem::Delete) plan.result.rereadLeft = true;
  return plan;
}

OpResult LharcArchive(Session& s, const ArchiveRequest& request) {
  InLeftDirectory inLeft(s);
  LharcCompressChoice choice;
  choice.archive = SettleArchiveName(s, request);
  // Without separate archives a name is required, so an empty one ends the command before the menu
  // appears.
  if (choice.archive.cancelled || (!choice.archive.separate && choice.archive.name.empty())) return {};
  const LharcRow* row = ChooseCompressCommand(s);
  if (!row) return {};
  choice.item = static_cast<LharcCompressItem>(row->item.key);
  return RunPlanned(s, LharcArchivePlan(s.config, choice, request));
}

OpResult LharcUnarchive(Session& s, const ArchiveRequest& request) {
  InLeftDirectory inLeft(s);
  const LharcRow* row = ChooseExtractCommand(s);
  if (!row) return {};
  LharcExtractChoice choice;
  choice.item = static_cast<LharcExtractItem>(row->item.key);

  if (request.from == NamesFrom::ShownArchive) {
    // A program is not made from the archive window, so these two items end quietly there.
    if (choice.item == LharcExtractItem::SelfExtracting || choice.item == LharcExtractItem::ForceExe) return {};
    // Only a program is rebuilt; an ordinary archive goes on to LHARC's own delete command below.
    if (choice.item == LharcExtractItem::Delete && ShowsProgram(request)) return RebuildLzhSfx(s, request);
    return RunPlanned(s, LharcUnarchivePlan(s.config, choice, request));
  }
  // Settled before the plan is built, so that the switch and the expected extension both change to
  // .EXE.
  if (choice.item == LharcExtractItem::SelfExtracting && CursorArchiveTooLargeForCom(s, request))
    choice.item = LharcExtractItem::ForceExe;
  // The plan is built from the names handed to the callback, not from `request`, so that it covers
  // just the archives it is asked for.
  return RunAskingBeforeDeleteAll(s, choice.item == LharcExtractItem::Delete, request,
                                  [&](const ArchiveRequest& names) { return LharcUnarchivePlan(s.config, choice, names); });
}

OpResult RebuildLzhSfx(Session& s, const ArchiveRequest& request) {
  DosScreenBracket bracket(s);
  OpResult r;
  // Set before the first return, so the window is left even when nothing was tagged.
  r.leaveArchiveWindow = true;

  std::set<uint32_t> drop;
  // The positions come from the listing in memory. Run compares them with the file as it is now
  // and refuses if one of them no longer begins a member.
  for (int i : TagSet::Members(s).Positions()) drop.insert(s.archive.Entry(i).headerPosition);
  if (drop.empty()) {
    ShowNothingToDo(s);
    return r;
  }

  SfxRebuild rebuild(s, LharcShownArchive(request));
  std::optional<std::string> problem;
  {
    // The block ends the keeper's life before the outcome is reported; the directory change is
    // needed for the run alone.
    DirectoryKeeper keeper(s.platform.dos);
    keeper.GoTo(rebuild.Directory());
    problem = rebuild.Run(drop);
  }
  // Both sides are read again after a failure too, as files may have come and gone beside the
  // program.
  r.rereadLeft = true;
  r.rereadRight = true;
  if (problem) {
    DosNewLine(s);
    DosWrite(s, *problem);
    DosNewLine(s);
    DosWrite(s, rebuild.Name() + std::string(kLeftAsItWas));
    DosNewLine(s);
    ShowAborted(s);
  } else if (s.config.Get(cfg::kPauseAfterOps)) {
    ShowProcessedCount(s, static_cast<int>(drop.size()));
  }
  return r;
}

}  // namespace pl
