// The real terminal on a pseudo-terminal: what it sets, what it writes, what keys it reads, and how it
// gives the terminal back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/term/terminal.h"
#include "support/pty_pair.h"

namespace pl {
namespace {

using test::PtyPair;
using namespace std::chrono_literals;

// Sets or clears an environment variable for one test and puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied at once, because the pointer from getenv may not survive the setenv or
    // unsetenv below.
    const char* old = std::getenv(name);
    if (old) old_ = old;
    had_ = old != nullptr;
    // A null value means the variable is absent during the test, which is not the same as set to
    // an empty string.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  // Tells a variable that was empty from one that was not set; old_ is empty in both cases, but
  // the destructor must unset only the second.
  bool had_ = false;
};

// Options for a Terminal on the slave end of the pty, with a fixed type so that the TERM of the
// environment does not decide the result. The process guard is off here; RunChild() and the
// refusal test switch it on.
TerminalOptions On(const PtyPair& pty) {
  TerminalOptions o;
  o.inFd = o.outFd = pty.Slave();
  o.term = "xterm-256color";
  o.guardProcess = false;
  return o;
}

// The struct starts zeroed, so if tcgetattr fails, Cooked() sees no flags and answers false.
termios SettingsOf(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return t;
}

// Normal mode here means line editing, echo and signal keys all on; one missing flag is enough for
// false.
bool Cooked(const termios& t) {
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

TEST(TerminalOnPty, RawModeAndTerminalModesOnThenAllGivenBack) {
  // Cleared so that a setting in the tester's own environment cannot turn the mouse off and fail
  // the mode checks.
  ScopedEnv mouse("PL44_MOUSE", nullptr);
  PtyPair pty;
  termios before = SettingsOf(pty.Slave());
  ASSERT_TRUE(Cooked(before));
  {
    // The screen is declared before the terminal and so outlives it; the terminal draws from it.
    Screen screen;
    Terminal term(screen, On(pty));
    termios t = SettingsOf(pty.Slave());
    EXPECT_FALSE(t.c_lflag & ISIG) << "Ctrl-C, Ctrl-Z are keys";
    EXPECT_FALSE(t.c_iflag & IXON) << "Ctrl-S, Ctrl-Q are keys";
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
    // With ICRNL on, Enter would arrive as 0Ah, which is the code for Ctrl-Enter, and not as 0Dh.
    EXPECT_FALSE(t.c_iflag & ICRNL);
    // The other modes are looked up right after this wait, so this sequence has to stay the last
    // one sent at start-up, or the checks below may run too early.
    ASSERT_TRUE(pty.WaitForOutput("\x1b[>4;2m"));
    std::string out = pty.Output();
    EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos) << "alternate screen";
    EXPECT_NE(out.find("\x1b[?1h\x1b="), std::string::npos) << "keypad application mode";
    EXPECT_NE(out.find("\x1b[?2004h"), std::string::npos) << "bracketed paste";
    EXPECT_NE(out.find("\x1b[?1000h\x1b[?1006h"), std::string::npos) << "SGR mouse";
    EXPECT_TRUE(term.MousePresent());
  }
  ASSERT_TRUE(pty.WaitForOutput("\x1b[?1049l", 0));
  pty.WaitQuiet();
  std::string out = pty.Output();
  for (const char* off : {"\x1b[>4m", "\x1b[?1006l\x1b[?1000l", "\x1b[?2004l", "\x1b[?1l\x1b>"})
    EXPECT_NE(out.find(off), std::string::npos) << "mode not switched off: " << off;
  // Read only after the block has ended, since it is the terminal's destructor that puts the
  // settings back.
  termios after = SettingsOf(pty.Slave());
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(TerminalOnPty, UnknownTerminalTypeIsRefusedAndNothingChanged) {
  PtyPair pty;
  termios before = SettingsOf(pty.Slave());
  Screen screen;
  TerminalOptions o = On(pty);
  o.term = "no-such-terminal";
  // The guard is on here so that the check at the end means something: a constructor that throws
  // gets no destructor call, and still must not leave handlers behind.
  o.guardProcess = true;
  EXPECT_THROW(Terminal(screen, o), std::runtime_error);
  pty.WaitQuiet();
  EXPECT_EQ(pty.OutputSize(), 0u);
  EXPECT_EQ(SettingsOf(pty.Slave()).c_lflag, before.c_lflag);
  struct sigaction sa {};
  // With a null new action, sigaction only reports the handler in place.
  sigaction(SIGTERM, nullptr, &sa);
  EXPECT_EQ(sa.sa_handler, SIG_DFL) << "the signal handlers went with it";
}

TEST(TerminalOnPty, MouseStaysOffWhenSwitchedOff) {
  ScopedEnv mouse("PL44_MOUSE", "0");
  PtyPair pty;
  Screen screen;
  Terminal term(screen, On(pty));
  EXPECT_FALSE(term.MousePresent());
  ASSERT_TRUE(pty.WaitForOutput("\x1b[?2004h"));
  // That something was not sent can only be checked once the output has gone quiet.
  pty.WaitQuiet();
  EXPECT_EQ(pty.Output().find("\x1b[?1000h"), std::string::npos);
}

TEST(TerminalOnPty, KeysTypedArriveDecoded) {
  PtyPair pty;
  Screen screen;
  Terminal term(screen, On(pty));
  EXPECT_FALSE(term.KeyPressed());
  pty.Type("\x1bOP");
  EXPECT_EQ(term.ReadKey(), 0x3B00);
  // Four keys in one write: each ReadKey() returns one, and the rest must wait in order for the
  // next calls.
  pty.Type("\x1b[1;5H\x1bOk\x03\x13");
  EXPECT_EQ(term.ReadKey(), 0x7700);
  EXPECT_EQ(term.ReadKey(), 0x4E2B);
  EXPECT_EQ(term.ReadKey(), 0x2E03);  // Ctrl-C is a key, no signal
  EXPECT_EQ(term.ReadKey(), 0x1F13);  // Ctrl-S is a key, no flow control
  // A lone Esc comes once the delay is over.
  pty.Type("\x1b");
  EXPECT_EQ(term.ReadKey(), 0x011B);
  // A click beyond the grid counts at its edge.
  pty.Type("\x1b[<0;95;30M");
  EXPECT_EQ(term.ReadKey(), 0xEF00);
  EXPECT_EQ(term.LastMousePosition(), (MousePosition{80, 25}));
  pty.Type("a");
  // KeyPressed() is asked again and again because the byte needs a moment to arrive: up to 200
  // tries of 5 ms, about a second.
  for (int i = 0; i < 200 && !term.KeyPressed(); ++i) usleep(5000);
  EXPECT_TRUE(term.KeyPressed());
  EXPECT_TRUE(term.KeyPressed()) << "the key stays waiting";
  EXPECT_EQ(term.ReadKey(), 0x1E61);
}

TEST(TerminalOnPty, CellsGoOutAsUnicodeInPcColours) {
  PtyPair pty;
  Screen screen;
  Terminal term(screen, On(pty));
  pty.WaitQuiet();
  // Marks the end of the start-up output, so that the searches below see only what Present()
  // sends.
  size_t from = pty.OutputSize();
  screen.FastWrite("\xC9\xCD\xBB\x01", 1, 1, 0x1F);  // white on blue
  screen.FastWrite("R", 2, 1, 0x04);                 // red
  screen.FastWrite("B", 3, 1, 0x9F);                 // the blink bit: bright blue background
  term.Present();
  ASSERT_TRUE(pty.WaitForOutput("\u2554\u2550\u2557\u263a", from));
  pty.WaitQuiet();
  std::string out = pty.Output().substr(from);
  // The low four bits of the attribute are the foreground, the next four the background. 0x1F
  // gives 15, sent as 97, and 1, which is ANSI 4 and sent as 44. 0x9F has background 9, bright
  // blue, sent as 100 + 4 = 104.
  EXPECT_NE(out.find("\x1b[97m"), std::string::npos) << "bright white, not bold";
  EXPECT_NE(out.find("\x1b[44m"), std::string::npos) << "PC 1 is blue, ANSI 4";
  EXPECT_NE(out.find("\x1b[31m"), std::string::npos) << "PC 4 is red, ANSI 1";
  EXPECT_NE(out.find("\x1b[104m"), std::string::npos);

  // Nothing changed, nothing sent; one changed cell, a few bytes.
  from = pty.OutputSize();
  term.Present();
  pty.WaitQuiet();
  EXPECT_EQ(pty.OutputSize(), from);
  screen.Put(5, 5, {'x', 0x07});
  term.Present();
  ASSERT_TRUE(pty.WaitForOutput("x", from));
  pty.WaitQuiet();
  // The limit leaves room for a cursor move and a colour change around the one character; a full
  // redraw would be at least 2000 cells.
  EXPECT_LT(pty.OutputSize() - from, 60u) << "one cell, not the screen";
}

TEST(TerminalOnPty, MonochromeByChoiceOrByNoColor) {
  {
    PtyPair pty;
    Screen screen;
    Terminal term(screen, On(pty));
    EXPECT_FALSE(term.Monochrome());
    EXPECT_EQ(term.Display().type, 4);
    screen.FastWrite("rev", 1, 1, 0x70);
    // No Present() follows before the wait for "rev", so the switch itself has to bring the text
    // out.
    term.SetMonochrome(true);
    EXPECT_TRUE(term.Monochrome());
    EXPECT_EQ(term.Display().type, 4) << "the program's own choice keeps the display type";
    ASSERT_TRUE(pty.WaitForOutput("rev"));
    pty.WaitQuiet();
    std::string out = pty.Output();
    // The last "rev" is the one drawn in monochrome, and the 12 bytes before it hold the attribute
    // sequence that applies to it.
    std::string tail = out.substr(out.rfind("rev") - 12);
    EXPECT_TRUE(tail.find("\x1b[7m") != std::string::npos || tail.find("\x1b[0;7m") != std::string::npos)
        << "70h is reverse";
  }
  {
    ScopedEnv noColor("NO_COLOR", "1");
    PtyPair pty;
    Screen screen;
    Terminal term(screen, On(pty));
    EXPECT_TRUE(term.Monochrome());
    DisplayInfo d = term.Display();
    // Unlike SetMonochrome() above, NO_COLOR changes the display type as well: 0 with video mode
    // 7, where the program's own choice left it at 4.
    EXPECT_EQ(d.type, 0);
    EXPECT_EQ(d.videoMode, 7);
    screen.FastWrite("text", 1, 1, 0x1F);
    term.Present();
    ASSERT_TRUE(pty.WaitForOutput("text"));
    pty.WaitQuiet();
    EXPECT_EQ(pty.Output().find("\x1b[44m"), std::string::npos) << "no colour is sent";
  }
  {
    PtyPair pty(80, 45);
    Screen screen;
    Terminal term(screen, On(pty));
    EXPECT_EQ(term.Display().type, 3) << "43 to 49 lines: EGA";
    EXPECT_EQ(term.Display().terminalLines, 45);
  }
}

TEST(TerminalOnPty, FewerColoursPlainLocalesAndTheCursor) {
  {
    // Eight colours: bright foregrounds are bold.
    PtyPair pty;
    Screen screen;
    TerminalOptions o = On(pty);
    o.term = "xterm";
    Terminal term(screen, o);
    screen.FastWrite("bright", 1, 1, 0x1F);
    term.Present();
    ASSERT_TRUE(pty.WaitForOutput("bright"));
    pty.WaitQuiet();
    std::string out = pty.Output();
    // Only what comes before the text can have set its colours, so the search stops there.
    std::string before = out.substr(0, out.find("bright"));
    EXPECT_NE(before.find("\x1b[44m"), std::string::npos);
    EXPECT_NE(before.find("1m"), std::string::npos) << "bold";
    EXPECT_EQ(out.find("\x1b[97m"), std::string::npos) << "no bright colour where there are eight";
    EXPECT_EQ(term.Display().type, 4);
  }
  {
    // No colours at all: a monochrome display.
    PtyPair pty;
    Screen screen;
    TerminalOptions o = On(pty);
    o.term = "vt100";
    Terminal term(screen, o);
    EXPECT_TRUE(term.Monochrome());
    EXPECT_EQ(term.Display().type, 0);
    EXPECT_FALSE(term.MousePresent()) << "no mouse where the terminal reports none";
  }
  {
    // A plain locale: the terminal's line-drawing set for frames, ASCII for the rest.
    ScopedEnv lang("LC_ALL", "C");
    PtyPair pty;
    Screen screen;
    Terminal term(screen, On(pty));
    screen.FastWrite("\xC9\xCD\xBB caf\x82", 1, 1, 0x07);
    term.Present();
    // The é, CP437 82h, goes out as a plain e. As the word ends the line, the frame characters
    // have been sent by then too.
    ASSERT_TRUE(pty.WaitForOutput("cafe"));
    pty.WaitQuiet();
    std::string out = pty.Output();
    EXPECT_NE(out.find("\x1b(0"), std::string::npos) << "the line-drawing set";
    EXPECT_NE(out.find("lqk"), std::string::npos) << "corner, line, corner";
    EXPECT_EQ(out.find("\u2554"), std::string::npos) << "no UTF-8";
  }
  {
    // The cursor where the screen has it, in the shape it says; the bell once per sound.
    PtyPair pty;
    Screen screen;
    Terminal term(screen, On(pty));
    screen.GotoXY(10, 5);
    screen.SetCursor(CursorShape::Block);
    size_t from = pty.OutputSize();
    term.Present();
    ASSERT_TRUE(pty.WaitForOutput("\x1b[?12;25h", from)) << "very visible";
    // GotoXY takes column and row, the terminal's sequence row and column, so (10, 5) becomes
    // 5;10.
    ASSERT_TRUE(pty.WaitForOutput("\x1b[5;10H", from));
    screen.SetCursor(CursorShape::Hidden);
    from = pty.OutputSize();
    term.Present();
    ASSERT_TRUE(pty.WaitForOutput("\x1b[?25l", from));
    from = pty.OutputSize();
    // Two tones in one call make a single bell, hence exactly one byte of output.
    term.Play({{800, 50}, {400, 50}});
    ASSERT_TRUE(pty.WaitForOutput("\a", from));
    pty.WaitQuiet();
    EXPECT_EQ(pty.OutputSize() - from, 1u);
  }
}

TEST(TerminalOnPty, DosScreenIsTheNormalScreenInNormalMode) {
  PtyPair pty;
  termios before = SettingsOf(pty.Slave());
  Screen screen;
  // Lives outside the block because it is compared with output that comes after the terminal's
  // destruction.
  size_t atExit = 0;
  {
    Terminal term(screen, On(pty));
    screen.FastWrite("grid", 1, 1, 0x07);
    term.Present();
    ASSERT_TRUE(pty.WaitForOutput("grid"));

    size_t from = pty.OutputSize();
    term.Enter();
    EXPECT_TRUE(term.Active());
    ASSERT_TRUE(pty.WaitForOutput("\x1b[?1049l", from)) << "the alternate screen is left";
    EXPECT_TRUE(Cooked(SettingsOf(pty.Slave()))) << "normal mode while a program runs";
    term.Write("\xC9 Done\r\n\a");
    ASSERT_TRUE(pty.WaitForOutput("\u2554 Done\r", from)) << "CP437 as Unicode, as plain text";
    // Waited for apart from the "\r" above: where the terminal driver turns "\n" into "\r\n", a
    // second "\r" stands between the two.
    ASSERT_TRUE(pty.WaitForOutput("\n\a", from));
    term.Play({{440, 100}});
    screen.Flush();  // presenting is not for the plain screen
    pty.WaitQuiet();
    EXPECT_EQ(pty.Output().find("grid", from), std::string::npos);

    // A key wait there reads raw, then the settings are normal again.
    pty.Type("x");
    EXPECT_EQ(term.ReadKey(), 0x2D78);
    EXPECT_TRUE(Cooked(SettingsOf(pty.Slave())));

    // Enter typed meanwhile, while the terminal was in normal mode, stays Enter afterwards.
    pty.Type("\r");
    // The Enter must already be in the input queue when Leave() goes back to raw mode. In normal
    // mode the driver turns it from 0Dh into 0Ah, which would otherwise read as Ctrl-Enter,
    // 0x1C0A.
    ASSERT_TRUE(pty.WaitForInput()) << "the Enter waits while the terminal is in normal mode";
    from = pty.OutputSize();
    // Written to the grid while the plain screen is showing, so it can appear only with the redraw
    // after Leave().
    screen.FastWrite("back", 2, 1, 0x07);
    term.Leave();
    EXPECT_EQ(term.ReadKey(), 0x1C0D);
    EXPECT_FALSE(term.Active());
    ASSERT_TRUE(pty.WaitForOutput("\x1b[?1049h", from)) << "the alternate screen again";
    ASSERT_TRUE(pty.WaitForOutput("grid", from)) << "everything is drawn again";
    ASSERT_TRUE(pty.WaitForOutput("back", from));
    EXPECT_FALSE(SettingsOf(pty.Slave()).c_lflag & ICANON);

    // The exit: the farewell lines on the normal screen, a key, then the terminal goes.
    term.Enter();
    term.Write("Goodbye\r\n");
    pty.Type("\r");
    EXPECT_EQ(term.ReadKey(), 0x1C0D);
    pty.WaitQuiet();
    // Taken while the plain screen is still active; the destructor then has no full screen to
    // leave and must not switch to it again.
    atExit = pty.OutputSize();
  }
  pty.WaitQuiet();
  EXPECT_EQ(pty.Output().find("\x1b[?1049h", atExit), std::string::npos)
      << "the full screen does not come back at destruction";
  termios after = SettingsOf(pty.Slave());
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST(TerminalOnPty, SmallTerminalAsksForRoomAndDropsBlindKeys) {
  PtyPair pty(70, 20);
  Screen screen;
  Terminal term(screen, On(pty));
  screen.FastWrite("content", 1, 1, 0x07);
  term.Present();
  // The whole request, broken between words at the terminal's width. A screen of 25 lines asks for
  // 24: on 24 the program lays it out again for them.
  ASSERT_TRUE(pty.WaitForOutput("Please make the terminal at least 80 x 24 (it is 70 x 20 now). Alt-X,"));
  ASSERT_TRUE(pty.WaitForOutput("Esc or Ctrl-C ends the program."));
  pty.Type("\x1bOP");
  ASSERT_TRUE(pty.WaitForInput());
  EXPECT_FALSE(term.KeyPressed()) << "keys typed without a screen are not acted on";
  EXPECT_EQ(pty.PendingInput(), 0) << "they were read and dropped";

  size_t from = pty.OutputSize();
  pty.Resize(100, 30);
  term.CheckSize();
  ASSERT_TRUE(pty.WaitForOutput("content", from));
  EXPECT_EQ(term.Lines(), 30);
  pty.Type("a");
  EXPECT_EQ(term.ReadKey(), 0x1E61);
}

TEST(TerminalOnPty, SmallTerminalShowsTheWholeRequestAndItsKeysLeave) {
  struct Case {
    const char* typed;
    const char* what;
  } cases[] = {{"\x1bx", "Alt-X"}, {"\x1b", "Esc"}, {"\x03", "Ctrl-C"}};
  for (const auto& c : cases) {
    PtyPair pty(30, 12);
    // The size asked for follows the grid: 24 rows here, so the notice says 80 x 24.
    Screen screen(24);
    Terminal term(screen, On(pty));
    term.Present();
    // The lines break at 30 columns: "Please make the terminal at" has 27 characters, and " least"
    // would make it 33.
    for (const char* piece : {"Please make the terminal at", "least 80 x 24 (it is 30 x 12", "now). Alt-X, Esc or Ctrl-C",
                              "ends the program."})
      ASSERT_TRUE(pty.WaitForOutput(piece)) << piece << "\n" << pty.Output();
    pty.Type("\x1bOP");  // F1: dropped
    pty.Type(c.typed);
    // If F1 were not dropped, ReadKey() would return it and nothing would be thrown.
    EXPECT_THROW(term.ReadKey(), TerminalLeft) << c.what;
  }
}

TEST(TerminalOnPty, ATerminalThatCannotPlaceTheCursorIsRefusedBeforeAnythingIsWritten) {
  // Two different refusals: "dumb" is a known type that cannot move the cursor, the other is not
  // known at all.
  for (const char* type : {"dumb", "no-such-terminal-type"}) {
    PtyPair pty;
    TerminalOptions o = On(pty);
    o.term = type;
    Screen screen;
    try {
      Terminal term(screen, o);
      ADD_FAILURE() << type << " was taken";
    } catch (const std::runtime_error& e) {
      // The message must name the type, so that the user can see which setting was refused.
      EXPECT_NE(std::string(e.what()).find(type), std::string::npos) << e.what();
    }
    pty.ReadAvailable(100ms);
    EXPECT_EQ(pty.Output(), "") << type;
    EXPECT_TRUE(Cooked(SettingsOf(pty.Slave()))) << type;
  }
}

// A child process that is killed, if it still runs, when the test leaves (also on a failed ASSERT).
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    // With WNOHANG the result is 0 only while the child still runs. If Wait() has already
    // collected it, waitpid returns -1 and nothing is killed, so a pid that has since been reused
    // is not hit. A pid of -1 from a failed RunChild() is passed over.
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Two copies would both try to end the same process.
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t Pid() const { return pid_; }
  // Returns the raw status for the WIF macros. With WUNTRACED it also returns when the child has
  // merely stopped; the child then still has to be waited for at its end.
  int Wait(int options = 0) {
    int status = 0;
    waitpid(pid_, &status, options);
    return status;
  }

 private:
  pid_t pid_;
};

// Runs `body` in a child that owns a Terminal on the pty (with the process guard); returns its pid
// once the terminal is set up and the grid drawn.
int RunChild(PtyPair& pty, const std::function<void(Terminal&)>& body, bool ownGroup = false,
             CursorShape cursor = CursorShape::Normal) {
  // The child writes one byte into this pipe when its grid has been drawn, so that no signal
  // reaches it before the terminal and its guard are in place.
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    // A process group of its own, with the test as its parent: a stop signal stops it (the stop
    // of an orphaned group would be dropped).
    if (ownGroup) setpgid(0, 0);
    Screen screen;
    screen.FastWrite("child grid", 1, 1, 0x07);
    screen.SetCursor(cursor);
    TerminalOptions o = On(pty);
    o.guardProcess = true;
    Terminal term(screen, o);
    term.Present();
    if (write(ready[1], "r", 1) != 1) _exit(3);
    body(term);
    // _exit runs neither destructors nor exit handlers, so the forked copy of the test program
    // does not go on with the tests or print their results.
    _exit(0);
  }
  // The parent's copy of the write end must go, or the read below would wait for ever if the child
  // died before it was ready. With both copies closed it returns 0 and the check fails.
  close(ready[1]);
  char c;
  EXPECT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  return pid;
}

TEST(TerminalOnPty, GivenBackOnSignalsAndUncaughtExceptions) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGABRT, SIGPIPE, SIGUSR1, SIGALRM}) {
    PtyPair pty(80, 25, false);
    termios before = SettingsOf(pty.Slave());
    Child child(RunChild(pty, [](Terminal&) {
      // pause() returns after a handled signal, so the loop keeps the child alive unless the
      // signal really ends it.
      for (;;) pause();
    }));
    pty.ReadAvailable(100ms);
    // Separates the start-up output from what the signal causes; a cursor sequence sent at the
    // start must not count as giving the terminal back.
    size_t sent = pty.Output().size();
    kill(child.Pid(), sig);
    int status = child.Wait();
    pty.ReadAvailable(100ms);
    // The child has to die of the signal itself and not exit with a code, so that its parent sees
    // the true cause.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "dies of the signal " << sig;
    // The normal screen, no mouse reports, no bracketed paste, a visible cursor.
    EXPECT_NE(pty.Output().find("\x1b[?1049l", sent), std::string::npos) << sig;
    EXPECT_NE(pty.Output().find("\x1b[?1000l", sent), std::string::npos) << sig;
    EXPECT_NE(pty.Output().find("\x1b[?2004l", sent), std::string::npos) << sig;
    EXPECT_NE(pty.Output().find("\x1b[?25h", sent), std::string::npos) << sig;
    termios after = SettingsOf(pty.Slave());
    EXPECT_EQ(after.c_lflag, before.c_lflag) << sig;
    EXPECT_EQ(after.c_iflag, before.c_iflag) << sig;
  }
  {
    PtyPair pty(80, 25, false);
    termios before = SettingsOf(pty.Slave());
    Child child(RunChild(pty, [](Terminal&) {
      // Nobody catches an exception that leaves a thread's function: std::terminate, as out of main.
      std::thread([] { throw std::runtime_error("nobody catches this"); }).join();
    }));
    int status = child.Wait();
    pty.ReadAvailable(100ms);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
    // No offset is needed here: start-up sends 1049h, and 1049l comes only when the normal screen
    // is restored.
    EXPECT_NE(pty.Output().find("\x1b[?1049l"), std::string::npos);
    EXPECT_EQ(SettingsOf(pty.Slave()).c_lflag, before.c_lflag);
  }
  {
    // std::exit skips the destructors; the terminal is given back all the same.
    PtyPair pty(80, 25, false);
    termios before = SettingsOf(pty.Slave());
    Child child(RunChild(pty, [](Terminal&) { std::exit(4); }));
    int status = child.Wait();
    pty.ReadAvailable(100ms);
    // The clean-up on the way out must not change the exit code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4);
    EXPECT_NE(pty.Output().find("\x1b[?1049l"), std::string::npos);
    EXPECT_EQ(SettingsOf(pty.Slave()).c_lflag, before.c_lflag);
  }
}

TEST(TerminalOnPty, ResizeAndStopSignalsAreFollowed) {
  PtyPair pty(80, 25, false);
  Child child(RunChild(
      pty,
      [](Terminal& term) {
        for (;;) term.ReadKey();
      },
      true, CursorShape::Hidden));
  pty.ReadAvailable(200ms);
  ASSERT_NE(pty.Output().find("child grid"), std::string::npos);

  // SIGWINCH (which the kernel sends to the terminal's foreground group): too small, the notice;
  // large again, the grid.
  size_t from = pty.Output().size();
  pty.Resize(60, 20);
  kill(child.Pid(), SIGWINCH);
  pty.ReadAvailable(500ms);
  EXPECT_NE(pty.Output().find("Please make the terminal at least 80 x 24", from), std::string::npos);
  from = pty.Output().size();
  pty.Resize(80, 25);
  kill(child.Pid(), SIGWINCH);
  pty.ReadAvailable(500ms);
  EXPECT_NE(pty.Output().find("child grid", from), std::string::npos);

  // SIGTSTP: the terminal given back while stopped, taken again on SIGCONT.
  from = pty.Output().size();
  kill(child.Pid(), SIGTSTP);
  int status = child.Wait(WUNTRACED);
  EXPECT_TRUE(WIFSTOPPED(status));
  pty.ReadAvailable(200ms);
  EXPECT_NE(pty.Output().find("\x1b[?1049l", from), std::string::npos);
  EXPECT_TRUE(Cooked(SettingsOf(pty.Slave())));
  from = pty.Output().size();
  kill(child.Pid(), SIGCONT);
  pty.ReadAvailable(500ms);
  std::string back = pty.Output().substr(from);
  EXPECT_NE(back.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(back.find("child grid"), std::string::npos) << "drawn again";
  EXPECT_NE(back.find("\x1b[?25l"), std::string::npos) << "the cursor hidden again";
  EXPECT_FALSE(SettingsOf(pty.Slave()).c_lflag & ICANON);

  kill(child.Pid(), SIGTERM);
  status = child.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

}  // namespace
}  // namespace pl
