// PKPAK and PKUNPAK: ARC archives, through arc.
#include "standins/standin.h"

namespace pl::standin {

int RunPkpakFamily(Call& call) {
  return NotBuiltYet(call);
}

}  // namespace pl::standin
