// PAK: PAK archives, written as ARC by arc and read by unar.
#include "standins/standin.h"

namespace pl::standin {

int RunPak(Call& call) {
  return NotBuiltYet(call);
}

}  // namespace pl::standin
