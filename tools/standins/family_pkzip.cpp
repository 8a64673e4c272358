// PKZIP, PKUNZIP, ZIP2EXE and PKZIPFIX: ZIP archives, through Info-ZIP zip, unzip, zipinfo and zipnote.
#include "standins/standin.h"

namespace pl::standin {

int RunPkzipFamily(Call& call) {
  return NotBuiltYet(call);
}

}  // namespace pl::standin
