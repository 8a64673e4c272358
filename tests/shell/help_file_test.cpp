// The real help file, pl.hlp as the build makes it beside pl44: every topic the program can ask for
// is there with a text of its own, the file parses without a problem and fits the help window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "windows/entry_dialog.h"
#include "platform/ui/help_file.h"
#include "platform/ui/help_viewer.h"
#include "shell/help.h"

namespace pl {
namespace {

const std::string kHelpPath = std::string(PL_BIN_DIR) + "/pl.hlp";

// The topics the context help can pick: every menu of the table with every item, the command menu
// and the stand-alone menus with every code, the directory tree.
std::set<int> ContextTopics() {
  std::set<int> topics;
  for (int m = static_cast<int>(HelpMenu::None); m <= static_cast<int>(HelpMenu::OtherOptions); ++m)
    for (int state : {help_state::kNone, help_state::kCommandMenu, help_state::kDefaultSystemMenu,
                      help_state::kConvertToMenu})
      for (int item = 0; item <= 255; ++item) {
        HelpRequest r;
        r.header = r.rootHeader = " Some Menu ";
        r.item = item;
        topics.insert(ContextTopic({static_cast<HelpMenu>(m), state}, r));
      }
  HelpRequest tree;
  tree.header = tree.rootHeader = " Dirs ";
  topics.insert(ContextTopic({}, tree));
  return topics;
}

// The topics the entry dialogs hand to the line editor.
std::set<int> EntryDialogTopics() {
  std::set<int> topics;
  for (int kind = kEntryArchiveName; kind <= kEntryTagDate; ++kind)
    topics.insert(EntryHelpTopic(static_cast<EntryKind>(kind)));
  return topics;
}

// The topics the screens and dialogs name themselves, read from the sources, so that a new one is
// caught here: "constexpr int k...Topic = N;" and "helpTopic = N;" (the widgets of the platform
// layer only carry the topic they are given).
std::set<int> TopicsNamedInTheSources() {
  std::set<int> topics;
  const std::regex named(R"((?:constexpr int k\w*Topic|helpTopic) = (\d+);)");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(PL_SOURCE_DIR) / "src")) {
    if (!entry.is_regular_file() || entry.path().string().find("/src/platform/") != std::string::npos) continue;
    std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), named), end; it != end; ++it)
      topics.insert(std::stoi((*it)[1]));
  }
  return topics;
}

std::set<int> AskedTopics() {
  std::set<int> topics = ContextTopics();
  topics.merge(EntryDialogTopics());
  topics.merge(TopicsNamedInTheSources());
  topics.insert(kMainScreenTopic);
  return topics;
}

TEST(HelpFile, TheBuildPutsItBesideTheProgramAndItParsesCleanly) {
  ASSERT_TRUE(std::filesystem::exists(kHelpPath)) << kHelpPath;
  std::optional<HelpFile> file = LoadHelpFile(kHelpPath);
  ASSERT_TRUE(file);
  for (const std::string& problem : file->Problems()) ADD_FAILURE() << problem;
  EXPECT_EQ(file->Topics().front().number, kMainScreenTopic);  // the index begins with the main screen
  EXPECT_EQ(std::string(kHelpIndexHeader), " Pelicrate Help Topics ");
  EXPECT_LE(std::string(kHelpIndexHeader).size(), HelpViewer::kMaxIndexHeader);
}

TEST(HelpFile, HasATextForEveryTopicTheProgramAsksFor) {
  std::optional<HelpFile> file = LoadHelpFile(kHelpPath);
  ASSERT_TRUE(file);
  const std::set<int> asked = AskedTopics();
  for (int topic : asked) {
    const HelpTopic* t = file->Find(topic);
    if (!t) {
      ADD_FAILURE() << "pl.hlp has no topic " << topic;
      continue;
    }
    EXPECT_FALSE(t->title.empty()) << topic;
    int words = 0;
    for (const HelpLine& line : t->lines) words += static_cast<int>(std::count(line.text.begin(), line.text.end(), ' '));
    EXPECT_GE(words, 20) << "topic " << topic << " (" << t->title << ") says too little";
  }
  // The list the program is meant to ask for: a topic the code stops asking for, or starts asking
  // for, shows here too.
  const std::set<int> expected = {1,   2,   3,   4,   5,   6,   7,   8,   12,  13,  14,  15,  16,  17,  18,
                                  19,  20,  21,  22,  25,  26,  29,  30,  31,  32,  33,  34,  35,  36,  37,
                                  44,  60,  63,  64,  65,  81,  82,  83,  84,  85,  86,  87,  88,  89,  91,
                                  92,  93,  94,  95,  101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                                  112, 115, 116, 118, 120, 125, 126, 128, 131, 132, 133, 134};
  EXPECT_EQ(asked, expected);
}

TEST(HelpFile, EveryLineFitsTheHelpWindow) {
  std::optional<HelpFile> file = LoadHelpFile(kHelpPath);
  ASSERT_TRUE(file);
  const size_t width = static_cast<size_t>(HelpWindowLayout{Rect{7, 3, 74, 19}}.frame.Width() - 2);
  // The index shows a title in a column of half the window, after a blank.
  const size_t indexTitle = width / 2 - 2;
  for (const HelpTopic& t : file->Topics()) {
    EXPECT_LE(t.title.size(), indexTitle) << t.number << ": " << t.title;
    for (const HelpLine& line : t.lines) EXPECT_LE(line.text.size(), width) << t.number << ": " << line.text;
  }
}

}  // namespace
}  // namespace pl
