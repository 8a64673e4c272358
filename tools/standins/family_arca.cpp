// ARCA and ARCE: ARC archives, through arc.
#include "standins/standin.h"

namespace pl::standin {

int RunArcaFamily(Call& call) {
  return NotBuiltYet(call);
}

}  // namespace pl::standin
