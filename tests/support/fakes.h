// Fakes of the devices, for tests: a key queue, a tone recorder, a settable clock, a printer
// buffer, a DOS-screen transcript and a recorder of program runs.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pl::test {

class FakeKeyboard : public Keyboard {
 public:
  KeyCode ReadKey() override;
  // A queued time-out ends the wait without a key (a plain ReadKey passes over it); the wait
  // asked for is kept in `waits`.
  std::optional<KeyCode> ReadKeyWithin(int ms) override;
  // A queued key counts as pressed while the program works (type-ahead), unless typeAhead is off:
  // then the queued keys are those a user types only when asked, and a test pushes a key from a
  // hook to press one during the work. Queued time-outs are no keys.
  bool KeyPressed() override;
  int TerminalLines() const override { return terminalLines; }
  bool MousePresent() const override { return mouse; }
  MousePosition LastMousePosition() const override { return lastMouse; }
  bool LastMouseDoubleClick() const override { return lastDouble; }

  void Push(KeyCode k) { queue.push_back({k, {}, false, {}}); }
  // A mouse button code with the pointer at (col, row).
  void PushMouse(KeyCode k, int col, int row) { queue.push_back({k, {col, row}, false, {}}); }
  // A left click at (col, row), and a double click there: two presses, the second one the double.
  void PushClick(int col, int row) { PushMouse(key::kMouseLeft, col, row); }
  void PushDoubleClick(int col, int row) {
    PushClick(col, row);
    queue.push_back({key::kMouseLeft, {col, row}, false, {}, true});
  }
  // The time runs out before the next key comes; `meanwhile` runs first (a test moves its clock).
  void PushTimeout(std::function<void()> meanwhile = {}) { queue.push_back({0, {}, true, std::move(meanwhile)}); }
  struct Queued {
    KeyCode key;
    MousePosition at;
    bool timeout = false;
    std::function<void()> meanwhile;
    bool doubleClick = false;
  };
  std::deque<Queued> queue;
  MousePosition lastMouse;
  bool lastDouble = false;
  bool mouse = false;
  int terminalLines = 0;  // 0: not known; a test resizes by setting it in a time-out's `meanwhile`
  bool typeAhead = true;
  int reads = 0;  // keys taken so far
  std::vector<int> waits;  // the milliseconds each ReadKeyWithin asked for
};

class FakeSound : public Sound {
 public:
  void Play(std::initializer_list<Tone> t) override;
  std::vector<Tone> tones;  // every tone played, in order
  int sounds = 0;           // calls of Play
};

class FakeClock : public Clock {
 public:
  LocalTime Now() override { return now; }
  void Delay(int ms) override;
  int64_t MonotonicMs() override { return monotonicMs; }
  LocalTime now{2026, 12, 20, 14, 5, 0, 0};  // Sunday, 20 December 2026, 14:05
  std::vector<int> delays;
  int64_t monotonicMs = 0;
};

class FakePrinter : public Printer {
 public:
  bool Ready() override { return ready; }
  bool Print(std::string_view bytes) override;
  bool ready = true;
  std::string output;
};

class FakeDosScreen : public DosScreen {
 public:
  void Enter() override;
  void Leave() override;
  bool Active() const override { return active; }
  void Write(std::string_view text) override { transcript += text; }
  void Clear() override { transcript += "<clear>"; }
  bool active = false;
  int enters = 0, leaves = 0;
  std::string transcript;  // everything written, "<clear>" where the screen was cleared
};

// One program run as the recorder saw it.
struct ExecRecord {
  std::string program;
  std::string params;
  // The command line as typed: the parameters after the interpreter's "/C " (else all of them).
  std::string Line() const { return params.starts_with("/C ") ? params.substr(3) : params; }
  std::string currentDir;    // the DOS current directory at the moment of the run
  std::string responseFile;  // the response file's content then, when it existed
};

class FakeExec : public Exec {
 public:
  explicit FakeExec(Dos*& dos) : dos_(dos) {}
  int Execute(const std::string& program, const std::string& params) override;
  // Records the run as Execute does; the status is `exitStatus`, or what `statusOf` says of it.
  int ExecuteForStatus(const std::string& program, const std::string& params, int& status) override;

  std::vector<ExecRecord> runs;
  int result = 0;  // returned by every run
  int exitStatus = 0;
  std::function<int(const ExecRecord&)> statusOf;
  // The DOS path of the response file to record: the session's (the test host points this at it)
  // unless a test names another.
  std::string responseFilePath;
  const std::string* sessionResponseFile = nullptr;
  // Called during each run, for tests that let "the program" create or change files.
  std::function<void(const ExecRecord&)> onRun;

 private:
  Dos*& dos_;
};

}  // namespace pl::test
