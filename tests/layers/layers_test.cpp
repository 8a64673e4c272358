// The layers of src/, checked on every #include "...": platform (term, then dos and ui) < formats <
// core < the subsystem folders < shell < app. A folder includes its own headers and those of the
// layers below it; a subsystem folder includes a sibling only where the table below allows it. That
// table is the one place where a new dependency between subsystem folders is decided.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pl {
namespace {

namespace fs = std::filesystem;

// Sibling subsystem folders a folder may include (from, to). Every subsystem may use windows/ (the
// entry dialog is there, for the builders and the tree alike) and the formats library below core.
const std::set<std::pair<std::string, std::string>> kAllowedPairs = {
    // The archive window calls UnArchive on the members tagged when it is left, views a member
    // through the program runner, and asks which archivers are on the PATH for an ARC file.
    {"catalogue", "drivers"},
    // UnArchive asks the archive window which family reads the archive shown and which members are
    // tagged; the self-extracting rebuilds read the new program back into member tables.
    {"drivers", "catalogue"},
    // The password dialog, and the option settings the builders read.
    {"drivers", "config"},
    // The finder reads archive directories into the member tables and opens the archive window on
    // the member found; the tree's printout goes through the listing printer.
    {"filetools", "catalogue"},
    // The finder runs UnArchive on the members tagged in a found archive; the path information asks
    // the archive systems.
    {"filetools", "drivers"},
    // Conversion, virus scan and the archive dates read archive directories into the member tables.
    {"batch", "catalogue"},
    // ... and run the archivers.
    {"batch", "drivers"},
    // The stand-alone menus choose among the archive systems and rebuild the hot archive.
    {"config", "drivers"},
};

const std::set<std::string> kSubsystems = {"windows", "catalogue", "drivers", "batch", "filetools", "config"};

// Within platform/: term depends on nothing of ours but the text primitives; dos and ui on term.
// platform.h gathers them all.
const std::set<std::pair<std::string, std::string>> kPlatformPairs = {
    {"platform/dos", "platform/term"},
    {"platform/ui", "platform/term"},
    {"platform", "platform/term"},
    {"platform", "platform/dos"},
    {"platform", "platform/ui"},
};

// The layer of a folder: "platform/term" and the other platform folders are one layer.
int Rank(const std::string& folder) {
  if (folder.rfind("platform", 0) == 0) return 0;
  if (folder == "formats") return 1;
  if (folder == "core") return 2;
  if (kSubsystems.count(folder)) return 3;
  if (folder == "shell") return 4;
  if (folder == "app") return 5;
  return -1;
}

// The folder of a path relative to src/: its first part, two parts under platform/. A file right in
// platform/ (platform.h, text.h) is in "platform"; text.h is the base every platform folder may use.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find('/');
  if (slash == std::string::npos) return "";
  std::string first = path.substr(0, slash);
  if (first != "platform") return first;
  size_t second = path.find('/', slash + 1);
  return second == std::string::npos ? "platform" : path.substr(0, second);
}

struct Include {
  std::string file;  // relative to src/
  int line = 0;
  std::string target;
};

// Why `inc` runs the wrong way, or "" when it may stand.
std::string Violation(const Include& inc) {
  std::string from = FolderOf(inc.file), to = FolderOf(inc.target);
  int rFrom = Rank(from), rTo = Rank(to);
  if (rTo < 0) return "includes \"" + inc.target + "\", which is in no layer of src/";
  if (from == to || inc.target == "platform/text.h") return "";
  // The formats library is linked by the tools too: of the platform it uses the DOS layer and the
  // code page, never the screen or the widgets.
  if (from == "formats" && rTo == 0 && to != "platform/dos" && inc.target != "platform/term/cp437.h")
    return "formats may use platform/dos and the code page only, not \"" + inc.target + "\"";
  if (rFrom == 0) {
    if (rTo != 0 || !kPlatformPairs.count({from, to}))
      return from + " may not include \"" + inc.target + "\"";
    return "";
  }
  if (rTo > rFrom) return from + " is below " + to + ": it may not include \"" + inc.target + "\"";
  if (rTo < rFrom || to == "windows") return "";
  if (from == "windows")
    return "windows is used by the other subsystems and may not include \"" + inc.target + "\"";
  if (rFrom == 3 && kAllowedPairs.count({from, to})) return "";
  return from + " may not include its sibling " + to + " (\"" + inc.target +
         "\"): add the pair to the allowed table when the design calls for it";
}

std::vector<Include> IncludesOf(const fs::path& root, const fs::path& file) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  int line = 0;
  std::string rel = fs::relative(file, root).generic_string();
  while (std::getline(in, text)) {
    ++line;
    std::smatch m;
    if (std::regex_search(text, m, kInclude)) out.push_back({rel, line, m[1]});
  }
  return out;
}

std::vector<std::string> Check(const std::vector<Include>& includes) {
  std::vector<std::string> faults;
  for (const Include& inc : includes) {
    std::string why = Violation(inc);
    if (!why.empty()) faults.push_back("src/" + inc.file + ":" + std::to_string(inc.line) + ": " + why);
  }
  return faults;
}

// tools/: plcmd and the stand-ins are programs of their own beside pl44. They use the formats library,
// the DOS layer of the platform (with its text primitives and the code page) and the tools' common
// code, never a subsystem of the program, core or the screen. A stand-in family includes its own
// folder and shared/; only lharc/ holds the LZH writer (lzh/).
std::string ToolFolderOf(const std::string& path) {
  size_t slash = path.find('/');
  if (slash == std::string::npos) return "";
  std::string first = path.substr(0, slash);
  if (first != "standins") return first;
  size_t second = path.find('/', slash + 1);
  return second == std::string::npos ? "standins" : path.substr(0, second);
}

std::string ToolViolation(const Include& inc) {
  const std::string from = ToolFolderOf(inc.file);
  const std::string& t = inc.target;
  auto starts = [&](const char* prefix) { return t.rfind(prefix, 0) == 0; };
  if (starts("formats/") || starts("platform/dos/") || t == "platform/text.h" || t == "platform/term/cp437.h" ||
      starts("common/"))
    return "";
  if (from == "plcmd" && starts("plcmd/")) return "";
  if (from.rfind("standins/", 0) == 0) {
    if (starts("standins/shared/") || starts((from + "/").c_str())) return "";
    if (from == "standins/lharc" && starts("lzh/")) return "";
  }
  return from + " may not include \"" + t + "\": the tools use formats, platform/dos and common only";
}

std::vector<std::string> CheckTools(const std::vector<Include>& includes) {
  std::vector<std::string> faults;
  for (const Include& inc : includes) {
    std::string why = ToolViolation(inc);
    if (!why.empty()) faults.push_back("tools/" + inc.file + ":" + std::to_string(inc.line) + ": " + why);
  }
  return faults;
}

// The includes of every header and source file below `root`.
std::vector<Include> IncludesUnder(const fs::path& root) {
  std::vector<Include> all;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    auto found = IncludesOf(root, entry.path());
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

TEST(Layers, ToolsUseOnlyFormatsAndTheDosLayer) {
  fs::path root = fs::path(PL_SOURCE_DIR) / "tools";
  std::vector<Include> all = IncludesUnder(root);
  ASSERT_GT(all.size(), 100u) << "the sources were not found under " << root;
  std::string report;
  for (const auto& f : CheckTools(all)) report += f + "\n";
  EXPECT_TRUE(report.empty()) << report;

  struct Case {
    Include inc;
    bool allowed;
  };
  const Case cases[] = {
      {{"standins/pkzip/pkzip_archive.cpp", 3, "catalogue/directory_readers.h"}, false},
      {{"standins/arc/arc_add.cpp", 3, "core/le_bytes.h"}, false},
      {{"standins/shared/call.cpp", 3, "platform/term/screen.h"}, false},
      {{"standins/pkzip/pkzip_view.cpp", 3, "standins/arc/arc_internal.h"}, false},  // another family
      {{"standins/arc/arc_add.cpp", 3, "lzh/lzh_writer.h"}, false},
      {{"plcmd/interpreter.cpp", 3, "standins/shared/standin.h"}, false},
      {{"standins/arc/arc_add.cpp", 3, "standins/arc/arc_internal.h"}, true},
      {{"standins/lharc/lharc_read.cpp", 3, "lzh/lh5_codec.h"}, true},
      {{"standins/lharc/lzh/lzh_writer.cpp", 3, "formats/lzh_headers.h"}, true},
      {{"standins/list/lister.cpp", 3, "standins/shared/standin.h"}, true},
      {{"plcmd/interpreter.cpp", 3, "formats/self_extraction.h"}, true},
      {{"common/tool_dos.cpp", 3, "platform/dos/drive_table.h"}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToolViolation(c.inc).empty(), c.allowed) << c.inc.file << " -> " << c.inc.target;
}

TEST(Layers, EveryIncludeOfTheTreeRunsDownward) {
  fs::path root = fs::path(PL_SOURCE_DIR) / "src";
  std::vector<Include> all = IncludesUnder(root);
  ASSERT_GT(all.size(), 100u) << "the sources were not found under " << root;
  std::vector<std::string> faults = Check(all);
  std::string report;
  for (const auto& f : faults) report += f + "\n";
  EXPECT_TRUE(faults.empty()) << report;
}

// The checker itself: planted wrong includes are named with their file and line.
TEST(Layers, PlantedWrongIncludesAreNamed) {
  struct Case {
    Include inc;
    bool allowed;
  };
  const Case cases[] = {
      {{"core/session.h", 9, "catalogue/archive_kind.h"}, false},        // core above a subsystem
      {{"platform/term/terminal.h", 3, "platform/platform.h"}, false},    // term pulls in dos
      {{"platform/term/screen.h", 3, "core/colours.h"}, false},           // platform above core
      {{"platform/ui/menu.cpp", 5, "platform/dos/dos.h"}, false},         // ui does not use dos
      {{"formats/lzh_headers.cpp", 5, "core/archive_tables.h"}, false},   // formats lie below core
      {{"formats/arc_headers.cpp", 5, "platform/term/screen.h"}, false},  // nor a screen for the tools
      {{"drivers/pkzip.cpp", 5, "filetools/copy_move_delete.h"}, false},  // no such pair any more
      {{"windows/display.cpp", 4, "drivers/hot_archive.h"}, false},       // windows serves the rest
      {{"batch/conversion.cpp", 2, "filetools/entry_dialog.h"}, false},   // no such pair
      {{"catalogue/archive_window.cpp", 7, "shell/command_loop.h"}, false},
      {{"drivers/archive_command.cpp", 3, "nowhere/x.h"}, false},
      {{"catalogue/archive_window.cpp", 7, "drivers/unarchive_command.h"}, true},
      {{"drivers/unarchive_command.cpp", 7, "catalogue/archive_window.h"}, true},
      {{"filetools/file_search.cpp", 4, "windows/display.h"}, true},
      {{"drivers/archive_name.cpp", 4, "windows/entry_dialog.h"}, true},
      {{"catalogue/archive_window.cpp", 4, "formats/member_name.h"}, true},
      {{"formats/sfx_start.cpp", 4, "platform/dos/dos_time.h"}, true},
      {{"platform/dos/posix_dos.cpp", 4, "platform/text.h"}, true},
      {{"platform/ui/menu.h", 4, "platform/term/screen.h"}, true},
      {{"shell/command_table.cpp", 4, "batch/conversion.h"}, true},
      {{"app/main.cpp", 4, "platform/term/terminal.h"}, true},
  };
  for (const Case& c : cases) {
    auto faults = Check({c.inc});
    if (c.allowed) {
      EXPECT_TRUE(faults.empty()) << c.inc.file << " -> " << c.inc.target << ": " << faults.front();
    } else {
      ASSERT_EQ(faults.size(), 1u) << c.inc.file << " -> " << c.inc.target;
      EXPECT_EQ(faults[0].rfind("src/" + c.inc.file + ":" + std::to_string(c.inc.line) + ": ", 0), 0u)
          << faults[0];
    }
  }
}

}  // namespace
}  // namespace pl
