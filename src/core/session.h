// The state of one run of the program: the devices, the settings block and everything the
// operations share. Operations are free functions that take a Session&.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/archive_tables.h"
#include "core/archive_window_state.h"
#include "core/config_record.h"
#include "core/dir_window.h"
#include "core/entry_dialog_state.h"
#include "core/help_state.h"
#include "core/loop_state.h"
#include "core/notice_state.h"
#include "core/runner_state.h"
#include "core/settings_state.h"
#include "core/shell_hooks.h"
#include "core/tree_state.h"
#include "core/trigger_event.h"
#include "platform/platform.h"
#include "platform/ui/ui_context.h"

namespace pl {

// What start-up found and gives back at the end. A terminal has no video mode or font to restore:
// leaving the alternate screen gives them back; the cursor shape is ours to restore.
struct StartState {
  CursorShape cursor = CursorShape::Normal;
};

struct Session {
  explicit Session(Platform& p) : platform(p) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Platform& platform;
  ConfigRecord config;
  // The widgets' help hook and line-editor modes, one for the run.
  UiContext ui;

  // --- start-up values ---
  StartState startState;
  uint8_t triggerEvent = kUndetermined;
  int rowsPerWindow = 15;
  uint8_t dosScreenAttr = 0x07;
  bool colourFlag = true;
  bool tallModeSwitched = false;  // start-up switched to 43/50 lines
  bool dosVersionFlag = true;     // DOS later than 3.00
  bool mousePresent = false;
  std::string startDir;
  std::string programFilePath;
  // Why settings cannot be saved into the program file (empty when they can): the lines of the
  // box that refuses it.
  std::vector<std::string> programFileRefusal;
  // The arguments: the DOS path of each that names a host path, else the argument upper-cased.
  std::vector<std::string> args;
  // The list limits allocated at start-up; a later change of the settings acts at the next start.
  int fileLimit = cfg::kDefaultListLimit;
  int archiveLimit = cfg::kDefaultListLimit;

  // --- the file windows ---
  DirWindow left{config, Side::Left};
  DirWindow right{config, Side::Right};
  WindowState win;
  LoopState loop;

  DirWindow& Window(Side s) { return s == Side::Left ? left : right; }
  DirWindow& Current() { return Window(win.active); }
  std::vector<FileEntry>& CurrentList() { return Current().list; }
  int CurrentCount() { return Current().Count(); }
  uint8_t Colour(int index) const { return config.Colour(index); }

  // The loaded archive (member, name and tag tables, totals), allocated at start-up.
  ArchiveTables archive;

  // --- the state each subsystem keeps between commands (core/<name>_state.h) ---
  ArchiveWindowState archiveWindow;
  RunnerState runner;
  SettingsState settings;
  TreeState tree;
  EntryDialogState entryDialog;
  NoticeState notices;
  HelpState help;

  // Alt-X and F1 for the windows of the subsystems, filled by the shell at start.
  ShellHooks shell;
};

}  // namespace pl
