/*
 * Runs the PKZIP and PKUNZIP option menus, turns the choice into command lines, and starts
 * PKZIPFIX on a damaged archive. Lasting options are written to the configuration while a menu is
 * still open, and the builders read them back from there; what belongs to one command only, such
 * as the password, Mask Attributes and the shown state of Recursive ZIP, travels in the choice.
 * The tables tie each menu key to its text, setting or switch, so the menus and the builders must
 * use the same keys. A command therefore settles the menu first, then the password, and builds its
 * plan last. Erasing whole archives takes a longer way: it asks for each archive, reads its
 * members and makes one plan per archive.
 */
#include "drivers/pkzip.h"

#include <optional>
#include <string>
#include <vector>

#include "catalogue/archive_files.h"
#include "catalogue/directory_readers.h"
#include "config/password_dialog.h"
#include "core/archive_tables.h"
#include "core/messages.h"
#include "drivers/family_common.h"
#include "drivers/option_menu.h"
#include "drivers/program_runner.h"
#include "platform/term/keys.h"
#include "platform/text.h"
#include "windows/display.h"
#include "windows/entry_dialog.h"

namespace pl {
namespace {

// --- the PKZIP menu ---

enum PkzipKey { kAdd = 1, kFreshen, kUpdate, kMove, kAddChanged, kBackup, kRecursive, kPaths, kOther };

// The keys become PkzipItem values by a cast in PkzipArchive, so the numbering of both enums must
// agree. "OFF" in the two toggle rows is only a starting text; the menu's text callback supplies
// these rows from the real state.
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
  // Written to `field` when the item is chosen. Rows with the same field are alternatives, so
  // choosing one replaces the other.
  std::string_view value;
};
// PkzipSwitches compares the stored values exactly, with case: "-jhsr" and "-whs" become switches,
// while "-Jhsr" and "-Whs" send nothing. A changed spelling here must be changed there too.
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
  // The pairing has to be entered in both rows (9 with 10, 11 with 12), because only the row being
  // flipped looks at its partner.
  std::optional<FlagField> partner;
  const char* on;
  const char* off;
};
// These keys share one menu with the text settings (1 to 8) and the date (18), so no number may be
// used twice.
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

// A null result also serves as the test for "not a toggle" in both callbacks of the OTHER menu.
// The pointer goes into the constant table and stays valid.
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
  // The current value is copied into the help line once. That is enough, because choosing one of
  // these items closes the menu and the next opening builds the lines again.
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
      // With Update Move on, choosing Freshen Move changes nothing: the flip is skipped but the
      // menu stays open, and the user has to turn Update Move off first. Turning a toggle off
      // works the same way, as its partner is then off already.
      if (!t->partner || !s.config.Get(*t->partner)) s.config.Toggle(t->flag);
      return true;
    }
    if (key == kDateKey) {
      EnterZipDate(s);
      return true;
    }
    return false;
  };
  // Toggles and the date have done their work inside the menu, so only a text setting is still to
  // be stored here. A key found in no row, as after Esc, stores nothing.
  int key = RunOptionMenu(s, layout);
  for (const OtherSetting& o : kOtherSettings)
    if (o.key == key) s.config.Set(o.field, o.value);
}

// `recursive` is Recursive ZIP as the menu shows it; `switched`: Ctrl-F9 shows it on, and a toggle
// changes only what this command does, not the setting.
int RunPkzipMenu(Session& s, bool& recursive, bool switched) {
  OptionMenuLayout layout;
  layout.header = " PKZIP Options ";
  layout.help = HelpMenu::PkzipOptions;
  layout.col = 26;
  layout.row = 7;
  layout.items = kPkzipItems;
  layout.text = [&s, &recursive](int key) -> std::optional<std::string> {
    if (key == kRecursive) return ToggleText(recursive, " -r  Recursive ZIP =  ON   ", " -r  Recursive ZIP = OFF   ");
    if (key == kPaths)
      return ToggleText(s.config.Get(cfg::kZipPaths), " -p  ZIP PATHs =      ON   ", " -p  ZIP PATHs =     OFF   ");
    return std::nullopt;
  };
  layout.stay = [&s, &recursive, switched](int key) {
    if (key == kRecursive) {
      // Without `switched` the setting and `recursive` start equal and flip together. With it only
      // `recursive` flips: the setting is off, the menu opens with ON, and choosing the item gives
      // OFF for this command while the setting stays off as before.
      if (!switched) s.config.Toggle(cfg::kRecursiveZip);
      recursive = !recursive;
    }
    if (key == kPaths) s.config.Toggle(cfg::kZipPaths);
    if (key == kOther) RunOtherMenu(s);
    // The three items that keep the menu open; every other key ends it and becomes the result.
    return key == kRecursive || key == kPaths || key == kOther;
  };
  return RunOptionMenu(s, layout);
}

// The operation switch of a PKZIP choice; Backup Mode runs as "-i" with the whole directory.
std::string PkzipOperation(const ConfigRecord& config, int choice) {
  // Freshen Move is looked at before Update Move, but the OTHER menu does not let both be turned
  // on. Add changed and Backup Mode both fall to the default.
  switch (choice) {
    case kAdd:
      return "-a";
    case kFreshen:
      return "-f";
    case kUpdate:
      return "-u";
    case kMove:
      if (config.Get(cfg::kFreshenMove)) return "-mf";
      if (config.Get(cfg::kUpdateMove)) return "-mu";
      return "-m";
    default:
      return "-i";
  }
}

// The switches after the operation, in the order PKZIP is given them.
std::string PkzipSwitches(const ConfigRecord& config, const PkzipChoice& choice, const ArchiveRequest& request) {
  // Each switch brings its own leading blank, so the list can be joined straight to the operation.
  // With no date limit, Recursive ZIP on and method "-es", the list begins " -r -es".
  std::string sw;
  const std::string date = config.Get(cfg::kZipDate);
  if (date != kNoDate) sw += " -t" + date;
  if (choice.recursive) sw += " -r";
  if (config.Get(cfg::kZipPaths)) sw += " -p";
  // Implode is PKZIP's own default: it is given as no switch at all.
  const std::string method = config.Get(cfg::kZipMethod);
  // The blank is added even when the method is empty or "-ex", which leaves a lone blank in the
  // list and no switch.
  sw += " " + (method == "-ex" ? std::string() : method);
  if (config.Get(cfg::kZipAttrMask) == "-jhsr") sw += " -jhsr";
  if (config.Get(cfg::kZipHiddenSystem) == "-whs") sw += " -whs";
  // One date switch at most: Update Date wins should the configuration hold both.
  if (config.Get(cfg::kUpdateDate))
    sw += " -o";
  else if (config.Get(cfg::kRetainDate))
    sw += " -k";
  if (config.Get(cfg::kFileComments)) sw += " -c";
  if (config.Get(cfg::kZipFileComment)) sw += " -z";
  if (config.Get(cfg::kImplodeOnly)) sw += " -ei";
  // The first character of the LEFT directory is the drive letter: "C:\DATA" gives " -$C".
  if (config.Get(cfg::kVolumeLabel)) sw += " -$" + request.leftDir.substr(0, 1);
  if (config.Get(cfg::kAuthenticate)) sw += " -!";
  // The password follows "-s" with no blank between them.
  if (!choice.password.empty()) sw += " -s" + choice.password;
  return sw;
}

// --- the PKUNZIP menus ---

enum UnzipKey {
  // PkunzipUnarchive casts these numbers to PkunzipItem and the builder casts them back, so both
  // enums must keep the same values.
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
// Unlike the PKZIP list, each piece here ends with a blank. Extract has none because the order
// letter is joined to it. The switch sent need not be the one shown: Erase reads "-e" and sends
// "-d". An empty operation marks a toggle, or a choice whose line the builder writes without this
// list.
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
  // Also gives the extension of the text file the listing is written to.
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

// Works for any row type with an `item` member; the rest of the row stays with the caller, who
// looks it up by the key that comes back.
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
  // The empty result is what keeps the PKUNZIP menu open after Esc, so a row with an empty listing
  // could never be chosen.
  for (const TechRow& r : kTechRows)
    if (r.item.key == key) return std::string(r.listing);
  return {};
}

void RunExtractionOrderMenu(Session& s) {
  int key = RunOptionMenu(s, SubMenuOf(" File Extraction Order ", HelpMenu::ExtractionOrder, kOrderRows));
  // The letter is stored as its character code, and readers cast it back to char. After Esc no row
  // matches and the old order stays.
  for (const OrderRow& r : kOrderRows)
    if (r.item.key == key) s.config.Set(cfg::kExtractionOrder, static_cast<uint8_t>(r.letter));
}

// What the PKUNZIP menu gave.
struct UnzipChoice {
  int key = kNoChoice;
  bool maskAttributes = false;
  // Set only when `key` is kTechView, since a chosen listing ends the menu at once.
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
  // Both callbacks hold `c` by reference, so the text shows a flip as soon as `stay` has made it.
  // They are used only while this function runs.
  layout.text = [&s, &c](int key) -> std::optional<std::string> {
    if (key == kUnzipPaths)
      return ToggleText(s.config.Get(cfg::kUnzipPaths), " -d   UnZIP PATHs =  ON", " -d   UnZIP PATHs = OFF");
    if (key == kMaskAttributes)
      return ToggleText(c.maskAttributes, " -J   Mask Attributes =  ON", " -J   Mask Attributes = OFF");
    // Upper case is for show only: the stored 'n' appears as "N" but goes into the switch as
    // "-en".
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
      // Every remaining key ends the menu and is the choice returned.
      default:
        return false;
    }
  };
  c.key = RunOptionMenu(s, layout);
  return c;
}

std::string_view UnzipOperation(int key) {
  // Rows without a switch of their own give the same empty view as an unknown key. The views point
  // at literals, so they outlive the call.
  for (const UnzipRow& r : kUnzipRows)
    if (r.item.key == key) return r.operation;
  return {};
}

// The switch list of a PKUNZIP choice. Erase and View ZIP comments go to PKZIP, which takes only
// their own switch and the password. Change comments and the self-extracting programs take none.
std::string UnzipSwitches(const ConfigRecord& config, const PkunzipChoice& c) {
  const int key = static_cast<int>(c.item);
  // The lines of these three are written in PkunzipUnarchivePlan without a switch list.
  if (key == kComments || key == kFullSfx || key == kMiniSfx) return {};
  std::string sw(UnzipOperation(key));
  // Extract with order 'n', Volume Label and UnZIP PATHs on and the password "pw" gives "-en -$ -d
  // -spw ". The "no order" blank gives a plain "-e" followed by two blanks.
  if (key == kExtract) sw += std::string(1, static_cast<char>(config.Get(cfg::kExtractionOrder))) + " ";
  if (key != kErase && key != kViewComments) {
    if (config.Get(cfg::kVolumeLabel)) sw += "-$ ";
    if (config.Get(cfg::kUnzipPaths)) sw += "-d ";
    if (c.maskAttributes) sw += "-J ";
  }
  if (!c.password.empty()) sw += "-s" + c.password + " ";
  return sw;
}

// Whether the choice puts the password on its line.
bool TakesPassword(PkunzipItem item) {
  const int key = static_cast<int>(item);
  // Must agree with what the builder does with the password: a choice missing here is never asked
  // for one, and a choice wrongly allowed would ask for a password that its line does not carry.
  return key != kComments && key != kFullSfx && key != kMiniSfx && key != kTechView;
}

bool IsZip(const FileEntry& e) {
  return e.Extension() == "ZIP";
}

bool IsZipName(const std::string& name) {
  // The extension is upper-cased before the comparison, so "a.zip" counts as well.
  return UpperCase(ExtensionOf(name)) == "ZIP";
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
  // The length is tested first, since the subtraction would wrap round for a name of fewer than
  // four characters. "WORK.zip" gives "WORK"; a name with another ending comes back whole.
  if (n.size() >= 4 && UpperCase(std::string_view(n).substr(n.size() - 4)) == ".ZIP") n.resize(n.size() - 4);
  return n;
}

// ZIP2EXE over a list of archives, one run each.
RunPlan ConversionPlan(const ConfigRecord& config, const std::vector<std::string>& archives, bool junior,
                       const ArchiveRequest& request) {
  // An empty list, as when no tagged name ends in ".ZIP", gives a plan without runs.
  RunPlan plan = PlanOf(config, RunForm::Conversion, request);
  for (const std::string& a : archives) plan.runs.push_back({(junior ? "ZIP2EXE -j " : "ZIP2EXE ") + a, a});
  plan.result.rereadLeft = true;  // the programs appear beside their archives
  return plan;
}

// Every member of the ZIP file at `path`; false when the file lists more than the tables can name.
bool LoadEveryMember(Session& s, const std::string& path, std::vector<RequestName>& names) {
  ArchiveTables members;
  members.Allocate(UINT16_MAX);
  if (auto file = DosFileSource::Open(s.platform.dos, path)) ReadZipDirectory(*file, members);
  // Members are numbered from 1. The names are appended, so the caller has to empty the list
  // first.
  for (int m = 1; m <= members.Count(); ++m) names.push_back({members.Name(m), 0});
  // A list cut at the limit would name only part of the members, and deleting those would not be
  // what the user agreed to.
  return !members.LimitCut();
}

// Erase outside the archive window empties each tagged archive: every member it lists goes, once
// the user has agreed for that archive. All questions come first, then the runs, each as Erase in
// the archive window of that archive would make it.
OpResult EraseEveryMember(Session& s, const PkunzipChoice& choice, const ArchiveRequest& request) {
  std::vector<ArchiveRequest> agreed;
  {
    // The inner block closes this bracket once the last question is answered, before the first
    // program is run.
    DosScreenBracket bracket(s);
    for (const RequestName& n : request.names) {
      // Tagged files that are not ZIP files are passed over without a question.
      if (!IsZipName(n.name)) continue;
      const std::string& name = n.name;
      DosNewLine(s);
      DosWrite(s, "Delete ALL members of " + name + " (Y/N)?");
      char answer = 0;
      // Repeats until Y or N, in either case, with Esc counting as N. Other keys are ignored: 'x'
      // becomes 'X' and the loop reads again.
      while (answer != 'Y' && answer != 'N') {
        KeyCode k = s.platform.keyboard.ReadKey();
        answer = k == key::kEsc ? 'N' : UpperChar(static_cast<char>(CharOf(k)));
      }
      DosWrite(s, std::string(1, answer));
      DosNewLine(s);
      // A no concerns this archive only; the next one is still asked about.
      if (answer != 'Y') continue;
      // The copy keeps the directories of the request but now describes an open archive window:
      // its names are members. The archive names must be cleared, or they would be handed to PKZIP
      // as members to delete.
      ArchiveRequest one = request;
      one.from = NamesFrom::ShownArchive;
      one.shownArchive = JoinDos(request.leftDir, name);
      one.names.clear();
      if (!LoadEveryMember(s, one.shownArchive, one.names)) {
        DosWrite(s, name + " holds more members than can be named: nothing is deleted.");
        DosNewLine(s);
        WaitKey(s, s.config.Get(cfg::kBeeps));
        continue;
      }
      agreed.push_back(std::move(one));
    }
  }
  OpResult r;
  if (agreed.empty()) return r;
  // The results are merged, so a flag raised by one run stays raised; leaving the archive window
  // is therefore cleared after the loop and not before it.
  for (const ArchiveRequest& one : agreed) r |= RunPlanned(s, PkunzipUnarchivePlan(s.config, choice, one));
  // The archive window was never open.
  r.leaveArchiveWindow = false;
  r.rereadLeft = true;
  return r;
}

}  // namespace

RunPlan PkzipArchivePlan(const ConfigRecord& config, const PkzipChoice& choice, const ArchiveRequest& request) {
  const int key = static_cast<int>(choice.item);
  const std::string operation = PkzipOperation(config, key);
  const std::string switches = PkzipSwitches(config, choice, request);
  const std::string& name = choice.archive.name;
  RunPlan plan;
  // The order of these tests decides: separate archives come before Backup Mode, and Backup Mode
  // before the recursive form. EachFilePlan is not given the archive name, as each file has a run
  // of its own.
  if (choice.archive.separate) {
    plan = EachFilePlan(config, "PKZIP " + operation + switches, request);
  } else if (key == kBackup) {
    // The whole directory, once: PKZIP itself finds the files that changed.
    plan = PlanOf(config, RunForm::Direct, request);
    plan.runs.push_back({"PKZIP -i " + switches + " " + name});
  } else if (choice.recursive || config.Get(cfg::kZipPaths)) {
    // ZIP PATHs alone is enough to come here, even with Recursive ZIP off. The line names the
    // archive but no files. Add with method "-es", Recursive ZIP on and the archive WORK gives
    // "PKZIP -a -r -es WORK".
    plan = PlanOf(config, RunForm::Recursive, request);
    plan.runs.push_back({"PKZIP " + operation + switches + " " + name});
    plan.result.rereadLeft = true;
  } else if (key == kAddChanged) {
    // The tagged names are left out here too, because "-i" makes PKZIP pick the changed files.
    plan = PlanOf(config, RunForm::Direct, request);
    plan.runs.push_back({"PKZIP " + operation + switches + " " + name});
  } else {
    // What is left, Add, Freshen, Update and Move of tagged files, takes its names from the
    // response file.
    plan = ResponsePlan(config, "PKZIP " + operation + switches + " " + name, request);
  }
  // Set after the branches, since each of them replaces the whole plan.
  if (key == kMove) plan.result.rereadLeft = true;
  return plan;
}

RunPlan PkunzipUnarchivePlan(const ConfigRecord& config, const PkunzipChoice& choice, const ArchiveRequest& request) {
  const int key = static_cast<int>(choice.item);
  const std::string sw = UnzipSwitches(config, choice);
  const bool fromWindow = request.from == NamesFrom::ShownArchive;
  const std::string& shown = request.shownArchive;
  // The leading blank separates the target from whatever stands before it on the line.
  const std::string target = " " + request.targetDir;
  RunPlan plan;
  switch (key) {
    case kTechView: {
      plan = PlanOf(config, RunForm::Listing, request);
      // The listing must not be empty, because substr(1) throws on an empty string. "-vtd" for
      // WORK writes WORK.vtd through "PKZIP -vtd WORK > WORK.vtd".
      const std::string output = choice.listingBase + "." + LowerAscii(choice.listing.substr(1));
      plan.runs.push_back(
          {"PKZIP " + choice.listing + " " + choice.listingBase + " > " + output, output, {}, choice.listingBase + ".ZIP"});
      plan.result.rereadLeft = true;
      plan.result.leaveArchiveWindow = false;
      return plan;
    }
    // Needs `shownArchive` filled in and member names in the request. For tagged archives
    // EraseEveryMember prepares such a request before it calls here.
    case kErase: {
      // PKZIP acting on the archive: its path before the response file, no target after it.
      std::string line = "PKZIP " + sw;
      if (!line.empty() && line.back() != ' ') line += ' ';
      plan = ResponsePlan(config, line + shown, request);
      plan.result.rereadLeft = true;
      return plan;
    }
    case kComments:
      if (fromWindow) {
        // The archive shown, wherever it lies: the cursor of a file window need not be on it.
        plan = ResponsePlan(config, "PKZIP -c " + shown, request, target);
      } else {
        plan = PlanOf(config, RunForm::Direct, request);
        // With no file under the cursor the plan has no runs.
        if (!request.leftCursorName.empty()) plan.runs.push_back({"PKZIP -c " + request.leftCursorName});
      }
      plan.result.rereadLeft = true;
      return plan;
    case kViewComments:
      return ViewPlan(config, "PKZIP " + sw, request);
    case kFullSfx:
    case kMiniSfx: {
      std::vector<std::string> archives;
      if (fromWindow) {
        archives.push_back(shown);
      } else {
        // Tagged files of other kinds are dropped. The full path is used, as it is for the archive
        // shown.
        for (const RequestName& n : request.names)
          if (IsZipName(n.name)) archives.push_back(JoinDos(request.leftDir, n.name));
      }
      return ConversionPlan(config, archives, key == kMiniSfx, request);
    }
    default:
      // `sw` ends with a blank, so the path can follow directly: Newer with the options off, on
      // C:\A.ZIP into D:\OUT, gives "PKUNZIP -n C:\A.ZIP" with " D:\OUT" as the tail.
      if (fromWindow) return ResponsePlan(config, "PKUNZIP " + sw + shown, request, target);
      return EachArchivePlan(config, "PKUNZIP " + sw, request, target);
  }
}

OpResult PkzipArchive(Session& s, const ArchiveRequest& request) {
  PkzipChoice choice;
  choice.archive = SettleArchiveName(s, request);
  if (choice.archive.cancelled) return {};
  // Ctrl-F9: Recursive ZIP for this command only.
  const bool switched = request.mode == ArchiveMode::WholeDirectory && !s.config.Get(cfg::kRecursiveZip);
  choice.recursive = switched || s.config.Get(cfg::kRecursiveZip);
  // The menu changes `choice.recursive` in place, so the plan gets the state last shown.
  const int key = RunPkzipMenu(s, choice.recursive, switched);
  if (key == kNoChoice) return {};
  choice.item = static_cast<PkzipItem>(key);
  // Implode is PKZIP's own default: once used it is kept as no switch at all.
  if (s.config.Get(cfg::kZipMethod) == "-ex") s.config.Set(cfg::kZipMethod, "");
  choice.password = SettlePassword(s, request);
  return RunPlanned(s, PkzipArchivePlan(s.config, choice, request));
}

OpResult PkunzipUnarchive(Session& s, const ArchiveRequest& request) {
  UnzipChoice menu = RunPkunzipMenu(s);
  if (menu.key == kNoChoice) return {};
  PkunzipChoice choice;
  choice.item = static_cast<PkunzipItem>(menu.key);
  choice.maskAttributes = menu.maskAttributes;
  choice.listing = menu.listing;
  if (menu.key == kTechView) {
    // The listing of the ZIP file under the cursor of the current window.
    const std::vector<FileEntry>& list = s.CurrentList();
    const int i = s.win.cursor;
    // The cursor counts from 1. The range tests must come first, as they guard the index; an empty
    // list fails them for any cursor.
    if (i < 1 || i > static_cast<int>(list.size()) || !IsZip(list[static_cast<size_t>(i - 1)])) {
      Beep(s);
      return {};
    }
    choice.listingBase = ZipBase(EntryName(list[static_cast<size_t>(i - 1)]));
    return RunPlanned(s, PkunzipUnarchivePlan(s.config, choice, request));
  }
  // Asked after the menu, so leaving the menu never costs a password question.
  if (TakesPassword(choice.item)) choice.password = SettlePassword(s, request);
  // The names of this request are archives, while the builder's Erase expects members, so it
  // cannot be called directly.
  if (menu.key == kErase && request.from == NamesFrom::LeftFiles) return EraseEveryMember(s, choice, request);
  if (menu.key == kComments && request.from == NamesFrom::LeftFiles && request.leftCursorName.empty()) return {};
  OpResult r = RunPlanned(s, PkunzipUnarchivePlan(s.config, choice, request));
  if ((menu.key == kFullSfx || menu.key == kMiniSfx) && request.from == NamesFrom::ShownArchive)
    r.leaveArchiveWindow = true;
  return r;
}

OpResult PkzipFix(Session& s, int cursor) {
  // Without a ZIP file under the cursor nothing is run and nothing is reread.
  if (cursor < 1 || cursor > s.left.Count() || !IsZip(s.left.list[static_cast<size_t>(cursor - 1)])) return {};
  const std::string name = EntryName(s.left.list[static_cast<size_t>(cursor - 1)]);
  // Stays open until the key press below, so that the program's output can be read.
  DosScreenBracket bracket(s);
  {
    // The keeper lives only for the run. PKZIPFIX has to start in the LEFT directory because its
    // output goes to the current one.
    DirectoryKeeper keeper(s.platform.dos);
    keeper.GoTo(TargetDirectory(s.left));
    RunProgram(s, "PKZIPFIX " + JoinDos(s.left.Directory(), name));
  }
  DosNewLine(s);
  DosWrite(s, "Any key returns to Pelicrate....");
  DosNewLine(s);
  WaitKey(s, false);
  // PKFIXED.ZIP is written into the LEFT directory.
  OpResult r;
  r.rereadLeft = true;
  // RIGHT needs rereading only when both windows show the same directory.
  r.rereadRight = SameDirectory(s);
  return r;
}

}  // namespace pl
