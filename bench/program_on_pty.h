// The whole program (start-up, the command loop) on a pseudo-terminal, in a thread of its own, over
// a drive C: in a scratch directory: the program file (with its settings frame) in BIN, which is the
// PATH, and WORK, where the program starts, filled by the benchmark. Every byte it sends to the
// terminal is counted on the other side.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "core/config_record.h"
#include "core/session.h"
#include "counting_pty.h"
#include "platform/dos/dos.h"
#include "platform/dos/posix_exec.h"
#include "platform/dos/posix_printer.h"
#include "platform/term/real_clock.h"
#include "platform/term/terminal.h"
#include "shell/startup.h"

namespace pl::bench {

class ProgramOnPty {
 public:
  using Fill = std::function<void(const std::filesystem::path& work)>;
  using Configure = std::function<void(Session&)>;

  explicit ProgramOnPty(const Fill& fill, const Configure& configure = {}) : root_(MakeDrive()) {
    fill(root_ / "WORK");
    std::filesystem::current_path(root_ / "WORK");
    TerminalOptions o;
    o.inFd = o.outFd = pty_.Slave();
    o.term = "xterm-256color";
    o.guardProcess = false;
    o.mouse = false;
    term_ = std::make_unique<Terminal>(screen_, o);
    PosixDosOptions d;
    d.drives = {{'C', root_.string()}};
    d.hostPath = (root_ / "BIN").string();
    d.programPath = (root_ / "BIN" / "PL44.EXE").string();
    dos_ = MakePosixDos(d);
    exec_ = MakePosixExec(*dos_);
    printer_ = MakePosixPrinterFor("");
    platform_ = std::make_unique<Platform>(
        Platform{screen_, *term_, *dos_, *exec_, *term_, *printer_, *term_, clock_, term_->Display()});
    session_ = std::make_unique<Session>(*platform_);
    if (configure) configure(*session_);
    program_ = std::thread([this] {
      try {
        RunPelicrate(*session_, {});
      } catch (...) {
      }
    });
    pty_.Settled(std::chrono::milliseconds(300));  // the first screen
  }
  ~ProgramOnPty() {
    pty_.Type("\x1bx");  // Alt-X, then the key the farewell lines wait for
    pty_.Settled(std::chrono::milliseconds(40));
    pty_.Type("\r");
    program_.join();
    session_.reset();
    term_.reset();
    std::filesystem::current_path(root_.parent_path());
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ProgramOnPty(const ProgramOnPty&) = delete;
  ProgramOnPty& operator=(const ProgramOnPty&) = delete;

  // What one key cost: the bytes the program sent for it, and the time from the key to the last of
  // them.
  struct KeyCost {
    size_t bytes = 0;
    std::chrono::steady_clock::duration time{};
  };
  KeyCost Timed(std::string_view bytes, std::chrono::milliseconds quiet = std::chrono::milliseconds(40)) {
    const size_t before = pty_.Settled(std::chrono::milliseconds(5));
    const auto typed = std::chrono::steady_clock::now();
    pty_.Type(bytes);
    const size_t after = pty_.Settled(quiet);
    return {after - before,
            after == before ? std::chrono::steady_clock::duration{} : pty_.LastOutput() - typed};
  }
  // Bytes the program sent for one key.
  size_t Key(std::string_view bytes) { return Timed(bytes).bytes; }
  Session& session() { return *session_; }

 private:
  static std::filesystem::path MakeDrive() {
    std::string templ = (std::filesystem::temp_directory_path() / "pl44-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    std::filesystem::path root(templ);
    std::filesystem::create_directories(root / "BIN");
    std::filesystem::create_directories(root / "WORK");
    std::ofstream exe(root / "BIN" / "PL44.EXE", std::ios::binary);
    const auto& frame = ProgramConfigFrame();
    exe << "MZ";
    exe.write(reinterpret_cast<const char*>(&frame), sizeof frame);
    return root;
  }

  CountingPty pty_;
  std::filesystem::path root_;
  Screen screen_;
  std::unique_ptr<Terminal> term_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<Exec> exec_;
  std::unique_ptr<Printer> printer_;
  RealClock clock_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Session> session_;
  std::thread program_;
};

}  // namespace pl::bench
