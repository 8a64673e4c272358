// PakSfxStart on any bytes, and the ARC walk from what it finds.
#include "catalogue/directory_readers.h"
#include "formats/sfx_start.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pl::ArchiveTables& tables = pl::fuzz::Tables();
  pl::MemorySource file({data, size});
  auto start = pl::PakSfxStart(file);
  if (start && *start != 0 && *start != pl::kPakSfxOffset) std::abort();
  pl::fuzz::CheckLoaded(tables, pl::ReadArcDirectory(file, tables));
  return 0;
}
