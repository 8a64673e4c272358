// The external archiver families by code, as the settings store them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pl {

enum ArchiveSystem : uint8_t {
  kPkpak = 0,   // PKPAK/PKUNPAK
  kPkzip = 1,   // PKZIP/PKUNZIP
  kPak = 2,     // PAK
  kArca = 3,    // ARCA/ARCE
  kArc = 4,     // ARC
  kLharc = 5,   // LHARC
  kSfxCom = 6,  // a self-extracting .COM, for one operation only
  kSfxExe = 7,  // a self-extracting .EXE, for one operation only
  kNoSystem = 8,
};

// The status name of a system 0..5 ("PKPAK/PKUNPAK", ..., "LHARC").
std::string_view SystemStatusName(uint8_t system);
// ".ZIP" for 1, ".PAK" for 2, ".LZH" for 5, ".ARC" for every other code.
std::string_view ArchiveExtension(uint8_t system);
// The decompress program whose presence on the PATH stands for a system 0..5 ("PKUNZIP.EXE" for 1,
// "ARCE.COM" for 3, ...); empty for any other code.
std::string_view PresenceProgram(uint8_t system);

// The programs we know by name, in the order the path information lists them; the configurable
// lister, editor and scanner follow them there.
inline constexpr std::array<std::string_view, 11> kKnownPrograms = {
    "PL44.EXE",  "ARC.EXE",     "ARCA.COM",  "ARCE.COM",    "LHARC.EXE",   "PAK.EXE",
    "PKPAK.EXE", "PKUNPAK.EXE", "PKZIP.EXE", "PKUNZIP.EXE", "PKZIPFIX.EXE"};

}  // namespace pl
