// LHARC: LZH archives, written by our own LZH writer and read by lhasa.
#include "standins/standin.h"

namespace pl::standin {

int RunLharc(Call& call) {
  return NotBuiltYet(call);
}

}  // namespace pl::standin
