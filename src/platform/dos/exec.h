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
  // As Execute, and the program's exit status in `status` when it was started and ended by itself;
  // -1 when it was stopped by a signal or the status cannot be known. Only the commands whose
  // program reports its result by that status read it (the virus scanner).
  virtual int ExecuteForStatus(const std::string& program, const std::string& params, int& status) {
    status = -1;
    return Execute(program, params);
  }
};

}  // namespace pl
