// The call: name, command line, switches, passwords and the response file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos_names.h"
#include "platform/dos/posix_exec.h"
#include "standins/shared/standin.h"
#include "platform/text.h"

namespace pl::standin {
namespace {

// A response file larger than this is no list of names.
constexpr size_t kMaxResponseBytes = 16 << 20;

char Lower(char c) {
  // Only ASCII letters are folded, whatever the locale; a byte above 127 comes back unchanged, so
  // accented letters match only in the same case.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// "/usr/bin/pkzip", "PKZIP.EXE" and "pkzip" are all PKZIP.
std::string NameCalledBy(std::string_view argv0) {
  // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  std::string_view base = argv0.substr(argv0.find_last_of('/') + 1);
  return UpperCase(base.substr(0, base.find('.')));
}

}  // namespace

Call MakeCall(std::string_view name, std::string_view tail) {
  Call call{std::string(name), std::string(tail), SplitParameters(tail), tools::MakeToolDos()};
  return call;
}

Call ReadCall(int argc, char** argv) {
  return MakeCall(NameCalledBy(argc > 0 ? argv[0] : ""), tools::DosParameters(argc, argv));
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool StartsWithText(std::string_view word, std::string_view prefix) {
  return word.size() >= prefix.size() && SameText(word.substr(0, prefix.size()), prefix);
}

bool IsSwitch(std::string_view word) {
  // A leading slash is enough, so an absolute Linux path such as /tmp/a.zip counts as a switch
  // too.
  return !word.empty() && (word[0] == '-' || word[0] == '/');
}

// The first marker that fits wins, so a marker that begins another must be listed after the longer
// one. A word equal to its marker gives an empty password, not nullopt.
std::optional<std::string> PasswordOf(std::string_view word,
                                      std::initializer_list<std::string_view> markers) {
  for (auto marker : markers)
    if (StartsWithText(word, marker)) return std::string(word.substr(marker.size()));
  return std::nullopt;
}

// The word is cut at its first g of either case: "-aGKey" gives the letters "a" and the password
// "Key", whose case is kept. No letter after the g can be read as a command.
CommandWord SplitCommandWord(std::string_view word) {
  if (IsSwitch(word)) word.remove_prefix(1);
  CommandWord out;
  size_t g = 0;
  while (g < word.size() && Lower(word[g]) != 'g') ++g;
  for (char c : word.substr(0, g)) out.letters += Lower(c);
  if (g < word.size()) out.password = std::string(word.substr(g + 1));
  return out;
}

bool IsResponseFileWord(std::string_view word) {
  return word.size() > 1 && word[0] == '@';
}

std::optional<std::vector<std::string>> ReadResponseFile(Call& call, std::string_view word,
                                                         std::string& error) {
  std::string_view dosPath = word.substr(word.starts_with('@') ? 1 : 0);
  auto host = HostPathOf(call, dosPath);
  int fd = host ? open(host->c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    error = "cannot read the list of names " + CleanDosPath(dosPath) +
            (host ? std::string(" (") + std::strerror(errno) + ")" : "");
    return std::nullopt;
  }
  std::string text;
  char buf[8192];
  ssize_t n = 0;
  // An interrupted read is tried again; the loop otherwise ends with n at 0 for the end of the
  // file or below 0 for an error, which the test after close tells apart.
  while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) text.append(buf, static_cast<size_t>(n));
    // Leaving here keeps n above 0, so the size has to be tested again below.
    if (text.size() > kMaxResponseBytes) break;
  }
  close(fd);
  if (n < 0 || text.size() > kMaxResponseBytes) {
    error = "cannot read the list of names " + CleanDosPath(dosPath);
    return std::nullopt;
  }
  std::vector<std::string> names;
  std::string_view rest = std::string_view(text).substr(0, text.find('\x1a'));  // Ctrl-Z ends a DOS text
  while (!rest.empty()) {
    size_t lf = rest.find('\n');
    // A last line without a line feed is still taken, since substr accepts npos as its length.
    std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    // This also drops the CR of a DOS line end; spaces inside a name stay.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Blank lines are skipped, so an empty file gives an empty list rather than an error.
    if (!line.empty()) names.emplace_back(line);
  }
  return names;
}

}  // namespace pl::standin
