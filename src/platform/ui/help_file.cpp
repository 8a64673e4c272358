/*
 * Turns help text into numbered topics whose lines carry code page 437 text and the positions of
 * their cross references. Loading reads the whole file into memory and hands it to the parser,
 * which goes line by line: a topic line opens a topic, and ordinary text is built into the topic
 * opened last. References are gathered on the way and checked only after the last line, because a
 * topic may be referred to before it is defined. Input that cannot be used becomes a message in
 * the problem list, and parsing goes on.
 */
#include "platform/ui/help_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/term/cp437.h"

namespace pl {
namespace {

// A help file is a few hundred kilobytes; anything far larger is not one.
constexpr std::streamoff kMaxHelpFileBytes = 8 << 20;

// The whole of `s` must be the number, so "12a" fails as "70000" does. `value` may have been
// written even when the result is false. The lower bound of 1 keeps 0 free as the mark for plain
// text in a Piece.
bool ParseNumber(std::string_view s, int& value) {
  if (s.empty()) return false;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && ptr == s.data() + s.size() && value >= 1 && value <= HelpFile::kMaxTopic;
}

std::string_view Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::string LinePrefix(int lineNo) {
  return "line " + std::to_string(lineNo) + ": ";
}

struct Piece {
  std::string raw;
  int topic = 0;  // 0: plain text
};

struct PendingRef {
  int lineNo;
  int topic;
};

HelpLine BuildLine(std::string_view content, int lineNo, std::vector<std::string>& problems,
                   std::vector<PendingRef>& refs) {
  // The last piece is plain text at every turn of the loop: a reference is followed at once by a
  // new empty piece, so plain characters can be added to back() without a check.
  std::vector<Piece> pieces(1);
  for (size_t i = 0; i < content.size();) {
    char c = content[i];
    if (c != '{') {
      pieces.back().raw.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < content.size() && content[i + 1] == '{') {
      pieces.back().raw.push_back('{');
      i += 2;
      continue;
    }
    size_t close = content.find('}', i + 1);
    if (close == std::string_view::npos) {
      problems.push_back(LinePrefix(lineNo) + "a \"{\" without \"}\" (write \"{{\" for a brace)");
      pieces.back().raw.append(content.substr(i));
      break;
    }
    std::string_view inner = content.substr(i + 1, close - i - 1);
    // The last bar divides text from number, so the text may hold bars itself: {a|b|5} shows "a|b"
    // and leads to topic 5.
    size_t bar = inner.rfind('|');
    int topic = 0;
    if (bar == std::string_view::npos || bar == 0 || !ParseNumber(Trim(inner.substr(bar + 1)), topic)) {
      problems.push_back(LinePrefix(lineNo) + "a cross reference is written {text|topic number}");
      pieces.back().raw.append(content.substr(i, close - i + 1));
    } else {
      pieces.push_back({std::string(inner.substr(0, bar)), topic});
      pieces.emplace_back();
      refs.push_back({lineNo, topic});
    }
    i = close + 1;
  }

  HelpLine line;
  for (const Piece& p : pieces) {
    // Positions are counted in the converted text with its tabs expanded, not in the source bytes,
    // since the viewer matches them against shown characters. A tab gives at least one blank and
    // runs to the next multiple of 8: from length 3 to 8, from 8 to 16.
    int start = static_cast<int>(line.text.size());
    for (char ch : Utf8ToCp437(p.raw)) {
      if (ch == '\t') {
        do line.text.push_back(' ');
        while (line.text.size() % 8 != 0);
      } else {
        line.text.push_back(ch);
      }
    }
    if (p.topic != 0) line.refs.push_back({start, static_cast<int>(line.text.size()) - start, p.topic});
  }
  return line;
}

}  // namespace

HelpFile HelpFile::Parse(std::string_view text) {
  HelpFile file;
  std::map<int, int> definedAt;  // topic -> line
  std::vector<PendingRef> refs;
  bool skipping = false;  // the text of a topic line that could not be used
  int lineNo = 0;
  for (size_t pos = 0; pos <= text.size();) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    bool last = nl == text.size();
    pos = nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A newline at the end of the file leaves one empty piece behind it, which is not a line of
    // the topic.
    if (last && line.empty()) break;

    if (line.starts_with("@#")) continue;
    // The character after the word is checked too, so "@topics" is reported as an unknown
    // directive.
    if (line.starts_with("@topic") && (line.size() == 6 || line[6] == ' ' || line[6] == '\t')) {
      std::string_view rest = Trim(line.substr(6));
      size_t sp = rest.find_first_of(" \t");
      std::string_view num = rest.substr(0, sp);
      std::string_view title = sp == std::string_view::npos ? std::string_view() : Trim(rest.substr(sp));
      int number = 0;
      if (!ParseNumber(num, number)) {
        file.problems_.push_back(LinePrefix(lineNo) +
                                 "a topic line is \"@topic\", a number from 1 to 65535 and a title");
        // Without this the lines that follow would be added to the topic before. They are dropped
        // until the next usable topic line.
        skipping = true;
        continue;
      }
      if (auto it = definedAt.find(number); it != definedAt.end()) {
        file.problems_.push_back(LinePrefix(lineNo) + "topic " + std::to_string(number) +
                                 " is already defined on line " + std::to_string(it->second));
        skipping = true;
        continue;
      }
      if (title.empty())
        file.problems_.push_back(LinePrefix(lineNo) + "topic " + std::to_string(number) + " has no title");
      definedAt[number] = lineNo;
      file.topics_.push_back(
          {number, title.empty() ? "Topic " + std::to_string(number) : Utf8ToCp437(title), {}});
      skipping = false;
      continue;
    }
    std::string_view content = line;
    if (line.starts_with("@@")) {
      content = line.substr(1);
    } else if (line.starts_with("@")) {
      file.problems_.push_back(LinePrefix(lineNo) +
                               "unknown directive (write \"@@\" for a line that begins with \"@\")");
      continue;
    }
    if (skipping) continue;
    if (file.topics_.empty()) {
      if (!Trim(content).empty())
        file.problems_.push_back(LinePrefix(lineNo) + "text before the first topic");
      continue;
    }
    file.topics_.back().lines.push_back(BuildLine(content, lineNo, file.problems_, refs));
  }

  for (HelpTopic& t : file.topics_) {
    // A blank line that holds a reference stays, or the reference would be lost with it.
    while (!t.lines.empty() && Trim(t.lines.back().text).empty() && t.lines.back().refs.empty())
      t.lines.pop_back();
  }
  // These messages follow all the others, so the problem list is not sorted by line number.
  for (const PendingRef& r : refs) {
    if (!definedAt.contains(r.topic))
      file.problems_.push_back(LinePrefix(r.lineNo) + "cross reference to topic " + std::to_string(r.topic) +
                               ", which does not exist");
  }
  return file;
}

// The pointer leads into topics_ and is good only while that vector lives unchanged.
const HelpTopic* HelpFile::Find(int number) const {
  auto it =
      std::find_if(topics_.begin(), topics_.end(), [&](const HelpTopic& t) { return t.number == number; });
  return it == topics_.end() ? nullptr : &*it;
}

std::optional<HelpFile> LoadHelpFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // tellg gives -1 when it fails. A file over the limit is refused before memory is taken for it.
  if (size < 0 || size > kMaxHelpFileBytes) return std::nullopt;
  in.seekg(0, std::ios::beg);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), size)) return std::nullopt;
  return HelpFile::Parse(text);
}

}  // namespace pl
