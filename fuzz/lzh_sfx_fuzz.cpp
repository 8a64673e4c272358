// LzhSfxStart on any bytes, for a .COM and an .EXE, and the LZH walk from what it finds.
#include "catalogue/directory_readers.h"
#include "formats/sfx_start.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pl::ArchiveTables& tables = pl::fuzz::Tables();
  pl::MemorySource file({data, size});
  for (bool com : {true, false}) {
    auto start = pl::LzhSfxStart(file, com);
    if (start && (*start < 0 || *start >= static_cast<int64_t>(size))) std::abort();
    pl::fuzz::CheckLoaded(tables, pl::ReadLzhDirectory(file, com, tables));
  }
  return 0;
}
