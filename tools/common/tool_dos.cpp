/*
 * Builds the DOS session a tool works in from its environment, and recovers the parameter text it
 * was started with. MakeToolDos parses the drive table, makes a Dos from it, then checks whether
 * that Dos reaches the working directory and has a program directory. Where either check fails it
 * adds a spare drive letter and makes the Dos a second time.
 */
#include "common/tool_dos.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "common/child_process.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/posix_exec.h"

namespace pl::tools {
namespace {

std::string WorkingDirectory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

std::string RealOr(const std::string& path) {
  // With a null buffer realpath allocates the result, which must be freed here. A path that cannot
  // be resolved is returned as it came.
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out = real;
  std::free(real);
  return out;
}

bool AddSpareDrive(std::vector<DriveMapping>& drives, const std::string& root) {
  // Takes the highest free letter: with Z: in use the root goes on Y:. With all 26 letters taken
  // the table stays as it was.
  for (char letter = 'Z'; letter >= 'A'; --letter) {
    bool used = false;
    for (const auto& d : drives) used = used || d.letter == letter;
    if (!used) {
      drives.push_back({letter, root});
      return true;
    }
  }
  return false;
}

// True when the DOS current directory is the host working directory.
bool CurrentDirIs(Dos& dos, const std::string& cwd) {
  std::string dir;
  if (dos.GetCurrentDir(-1, dir) != 0) return false;
  auto host = dos.HostPath(dir);
  return host && RealOr(*host) == RealOr(cwd);
}

}  // namespace

std::string DosParameters(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const char* tail = std::getenv("PL44_CMDTAIL"); tail && SplitParameters(tail) == args) return tail;
  std::string joined;
  for (const auto& a : args) {
    if (!joined.empty()) joined += ' ';
    joined += a;
  }
  return joined;
}

std::string OwnExecutable() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink writes no terminating NUL, so the string is built from the returned length.
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string OwnDirectory() {
  std::string self = OwnExecutable();
  size_t slash = self.rfind('/');
  // Also the case when OwnExecutable failed and returned an empty string.
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : self.substr(0, slash);
}

ToolDos MakeToolDos() {
  ToolDos out;
  std::vector<DriveMapping> drives = ParseDriveTable(std::getenv("PL44_DRIVES"), std::getenv("HOME"));
  // Formatted before any spare drive is added, so the text handed to children does not carry this
  // process's own letters.
  out.driveTable = FormatDriveTable(drives);
  const char* progDir = std::getenv("PL44_PROGDIR");
  out.progDir = progDir && progDir[0] == '/' ? NormalHostPath(progDir, "/") : OwnDirectory();
  std::string self = OwnExecutable();
  std::string selfName = self.substr(self.rfind('/') + 1);
  std::string cwd = WorkingDirectory();

  PosixDosOptions options;
  options.drives = drives;
  std::string hostPath;
  for (const auto& dir : HostPathDirectories()) hostPath += (hostPath.empty() ? "" : ":") + dir;
  options.hostPath = hostPath;
  options.programPath = out.progDir + (out.progDir == "/" ? "" : "/") + selfName;
  // Making the Dos may move the host working directory (to a drive's root); it is put back.
  int keep = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  auto build = [&] {
    auto dos = MakePosixDos(options);
    if (keep >= 0 && fchdir(keep) != 0) {
      // The directory went away under us; the Dos's own idea of it is all there is.
    }
    return dos;
  };
  out.dos = build();
  bool spare = false;
  if (!CurrentDirIs(*out.dos, cwd)) spare |= AddSpareDrive(options.drives, cwd);
  // A spare added just above is already in options.drives, so this one gets a different letter.
  if (out.dos->ProgramDirectory().empty()) spare |= AddSpareDrive(options.drives, out.progDir);
  if (spare) out.dos = build();
  if (keep >= 0) close(keep);
  return out;
}

}  // namespace pl::tools
