// The ZIP central directory on any bytes: as the member list when it is intact (the walk is not
// run), and as the walk's table of local-header offsets.
#include "catalogue/directory_readers.h"
#include "formats/zip_central_directory.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pl::ArchiveTables& tables = pl::fuzz::Tables();
  pl::MemorySource bytes({data, size});
  pl::BufferedSource file(bytes);
  auto count = pl::ReadZipCentralDirectory(file, tables);
  // Not intact: nothing is left in the tables for the walk to find.
  if (!count && (tables.Count() != 0 || tables.PackedTotal() != 0)) std::abort();
  pl::fuzz::CheckLoaded(tables, count.value_or(0));
  if (auto start = pl::ZipCentralArchiveStart(file);
      start && (*start < 0 || *start >= static_cast<int64_t>(size)))
    std::abort();
  if (auto dir = pl::ZipCentralDirectory::Read(file, 0)) {
    if (dir->size() * 46 > size) std::abort();
  }
  return 0;
}
