// A private tmux server for end-to-end tests of programs that take over the terminal: one 80 x 25
// window running the program, keys sent one at a time, the screen read with capture-pane.
//
// The server has a name of its own (`tmux -L <unique> -f /dev/null`), so that nothing here ever
// touches anyone else's tmux; the destructor kills only that server. TERM is xterm-256color for
// tmux, default-terminal tmux-256color inside, extended-keys on, the locale UTF-8, and a cache folder
// (XDG_CACHE_HOME) of the server's own.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pl::test {

class TmuxSession {
 public:
  // Whether tmux can be run here.
  static bool Available();

  // Starts the server with `command` (program and arguments) in its only window.
  explicit TmuxSession(const std::vector<std::string>& command, int cols = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  const std::string& Name() const { return name_; }

  // One key by its tmux name ("F1", "M-x", "C-Home", "KP+", "Escape").
  void SendKey(const std::string& tmuxKey);
  // Text typed as it stands.
  void SendText(const std::string& text);
  // Makes the window `cols` x `rows`, as a user resizing the terminal does (the program gets SIGWINCH).
  void Resize(int cols, int rows);
  // Raw bytes (mouse reports, sequences tmux has no name for).
  void SendBytes(std::string_view bytes);

  // The window's text now, one line per screen row.
  std::string Capture() const;
  // The same with the colours and attributes of every cell as escape sequences, to compare screens
  // cell for cell.
  std::string CaptureWithAttributes() const;
  // Polls the screen until `done` holds or `limit` passes; the last screen is left in `*last`.
  bool WaitFor(const std::function<bool(const std::string&)>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(15), std::string* last = nullptr) const;
  bool WaitForText(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(15),
                   std::string* last = nullptr) const;
  // Polls until screen row `row` shows `text` from column `col` (both 1-based, in characters).
  bool WaitForAt(int row, int col, std::string_view text,
                 std::chrono::milliseconds limit = std::chrono::seconds(10),
                 std::string* last = nullptr) const;
  // Whether the program in the window has ended (the window stays, to be read).
  bool PaneDead() const;
  // A tmux format about the pane ("#{alternate_on}", "#{cursor_flag}", "#{pane_pid}"), expanded.
  std::string Format(const std::string& format) const;

 private:
  std::string Tmux(const std::vector<std::string>& args, int* status = nullptr, bool capture = true) const;

  std::string name_;
  std::string cacheDir_;  // XDG_CACHE_HOME of every program in the window, removed with the server
};

// Line `row` (1-based) of a captured screen.
std::string CapturedLine(const std::string& screen, int row);
// Columns `col` .. `col` + `len` - 1 (1-based) of a captured line: characters, not UTF-8 bytes.
std::string CapturedColumns(const std::string& line, int col, int len);
// The characters of a UTF-8 text.
size_t CharacterCount(std::string_view text);

}  // namespace pl::test
