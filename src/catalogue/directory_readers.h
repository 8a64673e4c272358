// The archive directory readers over the bytes of one file. Each finds where the archive proper
// begins (also inside a self-extracting program), steps from header to header by the packed sizes
// and stops at the end marker, at a header that does not carry its signature, at the end of the
// file or when the tables are full. Nothing is decompressed and no checksum is verified. They fill
// `tables` and return the member count: 0 when the file is no archive of that kind.
//
// Every read is bounded by the file's size: a header or a name that runs past the end ends the walk
// with the members read so far; a member whose data runs past the end is the last one listed.
#pragma once

#include "core/archive_tables.h"
#include "catalogue/byte_source.h"

namespace pl {

// ZIP local headers. Names keep the part after their last "/", 12 characters. A member whose sizes
// are in a data descriptor (flag bit 3) gets them from its central-directory entry, and the walk
// goes on after the descriptor; ZIP64 sizes are taken from the ZIP64 extra field.
int ReadZipDirectory(ByteSource& file, ArchiveTables& tables);

// LZH headers (level 0, and level 1 by the header's own length). Names are not cut at path
// separators: the first 12 characters. `comProgram`: the file is a .COM (its self-extracting
// offsets differ from an .EXE's).
int ReadLzhDirectory(ByteSource& file, bool comProgram, ArchiveTables& tables);

// ARC, PAK and SDN: 29-byte headers, stored as they are.
int ReadArcDirectory(ByteSource& file, ArchiveTables& tables);

}  // namespace pl
