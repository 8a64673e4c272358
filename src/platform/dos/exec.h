// Program execution, as DOS's EXEC service: one program runs to its end while we wait.
#pragma once

#include <string>

namespace pl {

class Exec {
 public:
  virtual ~Exec() = default;
  // Runs `program` (a DOS path, found by the caller) with the DOS parameter text `params`, in the
  // current DOS directory, on the plain DOS screen, and waits for it. Returns 0 when the program
  // was started (its own exit code is never read), else a DOS error code: 2 file not found,
  // 5 access denied, 8 not enough memory.
  virtual int Execute(const std::string& program, const std::string& params) = 0;
};

}  // namespace pl
