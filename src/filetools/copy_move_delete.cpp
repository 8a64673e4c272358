// Not built yet: each of these does nothing and reports that nothing was done.
#include "filetools/copy_move_delete.h"

namespace pl {

void CopyMoveDelete(Session&, const std::string&, const std::string&, int, bool, bool) {}

}  // namespace pl
