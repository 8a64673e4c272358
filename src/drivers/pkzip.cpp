#include "drivers/pkzip.h"

#include <optional>
#include <string>
#include <vector>

#include "catalogue/archive_files.h"
#include "catalogue/directory_readers.h"
#include "config/password_dialog.h"
#include "core/archive_tables.h"
#include "core/messages.h"
#include "drivers/archive_name.h"
#include "drivers/option_menu.h"
#include "drivers/program_runner.h"
#include "platform/term/keys.h"
#include "platform/text.h"
#include "windows/entry_dialog.h"

namespace pl {
namespace {

bool PauseOn(Session& s) {
  return s.config.Get(cfg::kPauseAfterOps);
}

// --- the PKZIP menu ---

enum PkzipKey { kAdd = 1, kFreshen, kUpdate, kMove, kAddChanged, kBackup, kRecursive, kPaths, kOther };

const std::vector<OptionItem> kPkzipItems = {
    {kAdd, "-a  Add files to ZIP file", 2, "Adds tagged files to a ZIP archive."},
    {kFreshen, "-f  Freshen archive", 2, "If tagged files in ZIP archive, then freshens the archive."},
    {kUpdate, "-u  Update archive", 2, "Update files in ZIP archive"},
    {kMove, "-m  Move to archive", 2, "Move files to ZIP archive, then delete them."},
    {kAddChanged, "-i  Add changed", 2, "Add only files that have changed to the ZIP file."},
    {kBackup, "-b  Backup Mode", 2, "Checks entire directory and freshen only changed files."},
    {kRecursive, "-r  Recursive ZIP = OFF", 2,
     "Recursively ZIPs all files in current directory and all subdirectories."},
    {kPaths, "-p  ZIP PATHs =     OFF", 2, "Recursively ZIPs and stores PATH names."},
    {kOther, "-o  Other ZIP OPTIONS", 2, "Set other ZIP option toggles."},
};

// --- the OTHER menu: items 1 to 8 set a text setting and close it ---

struct OtherSetting {
  int key;
  std::string_view text;
  std::string_view help;  // the setting's current value follows it
  StringField field;
  std::string_view value;
};
constexpr OtherSetting kOtherSettings[] = {
    {1, "-ex Implode", "Implode all files.  Setting is now ", cfg::kZipMethod, "-ex"},
    {2, "-es Shrink", "Shrink all files.  Setting is now ", cfg::kZipMethod, "-es"},
    {3, "-ea Implode ASCII", "Implode ASCII, shrink BINARY files.  Setting is now ", cfg::kZipMethod, "-ea"},
    {4, "-eb Implode BINARY", "Implode BINARY, shrink ASCII.  Setting is now ", cfg::kZipMethod, "-eb"},
    {5, "-Jrsh  No attr mask", "Hidden/System/Read-only files are not masked.  Setting is now ", cfg::kZipAttrMask,
     "-Jhsr"},
    {6, "-jrsh  All attr masked", "Hidden/System/Read-only files are masked.  Setting is now ", cfg::kZipAttrMask,
     "-jhsr"},
    {7, "-Whs   No hid/sys included", "Hidden/System files not included.  Setting is now ", cfg::kZipHiddenSystem,
     "-Whs"},
    {8, "-whs   Hid/sys included", "Hidden/System files are included.  Setting is now ", cfg::kZipHiddenSystem,
     "-whs"},
};

// Items 9 to 17 flip a setting and keep the menu open; a toggle with a partner flips only while
// the partner is off, so the two are never on together.
struct OtherToggle {
  int key;
  std::string_view text;
  std::string_view help;
  FlagField flag;
  std::optional<FlagField> partner;
  const char* on;
  const char* off;
};
const OtherToggle kOtherToggles[] = {
    {9, "-mf Freshen Move     = OFF", "Freshen files during Move operation.", cfg::kFreshenMove, cfg::kUpdateMove,
     " -mf Freshen Move     =  ON ", " -mf Freshen Move     = OFF "},
    {10, "-mu Update Move      = OFF", "Update files during Move operation.", cfg::kUpdateMove, cfg::kFreshenMove,
     " -mu Update Move      =  ON ", " -mu Update Move      = OFF "},
    {11, "-k  Retain Date      = OFF", "Retain orginal date of ZIP file begin updated.", cfg::kRetainDate,
     cfg::kUpdateDate, " -k  Retain Date      =  ON ", " -k  Retain Date      = OFF "},
    {12, "-o  Update Date      =  ON", "Update ZIP file date to latest in ZIP file.", cfg::kUpdateDate,
     cfg::kRetainDate, " -o  Update Date      =  ON ", " -o  Update Date      = OFF "},
    {13, "-c  File Comments    = OFF", "Add comments to individual files.", cfg::kFileComments, std::nullopt,
     " -c  File Comments    =  ON ", " -c  File Comments    = OFF "},
    {14, "-z  Zip File Comment = OFF", "When ON, adds a comment to the ZIP file.", cfg::kZipFileComment, std::nullopt,
     " -z  ZIP File Comment =  ON ", " -z  ZIP File Comment = OFF "},
    {15, "-i  Implode Only     = OFF", "When ON, forces PKZIP to use implode method only.", cfg::kImplodeOnly,
     std::nullopt, " -i  Implode Only     =  ON ", " -i  Implode Only     = OFF "},
    {16, "-!  Authenticate     = OFF", "When ON, PKZIP encrypts authenticity verifiable data.", cfg::kAuthenticate,
     std::nullopt, " -!  Authenticate     =  ON ", " -!  Authenticate     = OFF "},
    {17, "-$  Volume Label     = OFF", "When ON, ZIP will store the LEFT drive volume label.", cfg::kVolumeLabel,
     std::nullopt, " -$  Volume Label     =  ON ", " -$  volume Label     = OFF "},
};

constexpr int kDateKey = 18;
constexpr std::string_view kDateText = "-t  Date = 010180";
constexpr std::string_view kDateHelp = "PKZIP will only ZIP files equal to or greater than this date.";
// The date that filters nothing.
constexpr std::string_view kNoDate = "010180";

const OtherToggle* FindToggle(int key) {
  for (const OtherToggle& t : kOtherToggles)
    if (t.key == key) return &t;
  return nullptr;
}

// The ZIP date entry: only six digits are taken; anything else (a cancel gives the stored date
// back) leaves the date as it was.
void EnterZipDate(Session& s) {
  EntryResult typed = EntryDialog(s, kEntryZipDate);
  const std::string& d = typed.text;
  if (d.size() == 6 && d.find_first_not_of("0123456789") == std::string::npos) s.config.Set(cfg::kZipDate, d);
}

// The OTHER menu, from the PKZIP menu: shown until one of the text settings is chosen or it is
// left; the help lines of the text settings show their value as the menu opens.
void RunOtherMenu(Session& s) {
  OptionMenuLayout layout;
  layout.header = " OTHER Options ";
  layout.help = HelpMenu::OtherOptions;
  layout.col = 25;
  layout.row = 4;
  layout.subMenu = true;
  for (const OtherSetting& o : kOtherSettings)
    layout.items.push_back({o.key, std::string(o.text), 0, std::string(o.help) + s.config.Get(o.field)});
  for (const OtherToggle& t : kOtherToggles) layout.items.push_back({t.key, std::string(t.text), 0, std::string(t.help)});
  layout.items.push_back({kDateKey, std::string(kDateText), 0, std::string(kDateHelp)});
  layout.text = [&s](int key) -> std::optional<std::string> {
    if (const OtherToggle* t = FindToggle(key)) return ToggleText(s.config.Get(t->flag), t->on, t->off);
    if (key == kDateKey) return " -t  Date = " + s.config.Get(cfg::kZipDate) + std::string(10, ' ');
    return std::nullopt;
  };
  layout.stay = [&s](int key) {
    if (const OtherToggle* t = FindToggle(key)) {
      if (!t->partner || !s.config.Get(*t->partner)) s.config.Toggle(t->flag);
      return true;
    }
    if (key == kDateKey) {
      EnterZipDate(s);
      return true;
    }
    return false;
  };
  int key = RunOptionMenu(s, layout);
  for (const OtherSetting& o : kOtherSettings)
    if (o.key == key) s.config.Set(o.field, o.value);
}

int RunPkzipMenu(Session& s) {
  OptionMenuLayout layout;
  layout.header = " PKZIP Options ";
  layout.help = HelpMenu::PkzipOptions;
  layout.col = 26;
  layout.row = 7;
  layout.items = kPkzipItems;
  layout.text = [&s](int key) -> std::optional<std::string> {
    if (key == kRecursive)
      return ToggleText(s.config.Get(cfg::kRecursiveZip), " -r  Recursive ZIP =  ON   ", " -r  Recursive ZIP = OFF   ");
    if (key == kPaths)
      return ToggleText(s.config.Get(cfg::kZipPaths), " -p  ZIP PATHs =      ON   ", " -p  ZIP PATHs =     OFF   ");
    return std::nullopt;
  };
  layout.stay = [&s](int key) {
    if (key == kRecursive) s.config.Toggle(cfg::kRecursiveZip);
    if (key == kPaths) s.config.Toggle(cfg::kZipPaths);
    if (key == kOther) RunOtherMenu(s);
    return key == kRecursive || key == kPaths || key == kOther;
  };
  return RunOptionMenu(s, layout);
}

// The operation switch of a PKZIP choice; Backup Mode runs as "-i" with the whole directory.
std::string PkzipOperation(Session& s, int choice) {
  switch (choice) {
    case kAdd:
      return "-a";
    case kFreshen:
      return "-f";
    case kUpdate:
      return "-u";
    case kMove:
      if (s.config.Get(cfg::kFreshenMove)) return "-mf";
      if (s.config.Get(cfg::kUpdateMove)) return "-mu";
      return "-m";
    default:
      return "-i";
  }
}

// The switches after the operation, in the order PKZIP is given them.
std::string PkzipSwitches(Session& s) {
  std::string sw;
  const std::string date = s.config.Get(cfg::kZipDate);
  if (date != kNoDate) sw += " -t" + date;
  if (s.config.Get(cfg::kRecursiveZip)) sw += " -r";
  if (s.config.Get(cfg::kZipPaths)) sw += " -p";
  // Implode is PKZIP's own default: once used it is kept as no switch at all.
  if (s.config.Get(cfg::kZipMethod) == "-ex") s.config.Set(cfg::kZipMethod, "");
  sw += " " + s.config.Get(cfg::kZipMethod);
  if (s.config.Get(cfg::kZipAttrMask) == "-jhsr") sw += " -jhsr";
  if (s.config.Get(cfg::kZipHiddenSystem) == "-whs") sw += " -whs";
  if (s.config.Get(cfg::kUpdateDate))
    sw += " -o";
  else if (s.config.Get(cfg::kRetainDate))
    sw += " -k";
  if (s.config.Get(cfg::kFileComments)) sw += " -c";
  if (s.config.Get(cfg::kZipFileComment)) sw += " -z";
  if (s.config.Get(cfg::kImplodeOnly)) sw += " -ei";
  if (s.config.Get(cfg::kVolumeLabel)) sw += " -$" + s.left.Path().substr(0, 1);
  if (s.config.Get(cfg::kAuthenticate)) sw += " -!";
  if (std::string pw = CommandPassword(s); !pw.empty()) sw += " -s" + pw;
  return sw;
}

// --- the PKUNZIP menus ---

enum UnzipKey {
  kExtract = 1,
  kOverwrite,
  kNewer,
  kPrintAscii,
  kPrintBinary,
  kErase,
  kComments,
  kTest,
  kViewComments,
  kUnzipPaths,
  kTechView,
  kFullSfx,
  kMiniSfx,
  kMaskAttributes,
  kFreshenExtract,
  kExtractionOrder,
};

struct UnzipRow {
  OptionItem item;
  std::string_view operation;  // the switch that starts the list ("-e" takes the order letter)
};
const std::vector<UnzipRow> kUnzipRows = {
    {{kExtract, "-x   Extract Files", 2, "Extracts files from a ZIP archive."}, "-e"},
    {{kOverwrite, "-o   Overwrite", 2, "Extracts files from a ZIP archive, overwrites existing files."}, "-o "},
    {{kNewer, "-n   Newer", 2, "Extracts only if files in archive are newer."}, "-n "},
    {{kPrintAscii, "-pa  Printer - ASCII", 3, "Extract files to the printer in the ASCII mode."}, "-pa "},
    {{kPrintBinary, "-pb  Printer - BIN", 3, "Extract files to the printer in the BINARY mode."}, "-pb "},
    {{kErase, "-e   Erase", 2, "Delete tagged files inside a ZIP archive."}, "-d "},
    {{kComments, "-c   Change comments", 2, "Change comments of an existing ZIP file."}, "-c "},
    {{kTest, "-t   Test", 2, "Test ZIP archive for integrity."}, "-t "},
    {{kViewComments, "-v   View ZIP comments", 2, "View ZIP file - shows ZIP file comments"}, "-vc "},
    {{kUnzipPaths, "-d   UnZIP PATHs = OFF", 2, "Uses PATHs stored in ZIP file for extraction."}, ""},
    {{kTechView, "-i   ZIP file info", 2, "SubMenu for creating text file with ZIP view function information."}, ""},
    {{kFullSfx, "-m   Make FULL SFX file", 2, "Convert .ZIP file to FULL self-extracting .EXE file."}, ""},
    {{kMiniSfx, "-ms  Make MINI SFX file", 3, "Convert .ZIP file to MINI self-extracting .EXE file."}, ""},
    {{kMaskAttributes, "-J   Mask Attributes = OFF", 2,
      "If set to ON, hidden/read-only/system file will be preserved."},
     ""},
    {{kFreshenExtract, "-f   Extract & Freshen", 2, "Extract files only if files exist in RIGHT window and are newer."},
     "-f "},
    {{kExtractionOrder, " 1   Extraction Order is N", 2, "Set PKUNZIP file extraction order."}, ""},
};

struct TechRow {
  OptionItem item;
  std::string_view listing;  // the PKZIP switch
};
const std::vector<TechRow> kTechRows = {
    {{21, "-vtd  Sorted by DATE", 4, "Sorted by oldest DATE to most recent."}, "-vtd"},
    {{22, "-vte  Sorted by EXT", 4, "Sorted by file EXTension."}, "-vte"},
    {{23, "-vtn  Sorted by NAM", 4, "Sorted by file NAME."}, "-vtn"},
    {{24, "-vto  Sorted by ORG", 4, "Sorted in ORIGINAL order files were ZIPed."}, "-vto"},
    {{25, "-vtp  Sorted by PCT", 4, "Sorted by compression ration PERCENTAGE, smallest to largest."}, "-vtp"},
    {{26, "-vts  Sorted by SIZ", 4, "Sorted by file SIZE, smallest to largest."}, "-vts"},
};

struct OrderRow {
  OptionItem item;
  char letter;  // stored; a blank is "no order"
};
const std::vector<OrderRow> kOrderRows = {
    {{31, "-ec  Extract by CRC order", 3, "Extracted in order of stored CRC value."}, 'c'},
    {{32, "-ed  Extract by DATE order", 3, "Extracted in order of file date."}, 'd'},
    {{33, "-en  Extract by NAME order", 3, "Extracted in alphabetical order of file NAME."}, 'n'},
    {{34, "-ee  Extract by EXT order", 3, "Extracted in order of file extension."}, 'e'},
    {{35, "-ep  Extract by PCT order", 3, "Extracted in order of compression percentage."}, 'p'},
    {{36, "-es  Extract by SIZE order", 3, "Extracted in order of file size."}, 's'},
    {{37, "-ex  Extract by NO order", 3, "Use with PKUNZIP 1.02 and earlier."}, ' '},
};

template <class Row>
OptionMenuLayout SubMenuOf(std::string header, HelpMenu help, const std::vector<Row>& rows) {
  OptionMenuLayout layout;
  layout.header = std::move(header);
  layout.help = help;
  layout.col = 40;
  layout.row = 4;
  layout.subMenu = true;
  for (const Row& r : rows) layout.items.push_back(r.item);
  return layout;
}

// The listing switch chosen in the Tech View menu; empty after Esc.
std::string RunTechViewMenu(Session& s) {
  int key = RunOptionMenu(s, SubMenuOf(" PKUNZIP Tech View ", HelpMenu::TechView, kTechRows));
  for (const TechRow& r : kTechRows)
    if (r.item.key == key) return std::string(r.listing);
  return {};
}

void RunExtractionOrderMenu(Session& s) {
  int key = RunOptionMenu(s, SubMenuOf(" File Extraction Order ", HelpMenu::ExtractionOrder, kOrderRows));
  for (const OrderRow& r : kOrderRows)
    if (r.item.key == key) s.config.Set(cfg::kExtractionOrder, static_cast<uint8_t>(r.letter));
}

struct UnzipChoice {
  int key = kNoChoice;
  bool maskAttributes = false;
  std::string listing;  // Tech View
};

UnzipChoice RunPkunzipMenu(Session& s) {
  UnzipChoice c;  // Mask Attributes is off each time the menu opens
  OptionMenuLayout layout;
  layout.header = " PKUNZIP Options ";
  layout.help = HelpMenu::PkunzipOptions;
  layout.col = 28;
  layout.row = 7;
  for (const UnzipRow& r : kUnzipRows) layout.items.push_back(r.item);
  layout.text = [&s, &c](int key) -> std::optional<std::string> {
    if (key == kUnzipPaths)
      return ToggleText(s.config.Get(cfg::kUnzipPaths), " -d   UnZIP PATHs =  ON", " -d   UnZIP PATHs = OFF");
    if (key == kMaskAttributes)
      return ToggleText(c.maskAttributes, " -J   Mask Attributes =  ON", " -J   Mask Attributes = OFF");
    if (key == kExtractionOrder)
      return "  1   Extraction order is " +
             std::string(1, UpperChar(static_cast<char>(s.config.Get(cfg::kExtractionOrder))));
    return std::nullopt;
  };
  layout.stay = [&s, &c](int key) {
    switch (key) {
      case kUnzipPaths:
        s.config.Toggle(cfg::kUnzipPaths);
        return true;
      case kMaskAttributes:
        c.maskAttributes = !c.maskAttributes;
        return true;
      case kExtractionOrder:
        RunExtractionOrderMenu(s);
        return true;
      case kTechView:
        // A listing chosen ends this menu too; Esc comes back to it.
        c.listing = RunTechViewMenu(s);
        return c.listing.empty();
      default:
        return false;
    }
  };
  c.key = RunOptionMenu(s, layout);
  return c;
}

std::string_view UnzipOperation(int key) {
  for (const UnzipRow& r : kUnzipRows)
    if (r.item.key == key) return r.operation;
  return {};
}

// The switch list of a PKUNZIP choice. Erase and View ZIP comments go to PKZIP, which takes only
// their own switch and the password.
std::string UnzipSwitches(Session& s, const UnzipChoice& c) {
  std::string sw(UnzipOperation(c.key));
  if (c.key == kExtract) sw += std::string(1, static_cast<char>(s.config.Get(cfg::kExtractionOrder))) + " ";
  if (c.key != kErase && c.key != kViewComments) {
    if (s.config.Get(cfg::kVolumeLabel)) sw += "-$ ";
    if (s.config.Get(cfg::kUnzipPaths)) sw += "-d ";
    if (c.maskAttributes) sw += "-J ";
  }
  if (std::string pw = CommandPassword(s); !pw.empty()) sw += "-s" + pw + " ";
  return sw;
}

// --- the LEFT list ---

bool Tagged(Session& s, int i) {
  const auto& tags = s.win.tagArray;
  return i >= 1 && i <= s.left.Count() && static_cast<size_t>(i) <= tags.size() && tags[i - 1] != 0;
}

bool IsZip(const FileEntry& e) {
  return e.Extension() == "ZIP";
}

// The LEFT window's cursor entry, also while the RIGHT window is current.
const FileEntry* LeftCursorEntry(Session& s) {
  int i = s.win.active == Side::Left ? s.win.cursor : s.left.rememberedCursor;
  return i >= 1 && i <= s.left.Count() ? &s.left.list[static_cast<size_t>(i - 1)] : nullptr;
}

std::string LeftPath(Session& s, const std::string& name) {
  return WithBackslash(s.left.Directory()) + name;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The name of a ZIP file without ".ZIP".
std::string ZipBase(std::string_view name) {
  std::string n(name);
  if (n.size() >= 4 && UpperCase(std::string_view(n).substr(n.size() - 4)) == ".ZIP") n.resize(n.size() - 4);
  return n;
}

// Tech View: the listing of the ZIP file under the cursor of the current window.
OpResult TechView(Session& s, const std::string& listing) {
  const std::vector<FileEntry>& list = s.CurrentList();
  int i = s.win.cursor;
  if (i < 1 || i > static_cast<int>(list.size()) || !IsZip(list[static_cast<size_t>(i - 1)])) {
    Beep(s);
    return {};
  }
  std::string base = ZipBase(EntryName(list[static_cast<size_t>(i - 1)]));
  return CreateFromData(s, "PKZIP " + listing + " " + base, base, LowerAscii(listing.substr(1)));
}

// ZIP2EXE over a list of archives, one run each.
OpResult ConvertToSelfExtracting(Session& s, const std::vector<std::string>& archives, bool junior) {
  DosScreenBracket bracket(s);
  const std::string command = junior ? "ZIP2EXE -j " : "ZIP2EXE ";
  int converted = 0;
  bool aborted = false;
  for (size_t i = 0; i < archives.size(); ++i) {
    ++converted;
    RunProgram(s, command + archives[i]);
    if (i + 1 == archives.size()) break;
    DosNewLine(s);
    DosNewLine(s);
    if (PauseOn(s)) {
      DosWrite(s, "Any key converts next file, ESC quits");
      if (s.platform.keyboard.ReadKey() == key::kEsc) {
        aborted = true;
        break;
      }
    }
    s.platform.dosScreen.Clear();
  }
  OpResult r;
  r.rereadLeft = true;  // the programs appear beside their archives
  r.rereadRight = true;
  if (aborted) {
    ShowAborted(s);
  } else {
    DosNewLine(s);
    if (PauseOn(s)) ShowProcessedCount(s, converted);
  }
  return r;
}

// Every member of the ZIP file at `path`, tagged; false when the file lists more than the tables
// can name.
bool LoadEveryMember(Session& s, const std::string& path, ArchiveTables& members) {
  members.Allocate(UINT16_MAX);
  if (auto file = DosFileSource::Open(s.platform.dos, path)) ReadZipDirectory(*file, members);
  for (int m = 1; m <= members.Count(); ++m) members.Tags()[static_cast<size_t>(m - 1)] = 1;
  return !members.LimitCut();
}

// Erase outside the archive window empties each tagged archive: every member it lists goes, once
// the user has agreed for that archive. All questions come first, then the runs.
OpResult EraseEveryMember(Session& s, int entryCount, const std::string& command) {
  std::vector<std::string> agreed;
  {
    DosScreenBracket bracket(s);
    for (int i = 1; i <= entryCount; ++i) {
      if (!Tagged(s, i) || !IsZip(s.left.list[static_cast<size_t>(i - 1)])) continue;
      const std::string name = EntryName(s.left.list[static_cast<size_t>(i - 1)]);
      DosNewLine(s);
      DosWrite(s, "Delete ALL members of " + name + " (Y/N)?");
      char answer = 0;
      while (answer != 'Y' && answer != 'N') {
        KeyCode k = s.platform.keyboard.ReadKey();
        answer = k == key::kEsc ? 'N' : UpperChar(static_cast<char>(CharOf(k)));
      }
      DosWrite(s, std::string(1, answer));
      DosNewLine(s);
      if (answer != 'Y') continue;
      ArchiveTables members;
      if (!LoadEveryMember(s, LeftPath(s, name), members)) {
        DosWrite(s, name + " holds more members than can be named: nothing is deleted.");
        DosNewLine(s);
        WaitKey(s, s.config.Get(cfg::kBeeps));
        continue;
      }
      agreed.push_back(name);
    }
  }
  OpResult r;
  if (agreed.empty()) return r;
  // The session's tables lend their place to each archive's members, and get it back however the
  // runs end.
  struct Lender {
    ArchiveTables& place;
    ArchiveTables kept;
    ~Lender() { place = std::move(kept); }
  } lender{s.archive, std::move(s.archive)};
  for (const std::string& name : agreed) {
    ResponseFileRun run;
    run.fromArchiveWindow = true;
    run.compressSide = true;
    run.shownArchive = LeftPath(s, name);
    ArchiveTables members;
    LoadEveryMember(s, run.shownArchive, members);
    s.archive = std::move(members);
    r |= RunWithResponseFile(s, command, s.archive.Count(), run);
  }
  // The archive window was never open.
  r.leaveArchiveWindow = false;
  r.rereadLeft = true;
  return r;
}

// The PKUNZIP choices while the archive window shows the members of one archive.
OpResult UnzipShownArchive(Session& s, int entryCount, const UnzipChoice& c, const std::string& sw) {
  const std::string& shown = s.archiveWindow.archivePath;
  ResponseFileRun run;
  run.fromArchiveWindow = true;
  run.shownArchive = shown;
  OpResult r;
  switch (c.key) {
    case kErase:
      run.compressSide = true;
      r = RunWithResponseFile(s, "PKZIP " + sw, entryCount, run);
      r.rereadLeft = true;
      return r;
    case kComments:
      // The archive shown, wherever it lies: the cursor of a file window need not be on it.
      r = RunWithResponseFile(s, "PKZIP -c " + shown, entryCount, run);
      r.rereadLeft = true;
      return r;
    case kViewComments:
      run.perFileView = true;
      return RunWithResponseFile(s, "PKZIP " + sw, entryCount, run);
    case kFullSfx:
    case kMiniSfx:
      r = ConvertToSelfExtracting(s, {shown}, c.key == kMiniSfx);
      r.leaveArchiveWindow = true;
      return r;
    default:
      return RunWithResponseFile(s, "PKUNZIP " + sw + shown, entryCount, run);
  }
}

// The PKUNZIP choices over the tagged archives of the LEFT window.
OpResult UnzipTaggedArchives(Session& s, int entryCount, const UnzipChoice& c, const std::string& sw) {
  ResponseFileRun run;
  OpResult r;
  switch (c.key) {
    case kErase:
      return EraseEveryMember(s, entryCount, "PKZIP " + sw);
    case kComments: {
      const FileEntry* e = LeftCursorEntry(s);
      if (!e) return {};
      run.direct = true;
      r = RunWithResponseFile(s, "PKZIP -c " + EntryName(*e), entryCount, run);
      r.rereadLeft = true;
      return r;
    }
    case kViewComments:
      run.perFileView = true;
      return RunWithResponseFile(s, "PKZIP " + sw, entryCount, run);
    case kFullSfx:
    case kMiniSfx:
      return Zip2Exe(s, entryCount, c.key == kMiniSfx);
    default:
      return RunForEachArchive(s, "PKUNZIP " + sw, entryCount);
  }
}

}  // namespace

OpResult PkzipArchive(Session& s, int entryCount) {
  ArchiveName archive = SettleArchiveName(s);
  if (archive.cancelled) return {};
  int choice = RunPkzipMenu(s);
  if (choice == kNoChoice) return {};
  const std::string operation = PkzipOperation(s, choice);
  const std::string switches = PkzipSwitches(s);

  OpResult r;
  ResponseFileRun run;
  if (archive.separate) {
    r = RunForEachFile(s, "PKZIP " + operation + switches, entryCount);
  } else if (choice == kBackup) {
    // The whole directory, once: PKZIP itself finds the files that changed.
    run.direct = true;
    r = RunWithResponseFile(s, "PKZIP -i " + switches + " " + archive.name, entryCount, run);
  } else if (s.config.Get(cfg::kRecursiveZip) || s.config.Get(cfg::kZipPaths)) {
    r = RunRecursiveZip(s, "PKZIP " + operation + switches + " " + archive.name);
  } else {
    run.direct = choice == kAddChanged;
    r = RunWithResponseFile(s, "PKZIP " + operation + switches + " " + archive.name, entryCount, run);
  }
  if (choice == kMove) r.rereadLeft = true;
  return r;
}

OpResult PkunzipUnarchive(Session& s, int entryCount) {
  UnzipChoice c = RunPkunzipMenu(s);
  if (c.key == kNoChoice) return {};
  if (c.key == kTechView) return TechView(s, c.listing);
  // Change comments and the self-extracting programs take no switches.
  const bool switches = c.key != kComments && c.key != kFullSfx && c.key != kMiniSfx;
  const std::string sw = switches ? UnzipSwitches(s, c) : std::string();
  if (s.archiveWindow.Open()) return UnzipShownArchive(s, entryCount, c, sw);
  return UnzipTaggedArchives(s, entryCount, c, sw);
}

void PkzipFix(Session& s, int cursor) {
  if (cursor < 1 || cursor > s.left.Count() || !IsZip(s.left.list[static_cast<size_t>(cursor - 1)])) return;
  const std::string name = EntryName(s.left.list[static_cast<size_t>(cursor - 1)]);
  DosScreenBracket bracket(s);
  {
    DirectoryKeeper keeper(s.platform.dos);
    std::string dir = s.left.Directory();
    if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
    keeper.GoTo(dir);
    RunProgram(s, "PKZIPFIX " + LeftPath(s, name));
  }
  DosNewLine(s);
  DosWrite(s, "Any key returns to Pelicrate....");
  DosNewLine(s);
  WaitKey(s, false);
}

OpResult Zip2Exe(Session& s, int entryCount, bool junior) {
  std::vector<std::string> archives;
  for (int i = 1; i <= entryCount; ++i)
    if (Tagged(s, i) && IsZip(s.left.list[static_cast<size_t>(i - 1)]))
      archives.push_back(LeftPath(s, EntryName(s.left.list[static_cast<size_t>(i - 1)])));
  return ConvertToSelfExtracting(s, archives, junior);
}

OpResult CreateFromData(Session& s, std::string_view command, std::string_view baseName, std::string_view extension) {
  DosScreenBracket bracket(s);
  const std::string output = std::string(baseName) + "." + std::string(extension);
  DosNewLine(s);
  DosWrite(s, "Creating " + output + " from data in " + std::string(baseName) + ".ZIP");
  DosNewLine(s);
  RunProgram(s, std::string(command) + " > " + output);
  OpResult r;
  r.rereadLeft = true;
  r.rereadRight = true;
  DosNewLine(s);
  if (PauseOn(s)) {
    DosWrite(s, "Operation complete...any key continues");
    DosNewLine(s);
    WaitKey(s, false);
  }
  return r;
}

OpResult RunRecursiveZip(Session& s, std::string_view command) {
  DosScreenBracket bracket(s);
  RunProgram(s, command);
  DosNewLine(s);
  DosNewLine(s);
  OpResult r;
  r.rereadLeft = true;
  r.rereadRight = true;
  if (PauseOn(s)) {
    DosWrite(s, "Recursive ZIP operation complete...any key continues");
    DosNewLine(s);
    WaitKey(s, false);
  }
  return r;
}

}  // namespace pl
