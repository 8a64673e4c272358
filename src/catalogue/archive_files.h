// The directory readers on files of the drives: each opens the archive through Dos, read-only and,
// when DOS is above 3.00, deny-none (mode 40h), reads the directory into the session's archive
// tables and closes it. A file that cannot be opened reads as no archive: count 0, no message.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "catalogue/archive_kind.h"
#include "formats/byte_source.h"
#include "formats/dos_file_source.h"
#include "core/file_entry.h"
#include "core/session.h"
#include "platform/dos/dos.h"

namespace pl {

// True when a path names a .COM program (its self-extracting LZH offsets differ).
bool IsComPath(std::string_view path);

int ReadZipDirectory(Session& session, std::string_view path);
int ReadLzhDirectory(Session& session, std::string_view path);
int ReadArcDirectory(Session& session, std::string_view path);
// The same over a file already open (`comProgram`: its path names a .COM).
int ReadZipDirectory(Session& session, ByteSource& file);
int ReadLzhDirectory(Session& session, ByteSource& file, bool comProgram);
int ReadArcDirectory(Session& session, ByteSource& file);

std::optional<int64_t> ZipSfxStart(Dos& dos, std::string_view path);
std::optional<int64_t> LzhSfxStart(Dos& dos, std::string_view path);
std::optional<int64_t> PakSfxStart(Dos& dos, std::string_view path);

// The kind of a file window's entry at `path`, by its 3 extension characters: ZIP and ARC by the
// extension alone; an LZH file or a program opened as self-extracting by the readers, LZH, ZIP,
// ARC in turn (the archive is then loaded). Nothing: not an archive.
std::optional<ArchiveKind> ArchiveKindOfEntry(Session& session, std::string_view path,
                                              std::string_view extension, bool selfExtracting);

// The same for a file window's entry (its extension characters).
std::optional<ArchiveKind> ArchiveKindOfEntry(Session& session, std::string_view path, const FileEntry& entry,
                                              bool selfExtracting);

// The kind the first bytes of the file at `path` show (ArchiveKindByContent); nothing when it cannot
// be read.
std::optional<ArchiveKind> ArchiveKindByContent(Session& session, std::string_view path);

// Reads the file at `path` by its kind rule into the session's archive tables.
ArchiveRead ReadArchiveOfEntry(Session& session, std::string_view path, std::string_view extension,
                               bool selfExtracting);

}  // namespace pl
