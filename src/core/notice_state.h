// The notices the program has to give beside its work: what waits for the command loop's next key,
// and which lists were already said to be cut by their limits.
#pragma once

#include <string>
#include <vector>

namespace pl {

struct NoticeState {
  // Boxes to show at the command loop's next key wait, each a list of lines, in order.
  std::vector<std::vector<std::string>> queued;
  // The directory and the archive last said to be cut, so that a list read again says nothing.
  std::string filesCutAt;
  std::string membersCutAt;
};

}  // namespace pl
