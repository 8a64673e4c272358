// Not built yet: no system is found, nothing is chosen.
#include "drivers/archive_systems.h"

#include "core/archive_system.h"

namespace pl {

bool ArchiverPresent(const Session&, uint8_t) {
  return false;
}
bool CheckArchiverNow(Session&, uint8_t) {
  return false;
}
void CheckArchivers(Session&) {}
bool SelectHotSystem(Session&, int) {
  return false;
}
uint8_t SystemForArchiveName(Session&, std::string_view) {
  return kNoSystem;
}
uint8_t SystemForTaggedFile(Session&, bool) {
  return kNoSystem;
}

}  // namespace pl
