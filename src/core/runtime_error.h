// A run-time error of our own: what the run-time error report shows for it. Any other C++ exception
// that escapes an operation is reported too, with a code by its kind.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pl {

struct RuntimeError : std::runtime_error {
  RuntimeError(int code, int ioResult, const std::string& what)
      : std::runtime_error(what), code(code), ioResult(ioResult) {}
  int code;      // the run-time error code (e.g. 100s for I/O, 201 range check, 203 heap overflow)
  int ioResult;  // the pending I/O result
};

}  // namespace pl
