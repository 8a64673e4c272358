// The drive's tree: the breadth-first scan, the log, and the loading of a drive's tree.
#include "filetools/directory_tree.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/messages.h"
#include "core/notices.h"
#include "core/text_format.h"
#include "platform/text.h"
#include "platform/ui/frames.h"

namespace pl {
namespace {

// A scan shows that it is working, and starts to listen for Esc, once it has taken this long.
constexpr int64_t kQuietMs = 500;
constexpr int64_t kRefreshMs = 100;
constexpr size_t kMaxDosPath = 79;

std::string DriveText(char letter) {
  return std::string(1, letter) + ":";
}

bool IsFloppy(char letter) {
  return letter == 'A' || letter == 'B';
}

// Keeps a long scan visible and stoppable: after a moment a small box with the count so far, and Esc.
class ScanWatch {
 public:
  ScanWatch(Session& s, char letter) : s_(s), letter_(letter), start_(s.platform.clock.MonotonicMs()) {}

  bool Stopped(int found) {
    int64_t now = s_.platform.clock.MonotonicMs();
    if (now - start_ < kQuietMs) return false;
    if (!box_) {
      uint8_t text = s_.Colour(colour::kDialogText);
      box_ = std::make_unique<FramedWindow>(s_.platform.screen,
                                            DialogFrame(s_, {18, 9, 62, 13}, " Directory Tree "));
      box_->Open();
      s_.platform.screen.FastWriteWindow("Reading the directories of " + DriveText(letter_), 1, 2, text);
      s_.platform.screen.FastWriteWindow("Esc stops the scan.", 3, 2, text);
      shown_ = now - kRefreshMs;
    }
    if (now - shown_ >= kRefreshMs) {
      shown_ = now;
      s_.platform.screen.FastWriteWindow(PadRight(FormatNumber(found, 0) + " found", 20), 2, 2,
                                         s_.Colour(colour::kDialogText));
    }
    Keyboard& keys = s_.platform.keyboard;
    while (keys.KeyPressed())
      if (keys.ReadKey() == key::kEsc) return true;
    return false;
  }

 private:
  Session& s_;
  char letter_;
  int64_t start_;
  int64_t shown_ = 0;
  std::unique_ptr<FramedWindow> box_;
};

// Said once by the scan that filled the table.
void ShowTreeLimit(Session& s, char letter, int limit) {
  ShowNotice(s, {"Only the first " + FormatNumber(limit, 0) + " directories of " + DriveText(letter) + " are",
                 "in the tree: the rest of the drive is not", "listed, nor searched by the file finder."});
}

// A log in the drive's root, as the program kept it on DOS; 2 when there is none.
int ReadRootLog(Session& s, char letter, std::string& bytes) {
  Dos& dos = s.platform.dos;
  FileHandle h;
  int rc = dos.Open(DriveText(letter) + "\\" + kTreeLogName, openmode::kRead | openmode::kDenyNone, h);
  if (rc != 0) return rc;
  int64_t size = 0;
  rc = dos.FileSize(h, size);
  if (rc == 0 && (size < 0 || static_cast<uint64_t>(size) > kTreeLogMaxSize)) rc = doserr::kAccessDenied;
  if (rc == 0) {
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    rc = dos.Read(h, bytes.data(), bytes.size(), got);
    bytes.resize(got);
  }
  dos.Close(h);
  return rc;
}

std::optional<DirectoryTree> ParseBytes(const std::string& bytes) {
  return ParseTreeLog(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace

ScanResult ScanDrive(Session& s, int driveNumber, int limit) {
  Dos& dos = s.platform.dos;
  TreeState& state = s.tree;
  char letter = static_cast<char>('A' + driveNumber - 1);
  DirectoryTree& tree = state.table;
  tree.Clear();
  state.tableDrive = letter;
  state.tableComplete = true;
  ScanResult result;
  if (limit > DirectoryTree::kLimit) limit = DirectoryTree::kLimit;

  ScanWatch watch(s, letter);
  // A directory reached twice (a bind mount, a drive inside another) is taken the first time only.
  std::set<std::pair<uint64_t, uint64_t>> seen;
  std::string drive = DriveText(letter);
  // Each directory is listed through the walk, by the number it was given in its parent's listing;
  // the length of its tree path says which subdirectories DOS could still enter.
  std::unique_ptr<DriveWalk> walk = dos.StartDriveWalk(driveNumber - 1);
  std::vector<uint32_t> walkIds = {0};
  std::vector<size_t> pathLengths = {0};
  for (int parent = 0;; ++parent) {
    const size_t pathLength = pathLengths[static_cast<size_t>(parent)];
    SubdirListing listing;
    int rc = walk->List(walkIds[static_cast<size_t>(parent)], listing);
    if (parent == 0) {
      if (rc != 0) {
        result.driveFailed = true;
        if (uint16_t critical = CriticalErrorResult(s); critical != 0) ShowMessage(s, critical);
        break;
      }
      seen.insert({listing.device, listing.inode});
    }
    // In name order: the order a Linux file system lists a directory in means nothing to a reader.
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const SubdirEntry& a, const SubdirEntry& b) { return a.name < b.name; });
    for (const SubdirEntry& e : listing.entries) {
      // Only plain directories: one that is also hidden, system, read-only or archive stays out.
      if (e.attr != attr::kDirectory || e.name.empty() || e.name[0] == '.') continue;
      // A path DOS cannot hold cannot be entered either.
      if (drive.size() + pathLength + 1 + e.name.size() > kMaxDosPath) continue;
      if (!seen.insert({e.device, e.inode}).second) continue;
      if (tree.Count() >= limit) {
        result.limitReached = true;
        break;
      }
      tree.AddNode(parent, e.name);
      walkIds.push_back(e.walkId);
      pathLengths.push_back(pathLength + 1 + e.name.size());
    }
    if (result.limitReached) break;
    if (watch.Stopped(tree.Count())) {
      result.complete = false;
      break;
    }
    // Done when the last directory taken has had its own directory read.
    if (parent >= tree.Count()) break;
  }
  state.tableComplete = result.complete;
  if (result.limitReached) ShowTreeLimit(s, letter, limit);
  return result;
}

bool WriteTreeLog(Session& s, char driveLetter) {
  TreeState& state = s.tree;
  driveLetter = UpperChar(driveLetter);
  if (IsFloppy(driveLetter) || state.tableDrive != driveLetter || !state.tableComplete) return false;
  int rc = s.platform.dos.WriteDriveCacheFile(driveLetter - 'A', kTreeLogName, TreeLogBytes(state.table));
  if (rc != 0) {
    state.unlogged[driveLetter] = state.table;
    return false;
  }
  state.unlogged.erase(driveLetter);
  return true;
}

void LoadDriveTree(Session& s, char driveLetter) {
  TreeState& state = s.tree;
  char letter = UpperChar(driveLetter);
  if (auto kept = state.unlogged.find(letter); kept != state.unlogged.end()) {
    state.table = kept->second;
    state.tableDrive = letter;
    state.tableComplete = true;
    return;
  }
  // A drive that is not there (a stick not plugged in) has no tree, whatever its log says: the scan
  // reports it.
  uint8_t rootAttr = 0;
  if (s.platform.dos.GetAttr(DriveText(letter) + "\\", rootAttr) != 0) {
    ScanDrive(s, letter - 'A' + 1);
    return;
  }
  std::string bytes;
  int rc = s.platform.dos.ReadDriveCacheFile(letter - 'A', kTreeLogName, kTreeLogMaxSize, bytes);
  // Without a log of ours, one that the program left in the drive's root on DOS.
  if (rc == doserr::kFileNotFound) rc = ReadRootLog(s, letter, bytes);
  if (rc == 0) {
    if (auto tree = ParseBytes(bytes)) {
      state.table = std::move(*tree);
      state.tableDrive = letter;
      state.tableComplete = true;
      return;
    }
  }
  // No log, one that could not be read, or one that is not sound: the drive itself.
  ScanResult scan = ScanDrive(s, letter - 'A' + 1);
  if (!scan.driveFailed) WriteTreeLog(s, letter);
}

void RescanDriveTree(Session& s, int driveNumber, char driveLetter) {
  char letter = UpperChar(driveLetter);
  ScanResult scan = ScanDrive(s, driveNumber);
  if (!scan.driveFailed) WriteTreeLog(s, letter);
  s.tree.lastDrive = '\0';
  s.tree.rescanned = letter;
}

}  // namespace pl
