#include "config/settings_file.h"

#include <cctype>
#include <cstring>

#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/messages.h"
#include "core/notices.h"
#include "core/setting_checks.h"
#include "platform/ui/frames.h"
#include "platform/text.h"

namespace pl {
namespace {

// The built-in key table of the password scrambling (any N above 8 serves; key[N] is never used).
constexpr uint8_t kDefaultScrambleKey[] = {0x5A, 0x13, 0x7C, 0x29, 0x4E, 0x61, 0x38, 0x0F, 0x72, 0x1D, 0x46,
                                           0x6B, 0x24, 0x59, 0x33, 0x0E, 0x77, 0x52, 0x2F, 0x68, 0x15, 0x40};

constexpr std::string_view kAnyKeyContinues = "Any key continues....";
// The longest path of a settings file (the length a DOS path string of the block's era holds).
constexpr size_t kConfigPathLimit = 80;
constexpr std::string_view kNotSaved = "The settings were not saved.";
constexpr std::string_view kNotRestored = "Settings file damaged: not restored.";

// Reports a failure: the critical-error text when a device failed, else our own line.
void ReportFailure(Session& s, std::string_view text) {
  uint16_t critical = CriticalErrorResult(s);
  if (critical >> 8) {
    ShowMessage(s, critical);
  } else {
    ShowMessageText(s, text);
  }
}

bool ReadWholeFile(Dos& dos, const std::string& path, std::string& content, int& error) {
  FileHandle h;
  error = dos.Open(path, openmode::kRead | openmode::kDenyNone, h);
  if (error != 0) return false;
  content.clear();
  char buf[65536];
  size_t got = 0;
  while ((error = dos.Read(h, buf, sizeof buf, got)) == 0 && got > 0) content.append(buf, got);
  dos.Close(h);
  return error == 0;
}

// Writes `content` to a new file beside `target` and lets it take the target's place in one step,
// so that the old settings stay whole if anything fails. Returns a DOS error, or -1 when the disk
// was full.
int WriteThroughTemporary(Dos& dos, const std::string& target, std::string_view content, bool privateFile,
                          bool followLink) {
  std::string dir = DirectoryPart(target);
  std::string temp;
  FileHandle h = -1;
  int rc = doserr::kFileExists;
  CreateOptions options;
  options.privateFile = privateFile;
  for (int n = 0; n < 1000 && rc == doserr::kFileExists; ++n) {
    temp = dir + "PL44$" + std::to_string(n) + ".TMP";
    rc = dos.Create(temp, options, h);
  }
  if (rc != 0) return rc;
  size_t written = 0;
  rc = dos.Write(h, content.data(), content.size(), written);
  int closed = dos.Close(h);
  if (rc == 0 && written < content.size()) rc = -1;
  if (rc == 0) rc = closed;
  if (rc == 0) rc = dos.ReplaceFile(temp, target, followLink);
  if (rc != 0) dos.Erase(temp);
  return rc;
}

// The file a program name stands for in its directory (a host executable without extension answers
// to NAME.EXE), when it is a file.
std::optional<std::string> ProgramIn(Dos& dos, const std::string& path) {
  auto found = dos.FindOnPath(path);
  uint8_t a = 0;
  if (!found || dos.GetAttr(*found, a) != 0 || (a & attr::kDirectory)) return std::nullopt;
  return found;
}

// A settings file's path is kept whole or not at all: a cut one would name another file.
bool ConfigPathFits(Session& s, const std::string& path) {
  if (path.size() <= kConfigPathLimit) return true;
  ShowNotice(s, {"The LEFT directory's path is too long for a", "settings file there: nothing was done."});
  return false;
}

}  // namespace

std::vector<uint8_t> ScrambleKey(Session& s) {
  std::string hex = s.platform.dos.GetEnv("PL44_SCRAMBLE_KEY");
  std::vector<uint8_t> key;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(hex[i])) ||
        !std::isxdigit(static_cast<unsigned char>(hex[i + 1]))) {
      key.clear();
      break;
    }
    key.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  if (key.size() < 9) key.assign(std::begin(kDefaultScrambleKey), std::end(kDefaultScrambleKey));
  return key;
}

std::string ScrambleText(const std::vector<uint8_t>& key, std::string_view text) {
  std::string out(text);
  size_t n = key.size();
  size_t k = 1;  // key positions count from 1: key[k] is key.at(k - 1)
  for (char& c : out) {
    c = static_cast<char>(static_cast<uint8_t>(c) ^ key[k - 1]);
    k = (k + 1) % n;
    if (k == 0) k = 8;
  }
  return out;
}

std::optional<std::string> LocateProgramFile(Session& s) {
  Dos& dos = s.platform.dos;
  std::string name = s.config.Get(cfg::kProgramName) + ".EXE";
  std::string current;
  dos.GetCurrentDir(-1, current);
  for (const char* variable : {"PATH", "PL40LOC"}) {
    std::vector<std::string> dirs{current};
    for (auto& d : SplitAt(dos.GetEnv(variable), ";")) dirs.push_back(d);
    for (const auto& dir : dirs) {
      auto found = ProgramIn(dos, WithBackslash(dir) + name);
      if (found && found->size() <= 79) return found;
    }
  }
  return std::nullopt;
}

std::string ConfigFilePath(const Session& s) {
  return WithBackslash(s.left.Directory()) + "PLCONFIG.BIN";
}

SettingsResult SaveToProgramFile(Session& s) {
  Dos& dos = s.platform.dos;
  if (!s.programFileRefusal.empty()) {
    ShowNotice(s, s.programFileRefusal);
    return SettingsResult::Refused;
  }
  std::string content;
  int error = 0;
  if (!ReadWholeFile(dos, s.programFilePath, content, error)) {
    ShowMessage(s, msg::kProgramFileNotFound);
    return SettingsResult::Refused;
  }
  // The block is found by its frame, taken from this program's own copy of it, exactly once.
  const EmbeddedConfigFrame& frame = ProgramConfigFrame();
  const char* head = reinterpret_cast<const char*>(&frame);
  const size_t headLen = frame.marker.size() + frame.head.size();
  const size_t blockAt = headLen, tailAt = headLen + ConfigRecord::kSize;
  size_t found = std::string::npos;
  int matches = 0;
  for (size_t p = content.find(head, 0, headLen); p != std::string::npos;
       p = content.find(head, p + 1, headLen)) {
    if (p + tailAt + 2 <= content.size() && std::memcmp(&content[p + tailAt], frame.tail.data(), 2) == 0) {
      ++matches;
      found = p;
    }
  }
  if (matches != 1) {
    ShowMessage(s, msg::kProgramFileNotFound);
    return SettingsResult::Refused;
  }
  s.config.Set(cfg::kSavedInProgram, true);
  std::memcpy(&content[found + blockAt], s.config.Raw().data(), ConfigRecord::kSize);
  // The program file may be reached through a link: the file it leads to gets the new copy.
  if (WriteThroughTemporary(dos, s.programFilePath, content, false, true) != 0) {
    ReportFailure(s, kNotSaved);
    return SettingsResult::Failed;
  }
  return SettingsResult::Done;
}

SettingsResult SaveToConfigFile(Session& s, const std::string& path) {
  if (!ConfigPathFits(s, path)) return SettingsResult::Refused;
  // A block that holds a password is written readable by its owner only.
  bool holdsPassword = !s.config.Get(cfg::kPassword).empty();
  std::string_view bytes(reinterpret_cast<const char*>(s.config.Raw().data()), ConfigRecord::kSize);
  if (WriteThroughTemporary(s.platform.dos, path, bytes, holdsPassword, false) != 0) {
    ReportFailure(s, kNotSaved);
    return SettingsResult::Failed;
  }
  return SettingsResult::Done;
}

SettingsResult ReadConfigFile(Session& s, const std::string& path) {
  if (!ConfigPathFits(s, path)) return SettingsResult::Refused;
  Dos& dos = s.platform.dos;
  // Refused whole unless it is exactly one block: nothing is half loaded.
  std::string content;
  int error = 0;
  if (!ReadWholeFile(dos, path, content, error) || content.size() != ConfigRecord::kSize) {
    ReportFailure(s, kNotRestored);
    return SettingsResult::Refused;
  }
  // Nor is a block this program could not have written: its fields would lead the windows, the
  // archivers and the lister astray.
  ConfigRecord::Bytes bytes;
  std::memcpy(bytes.data(), content.data(), ConfigRecord::kSize);
  if (std::string problem = SettingsBlockProblem(ConfigRecord(bytes)); !problem.empty()) {
    ShowNotice(s, {"Settings file damaged: not restored:", problem + "."});
    return SettingsResult::Refused;
  }
  s.config.Raw() = bytes;
  for (DirWindow* w : {&s.left, &s.right}) {
    if (!w->frame) continue;
    w->frame->SetFrameAttr(s.Colour(w->FrameColour()));
    w->frame->SetHeaderAttr(s.Colour(w->FrameColour()));
    w->frame->SetTextAttr(s.Colour(w->TextColour()));
  }
  s.settings.configReadBack = true;
  return SettingsResult::Done;
}

void SaveDefaults(Session& s) {
  Screen& screen = s.platform.screen;
  Keyboard& keys = s.platform.keyboard;
  std::string path = ConfigFilePath(s);
  uint8_t text = s.Colour(colour::kDialogText);
  FramedWindow w(screen, DialogFrame(s, {10, 8, 70, 18}, " Save Defaults "));
  if (!w.Open()) return;
  for (;;) {
    w.Activate();
    w.Clear();
    screen.FastWriteWindow("Select one (ESC to abort):", 2, 2, text);
    screen.FastWriteWindow("[A]  Save TO " + s.programFilePath, 4, 4, text);
    screen.FastWriteWindow("[B]  Save TO " + path, 5, 4, text);
    SearchRec rec;
    bool exists = s.platform.dos.FindFirst(path, attr::kAnyFile, rec) == 0;
    if (exists) screen.FastWriteWindow("[C]  Read FROM " + path, 6, 4, text);
    char choice;
    for (;;) {
      KeyCode k = keys.ReadKey();
      if (k == key::kEsc) return;
      choice = UpperChar(static_cast<char>(CharOf(k)));
      if (choice == 'A' || choice == 'B' || (exists && choice == 'C')) break;
    }
    SettingsResult result;
    std::string done;
    if (choice == 'A') {
      result = SaveToProgramFile(s);
      done = "SAVED to " + s.programFilePath;
    } else if (choice == 'B') {
      result = SaveToConfigFile(s, path);
      done = "SAVED to " + path;
    } else {
      result = ReadConfigFile(s, path);
      done = "RESTORED from " + path;
    }
    if (result == SettingsResult::Done) {
      w.Activate();
      w.Clear();
      screen.FastWriteWindow(done, 2, 2, text);
      screen.FastWriteWindow(kAnyKeyContinues, 4, 2, text);
    }
    keys.ReadKey();
  }
}

}  // namespace pl
