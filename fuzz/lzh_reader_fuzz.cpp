// The LZH directory reader on any bytes.
#include "catalogue/directory_readers.h"
#include "fuzz_check.h"

// Walks the input into tables reused across runs, aborting if count or totals disagree.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pl::ArchiveTables& tables = pl::fuzz::Tables();
  pl::MemorySource bytes({data, size});
  pl::BufferedSource file(bytes);
  // The size's low bit sets the flag: 5 bytes pass true, 4 false.
  pl::fuzz::CheckLoaded(tables, pl::ReadLzhDirectory(file, size & 1, tables));
  return 0;
}
