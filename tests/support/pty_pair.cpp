/*
 * Opens a pseudo-terminal pair and gathers what arrives on its master side into one growing
 * string. Either the reader thread or ReadAvailable fills that string, and the mutex guards it
 * along with the stop flag. The waiting methods poll the string or the kernel's input count with
 * short sleeps until a condition or a time limit is met. WaitForOutput and WaitQuiet read nothing
 * themselves, so they see new output only while the reader thread runs.
 */
#include "support/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace pl::test {

PtyPair::PtyPair(int cols, int rows, bool startReader) {
  // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process, and
  // O_CLOEXEC keeps the descriptor out of programs it executes.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
  const char* name = ptsname(master_);
  if (!name) throw std::runtime_error("no pty name");
  slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open the pty slave");
  Resize(cols, rows);
  // The thread starts last, when both descriptors are open and the size is set.
  if (startReader) reader_ = std::thread([this] { ReaderLoop(); });
}

PtyPair::~PtyPair() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  // The reader must be joined before the descriptors are closed, because its loop still polls and
  // reads the master.
  if (reader_.joinable()) reader_.join();
  close(slave_);
  close(master_);
}

void PtyPair::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("cannot type into the pty");
    }
    // A write may take just part of the bytes; the rest goes out in the next round.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void PtyPair::Resize(int cols, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &ws);
}

std::string PtyPair::Output() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return output_;
}

size_t PtyPair::OutputSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return output_.size();
}

bool PtyPair::WaitForOutput(std::string_view text, size_t from, std::chrono::milliseconds limit) const {
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    {
      // The lock ends with this block, before the sleep, so that the reader can append in the
      // meantime.
      std::lock_guard<std::mutex> lock(mutex_);
      if (output_.size() > from && output_.find(text, from) != std::string::npos) return true;
    }
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Asks the slave side, where typed bytes queue until they are read; a failed query counts as 0.
int PtyPair::PendingInput() const {
  int n = 0;
  if (ioctl(slave_, FIONREAD, &n) != 0) return 0;
  return n;
}

bool PtyPair::WaitForInput(std::chrono::milliseconds limit) const {
  auto end = std::chrono::steady_clock::now() + limit;
  while (PendingInput() == 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void PtyPair::WaitQuiet(std::chrono::milliseconds quiet) const {
  size_t last = OutputSize();
  auto stable = std::chrono::steady_clock::now();
  // Output that never pauses ends the wait after 10 seconds, and the caller is not told which way
  // it ended.
  auto end = stable + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    size_t now = OutputSize();
    if (now != last) {
      last = now;
      // New output restarts the quiet period: with 50 ms, bytes arriving at 40 ms put the earliest
      // return at about 90 ms.
      stable = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - stable >= quiet) {
      return;
    }
  }
}

void PtyPair::ReadAvailable(std::chrono::milliseconds wait) {
  pollfd p{master_, POLLIN, 0};
  int timeout = static_cast<int>(wait.count());
  while (poll(&p, 1, timeout) > 0 && (p.revents & POLLIN)) {
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) break;
    // Taken after the read, so that the lock is not held while poll waits.
    std::lock_guard<std::mutex> lock(mutex_);
    output_.append(buf, static_cast<size_t>(n));
    timeout = 20;  // the rest of a burst
  }
}

void PtyPair::ReaderLoop() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
    }
    pollfd p{master_, POLLIN, 0};
    // The 10 ms limit lets the loop look at the stop flag again when there is no output, which
    // keeps the destructor's join short.
    if (poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    output_.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace pl::test
