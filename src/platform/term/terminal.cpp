#include "platform/term/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <ncurses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/term/cell_painter.h"
#include "platform/term/cp437.h"
#include "platform/term/display_type.h"
#include "platform/term/key_decoder.h"
#include "platform/term/terminal_guard.h"
#include "platform/term/terminfo_caps.h"

namespace pl {
namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void WriteAll(int fd, std::string_view s) {
  while (!s.empty()) {
    ssize_t w = write(fd, s.data(), s.size());
    if (w < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone; nothing left to tell it
    }
    s.remove_prefix(static_cast<size_t>(w));
  }
}

bool StartsWithAny(const std::string& name, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view p : prefixes)
    if (std::string_view(name).substr(0, p.size()) == p) return true;
  return false;
}

// Terminals that take the xterm private modes (bracketed paste, mouse reports) and ignore what
// they do not know.
bool SpeaksXtermModes(const std::string& term) {
  return term == "st" || StartsWithAny(term, {"xterm", "tmux", "screen", "rxvt", "vte", "gnome", "konsole",
                                              "alacritty", "kitty", "foot", "wezterm", "st-", "contour",
                                              "ghostty", "putty", "mintty", "iterm", "linux"});
}

// Terminals that understand CSI > 4;2 m (modifyOtherKeys) or ignore it; the others (the Linux
// console, rxvt) are not sent it.
bool SpeaksModifyOtherKeys(const std::string& term) {
  return StartsWithAny(term, {"xterm", "tmux", "screen", "vte", "gnome", "konsole", "alacritty", "kitty",
                              "foot", "wezterm", "contour", "ghostty"});
}

constexpr KeyCode kCtrlC = 0x2E03;  // as a PC keyboard gives it: the C key's scan code, character 03h

// `text` in lines of at most `width` columns, broken at blanks (a word longer than a line goes on
// over the next ones).
std::vector<std::string> WrapWords(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  while (!text.empty()) {
    size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool NoColorRequested() {
  const char* v = std::getenv("NO_COLOR");
  return v && *v;
}

termios RawFrom(termios t) {
  t.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

struct Terminal::Impl {
  Impl(Screen& s, TerminalOptions o) : screen(s), opt(std::move(o)) {}

  Screen& screen;
  TerminalOptions opt;
  std::string termName;
  SCREEN* scr = nullptr;
  FILE* outFile = nullptr;
  FILE* inFile = nullptr;
  bool utf8 = true;
  bool haveTermios = false;
  termios original{};
  termios raw{};  // our raw mode, derived from the original
  int wake[2] = {-1, -1};
  KeyDecoder decoder;
  std::deque<DecodedKey> keys;
  MousePosition lastMouse;
  bool lastMouseDouble = false;
  bool mouse = false;
  std::string modesOn, modesOff;
  bool dosActive = false;
  bool forcedMono = false;
  bool colourTerminal = false;  // colours are there and may be used
  bool noColor = false;         // NO_COLOR was set at start
  CellPainter painter;
  bool noticeShown = false;
  bool inputClosed = false;
  bool resizePending = false;
  int reportedLines = 0;  // the lines at start, then those a timed key wait last saw
  // The fewest lines that show the screen: a grid of 25 lines gets along with 24 until the program
  // lays it out again for them (it does at its next key wait); a taller one needs all of its own.
  int NeededLines() const { return screen.Rows() == 25 ? 24 : screen.Rows(); }
  bool cookedTypeahead = false;  // reading what was typed on the plain screen
  int shownCursor = -1;          // curses cursor visibility last set; -1 unknown
  int64_t lastPresentMs = 0;

  void Open();
  void Close();
  void ApplyRaw() {
    if (haveTermios) tcsetattr(opt.inFd, TCSANOW, &raw);
  }
  void ApplyOriginal() {
    if (haveTermios) tcsetattr(opt.inFd, TCSANOW, &original);
  }
  void ConfigurePainter() {
    ColourDepth depth = ColourDepth::Mono;
    if (colourTerminal && !forcedMono) depth = COLORS >= 16 ? ColourDepth::Sixteen : ColourDepth::Eight;
    painter.Configure(utf8, depth);
  }
  void Present();
  void ShowNotice();
  void PlaceCursor();
  void HandleWake();
  void ApplySize();
  void Poll(int timeoutMs);
  KeyCode TakeKey();
  // Drops what was typed while the request for a larger terminal was shown; when one of those keys
  // was Alt-X, Esc or Ctrl-C, throws TerminalLeft, at once where `mayLeave`, else at the next key
  // wait.
  void DropBlindKeys(bool mayLeave);
  bool leaveAsked = false;
  // The next key, waiting until `until` (a NowMs time) at most; forever without one.
  std::optional<KeyCode> WaitForKey(std::optional<int64_t> until);

  // On the plain DOS screen the terminal is in normal mode; a key wait there reads raw for its
  // duration, so that the key is neither echoed nor held back until a line end.
  class RawWhileWaiting {
   public:
    explicit RawWhileWaiting(Impl& t) : t_(t), active_(t.dosActive) {
      if (active_) t_.ApplyRaw();
    }
    ~RawWhileWaiting() {
      if (active_) t_.ApplyOriginal();
    }
    RawWhileWaiting(const RawWhileWaiting&) = delete;
    RawWhileWaiting& operator=(const RawWhileWaiting&) = delete;

   private:
    Impl& t_;
    bool active_;
  };
};

void Terminal::Impl::Open() {
  termName = opt.term;
  if (termName.empty()) {
    const char* env = std::getenv("TERM");
    termName = env && *env ? env : "dumb";
  }
  std::setlocale(LC_CTYPE, "");
  utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  decoder = KeyDecoder(utf8);

  haveTermios = isatty(opt.inFd) && tcgetattr(opt.inFd, &original) == 0;
  raw = RawFrom(original);
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");

  // The guard goes in before curses starts, so that curses keeps its own signal handlers out.
  if (opt.guardProcess) InstallTerminalGuard({opt.inFd, opt.outFd, haveTermios, original, {}, wake[1]});

  if (std::string problem = TerminalTypeProblem(termName, opt.outFd); !problem.empty()) {
    Close();
    throw std::runtime_error(problem);
  }
  int outDup = dup(opt.outFd), inDup = dup(opt.inFd);
  outFile = outDup >= 0 ? fdopen(outDup, "w") : nullptr;
  inFile = inDup >= 0 ? fdopen(inDup, "r") : nullptr;
  if (!outFile || !inFile) {
    Close();
    throw std::runtime_error("cannot open the terminal");
  }
  use_env(TRUE);
  use_tioctl(TRUE);
  scr = newterm(termName.c_str(), outFile, inFile);
  if (!scr) {
    std::string name = termName;
    Close();
    throw std::runtime_error("the terminal type \"" + name + "\" is not known here");
  }
  set_term(scr);
  // The lines the program lays its screen out for at start; a change from them ends a timed wait.
  reportedLines = LINES;
  ::raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  typeahead(-1);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  idlok(stdscr, TRUE);
  idcok(stdscr, TRUE);
  ApplyRaw();
  def_prog_mode();
  // NO_COLOR: no colour is ever sent. Otherwise pair 0 stays the terminal's own colours (outside
  // the grid, the notice, monochrome), and every PC colour gets a pair of its own.
  noColor = NoColorRequested();
  if (has_colors() && !noColor) {
    start_color();
    use_default_colors();
  }
  colourTerminal = has_colors() && !noColor && COLORS >= 8;
  ConfigurePainter();

  mouse = opt.mouse.value_or(!TerminfoString("kmous").empty() && [] {
    const char* v = std::getenv("PL44_MOUSE");
    return !(v && std::strcmp(v, "0") == 0);
  }());
  bool xtermModes = SpeaksXtermModes(termName);
  bool otherKeys = SpeaksModifyOtherKeys(termName);
  modesOn = TerminfoString("smkx");
  if (xtermModes) modesOn += "\x1b[?2004h";
  if (mouse) modesOn += "\x1b[?1000h\x1b[?1006h";
  if (otherKeys) modesOn += "\x1b[>4;2m";
  if (otherKeys) modesOff += "\x1b[>4m";
  if (mouse) modesOff += "\x1b[?1006l\x1b[?1000l";
  if (xtermModes) modesOff += "\x1b[?2004l";
  modesOff += TerminfoString("rmkx");
  if (opt.guardProcess)
    SetTerminalGuardLeaveBytes(modesOff + TerminfoString("sgr0") + TerminfoString("cnorm") +
                               TerminfoString("rmcup"));

  clearok(curscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();  // the alternate screen, cleared
  WriteAll(opt.outFd, modesOn);
  if (opt.guardProcess) SetTerminalGuardFullScreen(true);
}

void Terminal::Impl::Close() {
  if (scr) {
    if (!dosActive) {
      WriteAll(opt.outFd, modesOff);
      endwin();
    }
    delscreen(scr);
    scr = nullptr;
  }
  ApplyOriginal();
  if (opt.guardProcess) RemoveTerminalGuard();
  if (outFile) fclose(outFile);
  if (inFile) fclose(inFile);
  outFile = inFile = nullptr;
  for (int& fd : wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void Terminal::Impl::ApplySize() {
  resizePending = false;
  winsize ws{};
  if (ioctl(opt.outFd, TIOCGWINSZ, &ws) != 0 && ioctl(opt.inFd, TIOCGWINSZ, &ws) != 0) return;
  if (ws.ws_row == 0 || ws.ws_col == 0) return;
  if (ws.ws_row == LINES && ws.ws_col == COLS) return;
  resize_term(ws.ws_row, ws.ws_col);
  werase(stdscr);
  clearok(curscr, TRUE);
  painter.Invalidate();
}

void Terminal::Impl::HandleWake() {
  char buf[64];
  bool resume = false;
  for (;;) {
    ssize_t n = read(wake[0], buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == 'W') resizePending = true;
      if (buf[i] == 'C') resume = true;
    }
  }
  if (dosActive) return;
  if (resume) {
    // Back from a stop: the terminal was given back then, so take it again and draw everything.
    ApplyRaw();
    WriteAll(opt.outFd, TerminfoString("smcup") + modesOn);
    clearok(curscr, TRUE);
    painter.Invalidate();
    // The stop showed the cursor behind curses' back: tell curses so, or it would think a hidden
    // cursor still hidden and never hide it again.
    curs_set(1);
    shownCursor = -1;
    resizePending = true;
  }
  if (resizePending) ApplySize();
}

void Terminal::Impl::ShowNotice() {
  char text[200];
  std::snprintf(text, sizeof text,
                "Please make the terminal at least 80 x %d (it is %d x %d now). Alt-X, Esc or Ctrl-C "
                "ends the program.",
                NeededLines(), COLS, LINES);
  werase(stdscr);
  // The whole request, in lines of the terminal's width broken between words.
  int row = 0;
  for (const std::string& line : WrapWords(text, static_cast<size_t>(std::max(COLS, 1))))
    if (row < LINES) mvwaddnstr(stdscr, row++, 0, line.c_str(), COLS);
  if (shownCursor != 0) curs_set(0);
  shownCursor = 0;
  leaveok(stdscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  noticeShown = true;
  painter.Invalidate();
}

void Terminal::Impl::PlaceCursor() {
  CursorShape shape = screen.Cursor();
  int visibility = shape == CursorShape::Hidden ? 0 : shape == CursorShape::Normal ? 1 : 2;
  if (visibility != shownCursor) {
    curs_set(visibility);
    shownCursor = visibility;
  }
  leaveok(stdscr, visibility == 0);
  if (visibility != 0) {
    int row = std::clamp(screen.CursorRow(), 1, std::min(screen.Rows(), LINES));
    int col = std::clamp(screen.CursorCol(), 1, std::min(Screen::kCols, COLS));
    wmove(stdscr, row - 1, col - 1);
  }
}

void Terminal::Impl::Present() {
  if (dosActive || !scr) return;
  HandleWake();
  if (LINES < NeededLines() || COLS < Screen::kCols) {
    ShowNotice();
    return;
  }
  if (noticeShown) {
    werase(stdscr);
    painter.Invalidate();
    noticeShown = false;
  }
  painter.Paint(screen, LINES, COLS);
  PlaceCursor();
  wnoutrefresh(stdscr);
  doupdate();
  lastPresentMs = NowMs();
}

void Terminal::Impl::Poll(int timeoutMs) {
  pollfd fds[2] = {{opt.inFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
  int r = poll(fds, 2, timeoutMs);
  if (r < 0 && errno != EINTR) inputClosed = true;
  if (r > 0 && (fds[1].revents & POLLIN)) {
    if (dosActive)
      HandleWake();
    else
      Present();  // a resize or a return from a stop: draw again while the key is awaited
  }
  if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buf[4096];
    ssize_t n = read(opt.inFd, buf, sizeof buf);
    if (n > 0 && (dosActive || cookedTypeahead)) {
      // Typed in normal mode, where the terminal turned Enter's CR into LF: LF is Enter here, not
      // Ctrl-Enter (which would run the program under the cursor).
      std::replace(buf, buf + n, '\n', '\r');
    }
    if (n > 0) {
      for (const DecodedKey& k : decoder.Decode(std::string_view(buf, static_cast<size_t>(n)), NowMs()))
        keys.push_back(k);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      inputClosed = true;
    }
  }
  for (const DecodedKey& k : decoder.Expire(NowMs())) keys.push_back(k);
}

KeyCode Terminal::Impl::TakeKey() {
  DecodedKey k = keys.front();
  keys.pop_front();
  if (k.code >= 0xE900 && k.code <= 0xEFFF) {
    lastMouse = {std::clamp(k.mouse.col, 1, Screen::kCols), std::clamp(k.mouse.row, 1, screen.Rows())};
    lastMouseDouble = k.doubleClick;
  }
  return k.code;
}

Terminal::Terminal(Screen& screen, TerminalOptions options)
    : impl_(std::make_unique<Impl>(screen, std::move(options))) {
  impl_->Open();
  screen.SetPresenter([this](const Screen&) { impl_->Present(); });
  screen.SetBellHook([this] { WriteAll(impl_->opt.outFd, "\a"); });
}

Terminal::~Terminal() {
  impl_->screen.SetPresenter({});
  impl_->screen.SetBellHook({});
  impl_->Close();
}

void Terminal::Impl::DropBlindKeys(bool mayLeave) {
  if (!dosActive && noticeShown) {
    // Keys typed while the terminal is too small went in blind: they are not acted on, except the
    // ones that leave.
    for (const DecodedKey& k : keys)
      if (k.code == key::kAltX || k.code == key::kEsc || k.code == kCtrlC) leaveAsked = true;
    keys.clear();
  }
  // The program ends at a key wait, never in the middle of work that only looks for a key.
  if (leaveAsked && mayLeave) throw TerminalLeft();
}

std::optional<KeyCode> Terminal::Impl::WaitForKey(std::optional<int64_t> until) {
  RawWhileWaiting rawWait(*this);
  Present();
  for (;;) {
    DropBlindKeys(true);
    if (!keys.empty()) return TakeKey();
    if (inputClosed) throw TerminalClosed();
    int64_t now = NowMs();
    if (until && now >= *until) return std::nullopt;
    // A timed wait ends at a change of the terminal's lines, for the program to lay its screen out
    // again (a plain wait goes on: the screen is shown as it is, or the request to grow).
    if (until && LINES != reportedLines && !dosActive) {
      reportedLines = LINES;
      return std::nullopt;
    }
    // Poll until the time is up, or until the decoder must decide about a lone Esc.
    int timeout = -1;
    std::optional<int64_t> wake = until;
    if (auto d = decoder.Deadline()) wake = wake ? std::min(*wake, *d) : *d;
    if (wake) timeout = static_cast<int>(std::clamp<int64_t>(*wake - now, 0, INT_MAX));
    Poll(timeout);
  }
}

KeyCode Terminal::ReadKey() {
  return *impl_->WaitForKey(std::nullopt);
}

std::optional<KeyCode> Terminal::ReadKeyWithin(int ms) {
  return impl_->WaitForKey(NowMs() + std::max(ms, 0));
}

bool Terminal::KeyPressed() {
  Impl& t = *impl_;
  Impl::RawWhileWaiting rawWait(t);
  // Work that polls for a key also gets its screen shown, a few times a second at most.
  if (!t.dosActive && NowMs() - t.lastPresentMs >= 50) t.Present();
  t.Poll(0);
  t.DropBlindKeys(false);
  return !t.keys.empty();
}

bool Terminal::MousePresent() const {
  return impl_->mouse;
}

MousePosition Terminal::LastMousePosition() const {
  return impl_->lastMouse;
}

bool Terminal::LastMouseDoubleClick() const {
  return impl_->lastMouseDouble;
}

void Terminal::Enter() {
  Impl& t = *impl_;
  if (t.dosActive) return;
  WriteAll(t.opt.outFd, t.modesOff);
  endwin();
  t.ApplyOriginal();
  if (t.opt.guardProcess) SetTerminalGuardFullScreen(false);
  t.dosActive = true;
}

void Terminal::Leave() {
  Impl& t = *impl_;
  if (!t.dosActive) return;
  t.dosActive = false;
  t.ApplyRaw();
  // What was typed meanwhile went through normal mode: take it now, before raw keys follow.
  t.cookedTypeahead = true;
  t.Poll(0);
  t.cookedTypeahead = false;
  if (t.opt.guardProcess) SetTerminalGuardFullScreen(true);
  t.resizePending = true;  // the size may have changed meanwhile
  clearok(curscr, TRUE);
  t.painter.Invalidate();
  t.shownCursor = -1;
  t.Present();  // curses takes the alternate screen again; every cell is drawn
  WriteAll(t.opt.outFd, t.modesOn);
}

bool Terminal::Active() const {
  return impl_->dosActive;
}

void Terminal::Write(std::string_view text) {
  Impl& t = *impl_;
  if (!t.dosActive) return;
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c == '\r' || c == '\n' || c == '\a' || c == '\b' || c == '\t')
      out += static_cast<char>(c);
    else if (t.utf8)
      out += Utf8Of(Cp437ToUnicode(c));
    else
      out += Cp437ToAscii(c);
  }
  WriteAll(t.opt.outFd, out);
}

void Terminal::Clear() {
  Impl& t = *impl_;
  if (!t.dosActive) return;
  std::string clear = TerminfoString("clear");
  WriteAll(t.opt.outFd, clear.empty() ? "\x1b[H\x1b[2J" : clear);
}

void Terminal::Play(std::initializer_list<Tone>) {
  WriteAll(impl_->opt.outFd, "\a");
}

DisplayInfo Terminal::Display() const {
  return DisplayInfoFor(impl_->colourTerminal, LINES);
}

void Terminal::SetMonochrome(bool on) {
  impl_->forcedMono = on;
  impl_->ConfigurePainter();
  impl_->Present();
}

bool Terminal::Monochrome() const {
  return impl_->painter.Depth() == ColourDepth::Mono;
}

void Terminal::Present() {
  impl_->Present();
}

void Terminal::Redraw() {
  if (impl_->dosActive) return;
  clearok(curscr, TRUE);
  impl_->painter.Invalidate();
  impl_->Present();
}

void Terminal::CheckSize() {
  impl_->resizePending = true;
  impl_->Present();
}

int Terminal::Lines() const {
  return LINES;
}

int Terminal::TerminalLines() const {
  return LINES;
}

int Terminal::Columns() const {
  return COLS;
}

}  // namespace pl
