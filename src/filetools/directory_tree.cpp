// Not built yet: each of these does nothing and reports that nothing was done (the chooser as
// cancelled).
#include "filetools/directory_tree.h"

namespace pl {

void RescanDriveTree(Session&, int, char) {}
std::string ChooseDirectory(Session&, const std::string&) {
  return {};
}

}  // namespace pl
