// The bytes of an archive being read, from a file or from memory (inside the LZH writer only).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
// A member's original bytes handed to `push` a piece at a time as they are decoded; the error as
// ExtractMember gives it, empty when they came whole to their CRC (a directory gives none).
std::string DecodeMember(ByteSource& input, const MemberInfo& member, const PushBytes& push);

// The level-0 header of a new member: the fields, the name and the CRC, its size and checksum.
std::vector<uint8_t> Level0Header(const NewMember& member, const char* method, uint32_t packed, uint32_t original,
                                  uint16_t crc);

// "the file: the reason" for a failed system call on `path` (errno).
std::string SystemError(const std::filesystem::path& path, const char* what);

}  // namespace pl::lzh
