// The program started over the fake platform with LEFT C:\WORK (the files given) and RIGHT D:\OUT,
// C:\WORK the current directory as the Archive and UnArchive commands leave it for a builder. The
// builders are then called directly; the recorder shows each run's line, current directory and
// response file.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/unarchive_command.h"
#include "core/file_entry.h"
#include "drivers/archive_request.h"
#include "core/session.h"
#include "support/golden.h"
#include "support/run_program.h"
#include "support/test_host.h"

namespace pl::test {

// The response file of the test host's start directory, as command lines name it.
inline constexpr std::string_view kResponse = "@C:\\PL44RESP.$!$";
// A command line followed by the response-file argument.
inline std::string WithResponse(const std::string& line) { return line + " " + std::string(kResponse); }

struct BuilderHost {
  explicit BuilderHost(std::vector<std::string> names, TestHostOptions options = {}, bool pause = false)
      : host(WithDriveD(options)) {
    // Fixed dates, so that the screens do not follow the clock.
    for (const auto& n : names) {
      host.WriteFile("WORK/" + n, n);
      host.SetTime("WORK/" + n, 1991, 1, 5, 9, 5);
    }
    std::filesystem::create_directories(host.DriveRoot('D') / "OUT");
    RunProgram(host, {"C:\\WORK", "D:\\OUT"});
    s.config.Set(cfg::kPauseAfterOps, pause);
    s.config.Set(cfg::kBeeps, false);
    s.platform.dosScreen.Leave();
    host.dosScreen.transcript.clear();
    host.clock.delays.clear();
    s.platform.dos.SetCurrentDrive(2);
    s.platform.dos.ChangeDir("C:\\WORK");
  }

  static TestHostOptions WithDriveD(TestHostOptions o) {
    o.moreDrives = "D";
    return o;
  }

  // Tags LEFT entries by name.
  void Tag(std::initializer_list<std::string_view> names) {
    for (int i = 1; i <= s.left.Count(); ++i)
      for (auto n : names)
        if (EntryName(s.left.list[static_cast<size_t>(i - 1)]) == n) s.win.tagArray[static_cast<size_t>(i - 1)] = 1;
  }
  // The position of a LEFT entry in its list (0: not listed).
  int Index(std::string_view name) const {
    for (int i = 1; i <= s.left.Count(); ++i)
      if (EntryName(s.left.list[static_cast<size_t>(i - 1)]) == name) return i;
    return 0;
  }
  // Puts the LEFT cursor on an entry.
  void Cursor(std::string_view name) { s.win.cursor = Index(name); }
  // Every run's command line.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& r : host.exec.runs) lines.push_back(r.Line());
    return lines;
  }
  // Keys typed while the programs run (the runners' Esc test would take keys queued before).
  void KeysDuringRuns(std::vector<std::string> keys) {
    host.exec.onRun = [this, keys](const ExecRecord&) {
      for (const auto& k : keys) host.QueueKeys(k);
    };
  }
  const std::string& Transcript() const { return host.dosScreen.transcript; }
  // The request the shell row or the archive window would make now: the members tagged in the
  // archive window while it is open (with the family that reads it), else the LEFT tags in `mode`.
  ArchiveRequest Request() {
    return s.archiveWindow.Open() ? UnarchiveRequest(s) : FilesRequest(s, mode);
  }

  // What the row asks for: F9, Ctrl-F9 or Alt-S.
  ArchiveMode mode = ArchiveMode::Tagged;

  TestHost host;
  Session& s = host.session;
};

// The free space of the drives on the main screen differs from machine to machine.
inline const GoldenMasks kFreeSpace = {{21, 56, 20}};

}  // namespace pl::test
