// The test host: a temporary directory tree as drive C: (with PL44.EXE in C:\BIN, which is the DOS
// PATH), a Session over fake devices, keys queued by name, and readers of the screen.
//
//   TestHost host;
//   host.WriteFile("WORK/A.TXT", "hello");
//   host.Keys("F9", "Enter", "abc");      // key names, or plain text typed key by key
//   ... run the program or an operation ...
//   EXPECT_EQ(host.RowText(4), "...");
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "support/fakes.h"
#include "support/screen_text.h"

namespace pl::test {

struct TestHostOptions {
  int rows = 25;
  DisplayInfo display{};
  bool mouse = false;
  bool binOnPath = true;  // C:\BIN (with PL44.EXE) is the DOS PATH
  // Letters of more drives beside C: ("D"), each an empty directory of its own (DriveRoot).
  std::string moreDrives{};
  // The host path of the running program, when not C:\BIN\PL44.EXE (the test makes the file).
  std::string programPath{};
  // The PATH in place of the one binOnPath gives: these directories of drive C: (made by the host),
  // in this order.
  std::vector<std::string> pathDirs{};
};

class TestHost {
 public:
  explicit TestHost(const TestHostOptions& options = {});
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // --- the drive ---
  std::filesystem::path root;  // the host directory of drive C:
  std::filesystem::path Host(std::string_view relative) const { return root / relative; }
  // The host directory of a drive: `root` for C:, its own directory for one of moreDrives.
  std::filesystem::path DriveRoot(char letter) const;
  // The user's cache directory of this run (a temporary directory, never the real one).
  std::filesystem::path cacheDir;
  void WriteFile(std::string_view relative, std::string_view content = {});
  void MakeDir(std::string_view relative);
  // Sets a file's modification time (local time).
  void SetTime(std::string_view relative, int year, int month, int day, int hour = 0, int minute = 0,
               int second = 0);
  std::string ReadFile(std::string_view relative) const;
  // Makes the next host calls fail: `fault` is asked with the call's name and DOS path and returns
  // an errno (0: go on).
  std::function<int(std::string_view call, std::string_view dosPath)> fault;

  // --- keys ---
  // Each argument is a key name ("F9", "Enter", "Alt-X", see KeyFromName) or text typed key by key.
  template <class... Names>
  void Keys(const Names&... names) {
    (QueueKeys(std::string_view(names)), ...);
  }
  void QueueKeys(std::string_view nameOrText);

  // --- the screen ---
  std::string RowText(int row) const { return test::RowText(screen, row); }
  std::string TextAt(int row, int col, int len) const { return test::TextAt(screen, row, col, len); }
  uint8_t AttrAt(int row, int col) const { return test::AttrAt(screen, row, col); }
  std::string ScreenDump(bool withAttributes = false) const {
    return test::ScreenDump(screen, withAttributes);
  }

  // --- devices and the session ---
  Screen screen;
  FakeKeyboard keyboard;
  FakeSound sound;
  FakeClock clock;
  FakePrinter printer;
  FakeDosScreen dosScreen;

 private:
  std::filesystem::path originalCwd_;
  std::unique_ptr<Dos> dosOwner_;

 public:
  Dos* dos = nullptr;
  FakeExec exec{dos};
  Platform platform;
  Session session;

 private:
  std::string moreDrives_;
};

}  // namespace pl::test
