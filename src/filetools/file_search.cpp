// Not built yet: the search does nothing.
#include "filetools/file_search.h"

namespace pl {

void FileSearch(Session&) {}

}  // namespace pl
