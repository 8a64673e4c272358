#include "plcmd/interpreter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/self_extraction.h"
#include "common/child_process.h"
#include "platform/dos/dos_names.h"
#include "platform/text.h"

namespace pl::plcmd {
namespace {

// The texts plcmd itself writes.
constexpr std::string_view kBadCommand = "Bad command or file name";
constexpr std::string_view kSyntaxError = "Syntax error";
constexpr std::string_view kFileNotFound = "File not found";
constexpr std::string_view kFileCreationError = "File creation error";
constexpr std::string_view kAccessDenied = "Access denied";
constexpr std::string_view kTooDeep = "Batch files call each other too deeply; stopped.";
constexpr std::string_view kEchoIsOff = "ECHO is off";

// Batch files calling batch files: deeper than this is a loop.
constexpr int kMaxDepth = 16;
// A batch file larger than this is no batch file.
constexpr size_t kMaxBatchBytes = 1 << 20;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A DOS device used as a redirection target, or nothing for a file. NUL.TXT is NUL too.
std::optional<std::string> DeviceOf(std::string_view target) {
  std::string name = UpperCase(target.substr(0, target.find('.')));
  if (name == "NUL") return "/dev/null";
  if (name == "CON") return "/dev/tty";
  return std::nullopt;
}

// What a batch line leaves to run: nothing for the lines that are skipped.
std::optional<std::string_view> BatchCommand(std::string_view line) {
  line = TrimBlanks(line);
  if (!line.empty() && line.front() == '@') line = TrimBlanks(line.substr(1));
  if (line.empty() || line.front() == ':') return std::nullopt;
  std::string upper = UpperCase(line);
  // `first` points into `upper`, which therefore has to stay alive and unchanged through the tests
  // below.
  std::string_view first = std::string_view(upper).substr(0, upper.find_first_of(" \t"));
  if (first == "REM") return std::nullopt;
  if (first == "ECHO" && TrimBlanks(std::string_view(upper).substr(4)) == "OFF") return std::nullopt;
  // The original text is returned, not the upper-case copy, so arguments keep their case. The view
  // points into the caller's line.
  return line;
}

}  // namespace

// Returns 1, the status for "could not run", so that callers can report and return in one
// statement.
int Interpreter::Complain(std::string_view line) {
  tools::WriteAll(2, std::string(line) + "\n");
  return 1;
}

int Interpreter::RunLine(std::string_view line, int depth) {
  CommandLine parsed = ParseCommandLine(line);
  if (parsed.syntaxError) return Complain(kSyntaxError);
  if (parsed.pipeline.empty()) return 0;
  return RunPipeline(parsed, depth);
}

int Interpreter::RunPipeline(const CommandLine& line, int depth) {
  size_t n = line.pipeline.size();
  std::vector<pid_t> pids(n, -1);
  // A program whose redirections fail keeps this 1, as do those not reached when a pipe cannot be
  // made.
  std::vector<int> status(n, 1);
  int in = 0;  // the read end of the pipe from the program before
  size_t started = 0;
  for (; started < n; ++started) {
    Fds fds{in, 1};
    int nextIn = -1;
    if (started + 1 < n) {
      int p[2];
      // Close-on-exec keeps our copies of the pipe ends out of the programs we execute; a stray
      // write end there would keep the reader from seeing the end of its input.
      if (pipe2(p, O_CLOEXEC) != 0) {
        Complain(std::strerror(errno));
        break;
      }
      fds.out = p[1];
      nextIn = p[0];
    }
    // OpenRedirects may replace the descriptors in `fds`, so the pipe ends are remembered for
    // closing. In "A >F | B" A writes to F, yet the unused write end must still be closed here or
    // B would wait forever.
    Fds pipes = fds;
    std::vector<int> opened;
    if (OpenRedirects(line.pipeline[started], fds, opened))
      status[started] = Start(line.pipeline[started], fds, depth, pids[started]);
    // Done whether or not the program started. A failed one thus leaves its neighbour an ended
    // pipe, and the rest of the pipeline still runs.
    for (int fd : opened) close(fd);
    if (pipes.in != 0) close(pipes.in);
    if (pipes.out != 1) close(pipes.out);
    in = nextIn;
  }
  // After a failed pipe2 the read end from the previous program has no taker and is closed here.
  if (started < n && in > 0) close(in);
  // Waiting starts after the last launch: a program blocked on a full pipe could not finish before
  // its reader exists.
  for (size_t i = 0; i < n; ++i)
    if (pids[i] > 0) status[i] = tools::WaitChild(pids[i]);
  return status[n - 1];
}

// Descriptors go into `opened` even when a later redirection replaces them or fails, and the
// caller closes them all. With "A >X >Y" both files are created or emptied, and the output goes to
// Y.
bool Interpreter::OpenRedirects(const Command& command, Fds& fds, std::vector<int>& opened) {
  for (const Redirect& r : command.redirects) {
    std::optional<std::string> host = DeviceOf(r.target);
    if (!host) host = tool_.dos->HostPath(r.target);
    bool input = r.kind == RedirectKind::Input;
    if (!host) {
      Complain(input ? kFileNotFound : kFileCreationError);
      return false;
    }
    int flags = O_CLOEXEC | (input ? O_RDONLY : O_WRONLY | O_CREAT);
    if (r.kind == RedirectKind::Output) flags |= O_TRUNC;
    if (r.kind == RedirectKind::Append) flags |= O_APPEND;
    int fd = open(host->c_str(), flags, 0666);
    if (fd < 0) {
      Complain(input ? kFileNotFound : kFileCreationError);
      return false;
    }
    opened.push_back(fd);
    (input ? fds.in : fds.out) = fd;
  }
  return true;
}

int Interpreter::Start(const Command& command, Fds fds, int depth, pid_t& pid) {
  std::string name = UpperCase(command.words[0]);
  if (name == "REM") return 0;
  if (name == "ECHO" || name.starts_with("ECHO.")) return Echo(command, fds.out);
  auto program = FindProgram(*tool_.dos, command.words[0], tool_.progDir);
  if (!program) return Complain(kBadCommand);
  switch (program->kind) {
    case ProgramKind::Batch:
      return StartBatch(*program, fds, depth, pid);
    case ProgramKind::DosProgram:
      if (depth < kMaxDepth) {
        if (auto run = FindSelfExtraction(*tool_.dos, program->hostPath, command.tail)) {
          CommandLine line = ParseCommandLine(run->program + " " + run->params);
          if (line.pipeline.size() != 1) return Complain(DosProgramMessage(command.words[0]));
          if (run->workDir.empty()) return Start(line.pipeline[0], fds, depth + 1, pid);
          // The stand-in unpacks where it runs: in the target the program was given.
          auto standin = FindProgram(*tool_.dos, line.pipeline[0].words[0], tool_.progDir);
          if (!standin) return Complain(kBadCommand);
          return StartProgram(line.pipeline[0], *standin, fds, pid, run->workDir);
        }
      }
      return Complain(DosProgramMessage(command.words[0]));
    case ProgramKind::Host:
    case ProgramKind::OurOwn:
      return StartProgram(command, *program, fds, pid);
  }
  return 1;
}

int Interpreter::StartProgram(const Command& command, const FoundProgram& program, Fds fds, pid_t& pid,
                              const std::string& workDir) {
  tools::ChildStart start;
  start.workDir = workDir;
  start.program = program.hostPath;
  start.argv.push_back(program.hostPath);
  std::vector<std::string> set = {"PL44_DRIVES=" + tool_.driveTable, "PL44_PROGDIR=" + tool_.progDir};
  if (program.kind == ProgramKind::OurOwn) {
    start.argv.insert(start.argv.end(), command.words.begin() + 1, command.words.end());
    set.push_back("PL44_CMDTAIL=" + command.tail);
    start.env = tools::EnvironmentWith({}, set);
  } else {
    for (size_t i = 1; i < command.words.size(); ++i) {
      const std::string& word = command.words[i];
      std::optional<std::string> host;
      if (LooksLikeDosPath(*tool_.dos, word)) host = tool_.dos->HostPath(word);
      start.argv.push_back(host.value_or(word));
    }
    start.env = tools::EnvironmentWith({"PL44_CMDTAIL"}, set);
  }
  start.stdinFd = fds.in;
  start.stdoutFd = fds.out;
  int rc = tools::StartChild(start, pid);
  if (rc == 0) return 0;
  pid = -1;
  return Complain(rc == ENOENT ? kBadCommand : kAccessDenied);
}

int Interpreter::StartBatch(const FoundProgram& program, Fds fds, int depth, pid_t& pid) {
  // With plain standard input and output the batch runs in this process, and its status is
  // returned directly with `pid` untouched.
  if (fds.in == 0 && fds.out == 1) return RunBatch(program.hostPath, depth);
  // Redirected or in a pipe: the batch runs in a copy of us with its own standard input and output,
  // so that the programs on the other side of the pipe run at the same time.
  pid = fork();
  if (pid < 0) return Complain(std::strerror(errno));
  if (pid == 0) {
    if ((fds.in != 0 && dup2(fds.in, 0) < 0) || (fds.out != 1 && dup2(fds.out, 1) < 0)) _exit(1);
    // Pipe ends of the other programs stay with them alone, so that each pipe ends when it should.
    close_range(3, ~0U, 0);
    // _exit leaves without running the exit handlers or flushing the stdio buffers copied from the
    // parent.
    _exit(RunBatch(program.hostPath, depth));
  }
  return 0;
}

int Interpreter::RunBatch(const std::string& hostPath, int depth) {
  // A batch file named on the command line runs at depth 0 and its lines at depth 1, so sixteen
  // can be nested and the seventeenth is refused.
  if (depth >= kMaxDepth) return Complain(kTooDeep);
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Complain(kFileNotFound);
  std::string text;
  char buf[8192];
  ssize_t n;
  // An interrupted read leaves n negative with EINTR and is tried again.
  while (text.size() <= kMaxBatchBytes && ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)))
    if (n > 0) text.append(buf, static_cast<size_t>(n));
  // The text is in memory from here on, so a batch file that is rewritten or deleted by its own
  // lines still runs as it was read.
  close(fd);
  // Ctrl-Z ends a DOS text file.
  text = text.substr(0, text.find('\x1a'));
  int status = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto command = BatchCommand(line);
    if (!command) continue;
    status = RunLine(*command, depth + 1);
    // Ctrl-C ends the program and the batch file with it.
    if (status == 128 + SIGINT) break;
  }
  // The status of the last line that ran; skipped lines do not change it, and a file with nothing
  // to run gives 0.
  return status;
}

int Interpreter::Echo(const Command& command, int out) {
  std::string text;
  const std::string& first = command.words[0];
  // Start lets through only ECHO itself or names beginning with "ECHO.", so a longer word has at
  // least five characters and substr(5) is in range.
  if (first.size() > 4) {
    text = first.substr(5) + command.tail;  // ECHO. and ECHO.text
  } else {
    std::string_view tail = command.tail;
    // One blank goes and the rest is kept: two blanks before "hi" print as " hi".
    if (!tail.empty()) tail.remove_prefix(1);  // the blank after ECHO
    std::string word = UpperCase(TrimBlanks(tail));
    if (word == "ON" || word == "OFF") return 0;
    text = word.empty() ? std::string(kEchoIsOff) : std::string(tail);
  }
  tools::WriteAll(out, text + "\n");
  return 0;
}

std::string ShellProgram(const char* shellVariable) {
  // Only an absolute path to an executable file: a bare name or a relative path would be looked
  // for in places (the current directory among them) that an unpacked file can reach.
  std::string shell = shellVariable ? shellVariable : "";
  struct stat st {};
  if (shell.empty() || shell[0] != '/' || stat(shell.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      access(shell.c_str(), X_OK) != 0)
    return "/bin/sh";
  return shell;
}

int Interpreter::RunShell() {
  std::string program = ShellProgram(std::getenv("SHELL"));
  tools::ChildStart start;
  start.program = program;
  start.argv = {program};
  start.env = tools::EnvironmentWith({"PL44_CMDTAIL"},
                                     {"PL44_DRIVES=" + tool_.driveTable, "PL44_PROGDIR=" + tool_.progDir});
  pid_t pid = -1;
  int rc = tools::StartChild(start, pid);
  if (rc != 0) return Complain(program + ": " + std::strerror(rc));
  return tools::WaitChild(pid);
}

}  // namespace pl::plcmd
