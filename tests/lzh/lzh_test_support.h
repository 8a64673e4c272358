// What the LZH writer's tests share: data of known kinds, a scratch directory, and Debian's lhasa
// run as a child process (by argument vector, standard input from /dev/null).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pl::test {

using Bytes = std::vector<uint8_t>;

inline Bytes TextBytes(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Text of `size` bytes: lines of words drawn from a small vocabulary, as prose repeats itself.
inline Bytes ProseText(size_t size, uint32_t seed = 1) {
  static const char* const kWords[] = {
      "the",    "archive", "window",  "member",  "of",   "and",    "files", "tagged", "LEFT",
      "RIGHT",  "is",      "a",       "to",      "menu", "header", "name",  "date",   "size",
      "packed", "copied",  "program", "command", "line", "user",   "drive", "key",    "directory",
      "reads",  "writes",  "shown",   "in",      "each", "when",   "not",   "on",     "with"};
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> word(0, std::size(kWords) - 1);
  std::uniform_int_distribution<int> lineLength(40, 100);
  Bytes out;
  out.reserve(size + 128);
  while (out.size() < size) {
    const size_t lineEnd = out.size() + static_cast<size_t>(lineLength(random));
    while (out.size() < lineEnd) {
      const char* w = kWords[word(random)];
      out.insert(out.end(), w, w + std::char_traits<char>::length(w));
      out.push_back(' ');
    }
    out.back() = '\r';
    out.push_back('\n');
  }
  out.resize(size);
  return out;
}

inline Bytes RandomBytes(size_t size, uint32_t seed = 7) {
  std::mt19937 random(seed);
  Bytes out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(random());
  return out;
}

// Runs of one byte, of every length from 1 to 700 in turn (matches of the longest length and
// runs that end in the middle of one).
inline Bytes Runs() {
  Bytes out;
  for (size_t len = 1; len <= 700; len += 7) out.insert(out.end(), len, static_cast<uint8_t>('A' + len % 26));
  return out;
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lzh-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct ProgramRun {
  int exitCode = -1;   // -1: it did not end normally
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs `lhasa` with `args` (found on PATH); its output as it printed it.
inline ProgramRun RunLhasa(const std::vector<std::string>& args) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    std::vector<char*> argv;
    std::string program = "lhasa";
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp("lhasa", argv.data());
    static const char kMissing[] = "lhasa is not installed (Debian package lhasa)\n";
    (void)!::write(2, kMissing, sizeof kMissing - 1);
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ProgramRun run;
  // Both pipes at once, so that neither can fill up while the other is waited on.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&run.output, &run.errors};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        into[i]->append(buffer, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

}  // namespace pl::test
