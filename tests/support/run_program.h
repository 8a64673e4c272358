// Running the whole program in a test: start-up, the command loop and the exit, until the queued
// keys run out or the program ends.
#pragma once

#include <string>
#include <vector>

#include "support/test_host.h"

namespace pl::test {

struct RunResult {
  bool ended = false;  // the program ended (else it waits for a key that was not queued)
  int exitCode = 0;
};

RunResult RunProgram(TestHost& host, const std::vector<std::string>& args = {});

}  // namespace pl::test
