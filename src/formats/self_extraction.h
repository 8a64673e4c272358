// The archive inside a self-extracting DOS program, and how such a program is unpacked on Linux,
// where it cannot run: by the stand-in of its family, into the current directory, as the program
// itself would have done. Exec (for pl44) and plcmd both ask this one recogniser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/byte_source.h"
#include "platform/dos/dos.h"
#include "platform/dos/posix_exec.h"

namespace pl {

enum class ProgramArchive : uint8_t { None, Lzh, Zip, Pak };

// Which archive the program holds: LZH at the offsets of the .COM or the .EXE programs, else ZIP (a
// local header where the ZIP programs put it), else PAK (a header with a method where PAK puts it).
// Each is taken only when the bytes found there begin a header of its kind.
ProgramArchive ArchiveInProgram(ByteSource& file, bool comProgram);
// The same for a file of a drive (a .COM by its name); None when it cannot be read.
ProgramArchive ArchiveInProgram(Dos& dos, std::string_view dosPath);

// The stand-in run that unpacks the DOS program at `hostPath`, given the parameters it was called
// with: "-sPW" (any case, "/s" too) gives the password, which only ZIP and PAK archives take; a
// directory, named bare ("X.EXE D:\TMP") or as the LZH programs take it ("X.COM /eD:\TMP"), is the
// target, else the current directory is; other words are not the program's to act on here. Nothing when the program
// holds no archive we know or lies under no drive. A password holding a blank or one of < > | "
// could change the line the stand-in gets: it is left out.
std::optional<SelfExtraction> FindSelfExtraction(Dos& dos, const std::string& hostPath, std::string_view params);

}  // namespace pl
