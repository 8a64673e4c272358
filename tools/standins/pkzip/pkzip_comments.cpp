// Comments: asked of the user on the terminal (-c: one line for each member, -z: lines for the
// archive), written by zipnote. An empty answer keeps the comment there is; the end of the input
// stops the questions; Ctrl-C stops the command.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "common/child_process.h"
#include "standins/pkzip/pkzip.h"

namespace pl::standin::pkzip {
namespace {

constexpr size_t kMaxComment = 0xFFFF;

constexpr std::string_view kFilePrompt = "Comment for %s: ";
constexpr std::string_view kNow = "  now: ";
constexpr std::string_view kArchivePrompt =
    "Comment for the ZIP file, ended by a line holding only a period (a period at once keeps it):\n";
// zipnote takes a line beginning with '@' for one of its own.
constexpr std::string_view kAtSign = "a comment line cannot begin with @; a blank was put before it.";
constexpr std::string_view kTooLong = "a comment holds at most 65535 characters; the rest was left out.";

volatile sig_atomic_t gStopped = 0;

void OnStop(int) {
  gStopped = 1;
}

// While the user answers, Ctrl-C (and SIGTERM, SIGHUP) ends the questions instead of this program,
// so that the temporary copy of the archive is removed on the way out.
class StopsWhileAsking {
 public:
  StopsWhileAsking() {
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    sigemptyset(&stop.sa_mask);
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &stop, &old_[i]);
    gStopped = 0;
  }
  ~StopsWhileAsking() {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &old_[i], nullptr);
  }

 private:
  static constexpr int kCount = 3;
  static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction old_[kCount];
};

// One line of our standard input without its line end; nothing at its end or when stopped.
std::optional<std::string> ReadLine() {
  std::string line;
  char c;
  for (;;) {
    if (gStopped) return std::nullopt;
    ssize_t n = read(0, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (line.empty()) return std::nullopt;
      break;
    }
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string Prompt(std::string_view text, std::string_view name) {
  std::string out(text);
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, name);
  return out;
}

void ShowNow(std::string_view comment) {
  std::string_view rest = comment;
  while (!rest.empty()) {
    size_t lf = rest.find('\n');
    tools::WriteAll(2, std::string(kNow) + Shown(rest.substr(0, lf)) + "\n");
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
  }
}

class Asker {
 public:
  explicit Asker(const Call& call) : call_(call) {}
  std::string Fit(std::string line) {
    if (line.starts_with('@')) {
      if (!saidAt_) Say(call_, kAtSign);
      saidAt_ = true;
      line.insert(0, " ");
    }
    return line;
  }
  void Cut(std::string& text) {
    if (text.size() <= kMaxComment) return;
    text.resize(kMaxComment);
    Say(call_, kTooLong);
  }

 private:
  const Call& call_;
  bool saidAt_ = false;
};

}  // namespace

CommentAnswers AskComments(const Call& call, const ZipDirectory& dir, const std::vector<size_t>& members,
                           bool archiveComment) {
  CommentAnswers answers;
  StopsWhileAsking stops;
  Asker asker(call);
  bool ended = false;
  for (size_t i : members) {
    const ZipMember& m = dir.members[i];
    ShowNow(m.comment);
    tools::WriteAll(2, Prompt(kFilePrompt, Shown(m.name)));
    auto line = ReadLine();
    if (!line) {
      tools::WriteAll(2, "\n");
      ended = true;
      break;
    }
    if (line->empty()) continue;
    std::string comment = asker.Fit(*line);
    asker.Cut(comment);
    if (comment != m.comment) answers.files.emplace_back(m.name, comment);
  }
  if (archiveComment && !ended) {
    ShowNow(dir.comment);
    tools::WriteAll(2, kArchivePrompt);
    std::string text;
    bool any = false;
    while (auto line = ReadLine()) {
      if (*line == ".") break;
      if (any) text += '\n';
      text += asker.Fit(*line);
      any = true;
    }
    asker.Cut(text);
    if (any && text != dir.comment) answers.archive = text;
  }
  answers.stopped = gStopped;
  return answers;
}

bool WriteComments(const Call& call, const Tools& tools, const std::string& temp,
                   const CommentAnswers& answers) {
  std::string input;
  for (const auto& [name, comment] : answers.files)
    input += "@ " + name + "\n" + comment + "\n@ (comment above this line)\n";
  if (answers.archive) input += "@ (zip file comment below this line)\n" + *answers.archive + "\n";
  BackendRun run;
  run.program = tools.zipnote;
  run.args = {"-w", temp};
  run.input = input;
  BackendResult result = RunBackend(run);
  if (result.Succeeded()) return true;
  Fail(call, BackendFailure("zipnote", result));
  return false;
}

}  // namespace pl::standin::pkzip
