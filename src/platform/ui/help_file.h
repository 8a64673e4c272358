// The help file: numbered topics, each with a title and lines of text that may hold cross
// references to other topics. The file's text format is described in help/README.md; in short:
//
//   @# a comment
//   @topic 63 The main screen
//   Text as it is shown. {Archiving files|1} is a cross reference to topic 1.
//   {{ is a single brace.
//
// Parsing never fails: what it cannot use it skips and names in Problems(), so that a test of the
// real help file can insist on none.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

// A cross reference inside one line: `length` characters from `start` lead to `topic`.
struct HelpRef {
  int start = 0;
  int length = 0;
  int topic = 0;
};

struct HelpLine {
  std::string text;  // code page 437, as shown
  std::vector<HelpRef> refs;
};

struct HelpTopic {
  int number = 0;
  std::string title;
  std::vector<HelpLine> lines;
};

class HelpFile {
 public:
  static constexpr int kMaxTopic = 65535;

  static HelpFile Parse(std::string_view text);

  const HelpTopic* Find(int number) const;
  // In the order of the file.
  const std::vector<HelpTopic>& Topics() const { return topics_; }
  // "line 12: ..." for every line that could not be used and every reference to a missing topic.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  std::vector<HelpTopic> topics_;
  std::vector<std::string> problems_;
};

// Reads and parses the file at a host path; nothing when it cannot be opened.
std::optional<HelpFile> LoadHelpFile(const std::string& path);

}  // namespace pl
