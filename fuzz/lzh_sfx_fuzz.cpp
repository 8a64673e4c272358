// LzhSfxStart on any bytes, for a .COM and an .EXE, and the LZH walk from what it finds; the search
// of a program's first 64 KiB alone: what it finds lies in its span and is a whole valid header.
#include "catalogue/directory_readers.h"
#include "formats/lzh_headers.h"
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
  if (auto found = pl::SearchLzhHeader(file)) {
    if (*found < 0 || *found >= pl::kLzhSfxSearchSpan) std::abort();
    const pl::LzhHeaderRead read = pl::ReadLzhHeader(file, *found);
    if (read.step != pl::LzhStep::Member || !pl::IsWholeValidHeader(read.member, file.Size())) std::abort();
    if (read.member.endOffset > file.Size() || read.member.dataOffset < *found) std::abort();
  }
  return 0;
}
