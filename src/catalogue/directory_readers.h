// The archive directory readers over the bytes of one file. Each finds where the archive proper
// begins (also inside a self-extracting program), steps from header to header by the packed sizes
// and stops at the end marker, at a header that does not carry its signature, at the end of the
// file or when the tables are full. Nothing is decompressed and no checksum is verified. They fill
// `tables` and return the member count: 0 when the file is no archive of that kind.
//
// Every read is bounded by the file's size: a header or a name that runs past the end ends the walk
// with the members read so far; a member whose data runs past the end is the last one listed.
// When the tables are full and another member follows, the tables tell so (LimitCut).
#pragma once

#include <optional>

#include "core/archive_tables.h"
#include "formats/byte_source.h"

namespace pl {

// A ZIP archive: its central directory when that is intact (ReadZipCentralDirectory), else the
// walk over its local headers (ReadZipLocalHeaders). Both give a member the same record: the
// name after its last "/" (12 characters), method, DOS time and date, both sizes.
int ReadZipDirectory(ByteSource& file, ArchiveTables& tables);

// The members in the order of the central directory, wherever the archive begins in the file;
// ZIP64 counts, sizes and offsets from the ZIP64 records. Nothing (and empty tables) when there
// is no end record or the directory it states is not whole.
std::optional<int> ReadZipCentralDirectory(ByteSource& file, ArchiveTables& tables);

// The walk from the start ZipSfxStart finds, header after header. A member whose sizes are in a
// data descriptor (flag bit 3) gets them from its central-directory entry, and the walk goes on
// after the descriptor; ZIP64 sizes are taken from the ZIP64 extra field.
int ReadZipLocalHeaders(ByteSource& file, ArchiveTables& tables);

// LZH headers of levels 0 to 3, each by its own layout. Level 0 names are not cut at path
// separators: the first 12 characters. Levels 1 to 3 keep the directory apart (extended header 2):
// the name is the file name, its last path part, 12 characters; level 2 and 3 times are Unix times,
// turned into the local DOS date and time. An unknown level or a damaged header ends the walk.
// `comProgram`: the file is a .COM (its self-extracting offsets differ from an .EXE's).
int ReadLzhDirectory(ByteSource& file, bool comProgram, ArchiveTables& tables);

// ARC, PAK and SDN: 29-byte headers, stored as they are.
int ReadArcDirectory(ByteSource& file, ArchiveTables& tables);

}  // namespace pl
