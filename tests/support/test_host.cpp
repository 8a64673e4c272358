/*
 * Builds a throwaway drive C: in the temporary directory, a DOS layer over it and a session on
 * fake devices, and removes the directories again on destruction. The constructor moves the whole
 * process into the new root and the destructor moves it back, so hosts alive at the same time
 * share one current directory.
 */
#include "support/test_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pl::test {
namespace {

std::filesystem::path MakeTempRoot() {
  // mkdtemp replaces the six X's in place, hence the writable string.
  std::string templ = (std::filesystem::temp_directory_path() / "pl44-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  return std::filesystem::path(templ);
}

}  // namespace

// The directory of drive `letter` beside C:'s root.
static std::filesystem::path MoreDriveRoot(const std::filesystem::path& root, char letter) {
  // Appends to the name instead of adding a path component: root "/tmp/r" and letter D give
  // "/tmp/r-drive-D", outside C:'s tree, so it has to be removed separately.
  return root.string() + "-drive-" + letter;
}

static std::unique_ptr<Dos> MakeTestDos(const std::filesystem::path& root, const TestHostOptions& options,
                                        const std::filesystem::path& cacheDir,
                                        std::function<int(std::string_view, std::string_view)>* fault) {
  bool binOnPath = options.binOnPath;
  const std::string& moreDrives = options.moreDrives;
  std::filesystem::create_directories(root / "BIN");
  // The program's own file, carrying the settings frame as the real one does.
  {
    // The enclosing block closes the stream, so the file is written out before the DOS layer is
    // made.
    std::ofstream exe(root / "BIN" / "PL44.EXE", std::ios::binary);
    exe << "MZ test program file\n";
    const auto& frame = ProgramConfigFrame();
    exe.write(reinterpret_cast<const char*>(&frame), sizeof frame);
    exe << "\nend of program file\n";
  }
  std::filesystem::current_path(root);
  PosixDosOptions o;
  o.drives = {{'C', root.string()}};
  for (char letter : moreDrives) {
    std::filesystem::create_directories(MoreDriveRoot(root, letter));
    o.drives.push_back({letter, MoreDriveRoot(root, letter).string()});
  }
  o.cacheDir = cacheDir.string();
  o.hostPath = binOnPath ? (root / "BIN").string() : std::string("/nonexistent-pl44-path");
  // Takes precedence over `binOnPath`: {"BIN", "TOOLS"} gives "<root>/BIN:<root>/TOOLS".
  if (!options.pathDirs.empty()) {
    std::string path;
    for (const std::string& dir : options.pathDirs) {
      std::filesystem::create_directories(root / dir);
      path += (path.empty() ? "" : ":") + (root / dir).string();
    }
    o.hostPath = path;
  }
  o.programPath = options.programPath.empty() ? (root / "BIN" / "PL44.EXE").string() : options.programPath;
  // Holds a pointer to the host's `fault` member, not a copy, so a test can set or clear it at any
  // time; an empty one yields 0.
  o.faultHook = [fault](std::string_view call, std::string_view path) {
    return (fault && *fault) ? (*fault)(call, path) : 0;
  };
  return MakePosixDos(o);
}

// Members are initialized in the order the class declares them: `originalCwd_` must come before
// `dosOwner_`, because MakeTestDos changes the current directory. `moreDrives_` comes last, so the
// helper takes the letters from the options.
TestHost::TestHost(const TestHostOptions& options)
    : root(MakeTempRoot()),
      cacheDir(root.string() + "-cache"),
      screen(options.rows),
      originalCwd_(std::filesystem::current_path()),
      dosOwner_(MakeTestDos(root, options, cacheDir, &fault)),
      dos(dosOwner_.get()),
      platform{screen, keyboard, *dosOwner_, exec, dosScreen, printer, sound, clock, options.display},
      session(platform),
      moreDrives_(options.moreDrives) {
  keyboard.mouse = options.mouse;
  // A pointer to the field, so each run sees the name it holds at that moment.
  exec.sessionResponseFile = &session.runner.responseFile;
}

std::filesystem::path TestHost::DriveRoot(char letter) const {
  return letter == 'C' ? root : MoreDriveRoot(root, letter);
}

TestHost::~TestHost() {
  std::error_code ec;
  // Leaves the root before deleting it. The error-code overloads keep a failed cleanup from
  // throwing out of the destructor.
  std::filesystem::current_path(originalCwd_, ec);
  std::filesystem::remove_all(root, ec);
  std::filesystem::remove_all(cacheDir, ec);
  for (char letter : moreDrives_) std::filesystem::remove_all(MoreDriveRoot(root, letter), ec);
}

void TestHost::WriteFile(std::string_view relative, std::string_view content) {
  auto p = Host(relative);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void TestHost::MakeDir(std::string_view relative) {
  std::filesystem::create_directories(Host(relative));
}

void TestHost::SetTime(std::string_view relative, int year, int month, int day, int hour, int minute,
                       int second) {
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so January 1991 becomes 91 and 0.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // Lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  timespec times[2] = {{t, 0}, {t, 0}};
  if (utimensat(AT_FDCWD, Host(relative).c_str(), times, 0) != 0)
    throw std::runtime_error("utimensat failed");
}

std::string TestHost::ReadFile(std::string_view relative) const {
  std::ifstream f(Host(relative), std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void TestHost::QueueKeys(std::string_view nameOrText) {
  // Key names win over text: "F9" queues one key, while "abc" queues three.
  if (auto k = KeyFromName(nameOrText)) {
    keyboard.Push(*k);
    return;
  }
  // Unsigned, so that bytes above 127 do not turn negative.
  for (unsigned char c : nameOrText) keyboard.Push(KeyForChar(c));
}

}  // namespace pl::test
