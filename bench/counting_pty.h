// A pseudo-terminal for the output benchmarks: its master side is drained by a thread that counts
// the bytes the program under measure sends to the terminal.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace pl::bench {

class CountingPty {
 public:
  CountingPty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("no pty slave");
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &ws);
    reader_ = std::thread([this] {
      char buf[8192];
      while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 5) <= 0) continue;
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
          bytes_ += static_cast<size_t>(n);
          lastOutput_ = std::chrono::steady_clock::now().time_since_epoch().count();
        }
      }
    });
  }
  ~CountingPty() {
    stop_ = true;
    reader_.join();
    close(slave_);
    close(master_);
  }
  CountingPty(const CountingPty&) = delete;
  CountingPty& operator=(const CountingPty&) = delete;

  int Slave() const { return slave_; }
  // Keys typed at the terminal.
  void Type(std::string_view keys) const {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
      throw std::runtime_error("cannot type");
  }
  // When the last byte so far arrived.
  std::chrono::steady_clock::time_point LastOutput() const {
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastOutput_.load()));
  }
  // All bytes so far, once the terminal has been quiet for `quiet`.
  size_t Settled(std::chrono::milliseconds quiet = std::chrono::milliseconds(15)) const {
    using SteadyClock = std::chrono::steady_clock;
    size_t last = bytes_;
    auto stable = SteadyClock::now();
    while (SteadyClock::now() - stable < quiet) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (bytes_ != last) {
        last = bytes_;
        stable = SteadyClock::now();
      }
    }
    return last;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::atomic<size_t> bytes_{0};
  std::atomic<std::chrono::steady_clock::rep> lastOutput_{0};
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace pl::bench
