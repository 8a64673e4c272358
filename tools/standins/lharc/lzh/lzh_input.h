// The bytes of an archive being read, from a file or from memory (inside the LZH writer only).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "formats/byte_source.h"
#include "formats/host_file_source.h"
#include "lzh/lzh_writer.h"

namespace pl::lzh {

// The archive file at `path`; nothing, and `error` set ("PATH: the reason"), when it cannot be opened
// as a regular file.
std::unique_ptr<HostFileSource> OpenInput(const std::filesystem::path& path, std::string& error);

// Every header of the archive that begins at `start`, checked as ListArchive says.
Listing ListInput(ByteSource& input, int64_t start = 0);
Extracted ExtractFrom(ByteSource& input, const MemberInfo& member);

// "the file: the reason" for a failed system call on `path` (errno).
std::string SystemError(const std::filesystem::path& path, const char* what);

}  // namespace pl::lzh
