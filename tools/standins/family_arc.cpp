// ARC: ARC archives, through arc.
#include "standins/standin.h"

namespace pl::standin {

int RunArc(Call& call) {
  return NotBuiltYet(call);
}

}  // namespace pl::standin
