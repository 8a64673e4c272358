// A pseudo-terminal for tests of the real terminal layer: the test types into the master side and
// reads there everything the program wrote to the slave side (which the program takes as its
// terminal). A reader thread collects the output so that the program never blocks on a full pty.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace pl::test {

class PtyPair {
 public:
  // `startReader` false: no thread (for tests that fork); read the output with ReadAvailable().
  explicit PtyPair(int cols = 80, int rows = 25, bool startReader = true);
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int Master() const { return master_; }
  int Slave() const { return slave_; }

  // Bytes as if typed on the keyboard.
  void Type(std::string_view bytes);
  void Resize(int cols, int rows);

  // Everything written to the terminal so far.
  std::string Output() const;
  size_t OutputSize() const;
  // Waits until the output after `from` holds `text`; false when `limit` passed first.
  bool WaitForOutput(std::string_view text, size_t from = 0,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // Waits until no output arrived for `quiet` (the terminal has written what it had to).
  void WaitQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(50)) const;
  // Bytes typed that the terminal side has not read yet.
  int PendingInput() const;
  // Waits until typed bytes wait on the terminal side; false when `limit` passed first.
  bool WaitForInput(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // Without the reader thread: takes what the master side has now (waits up to `wait` for some).
  void ReadAvailable(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

 private:
  void ReaderLoop();

  int master_ = -1, slave_ = -1;
  mutable std::mutex mutex_;
  std::string output_;
  bool stop_ = false;
  std::thread reader_;
};

}  // namespace pl::test
