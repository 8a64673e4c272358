/*
 * Maps an archiver code from the settings to its display name, file extension and the program that
 * proves it is installed; codes without an entry get a fallback instead of an error.
 */
#include "core/archive_system.h"

namespace pl {

std::string_view SystemStatusName(uint8_t system) {
  // Indexed by the ArchiveSystem codes 0 to 5, so the order must follow the enum. Larger codes
  // show as "PKZIP".
  static constexpr std::string_view kNames[] = {"PKPAK/PKUNPAK", "PKZIP/PKUNZIP", "PAK",
                                                "ARCA/ARCE",     "ARC",           "LHARC"};
  return system < std::size(kNames) ? kNames[system] : std::string_view("PKZIP");
}

std::string_view ArchiveExtension(uint8_t system) {
  switch (system) {
    case kPkzip:
      return ".ZIP";
    case kPak:
      return ".PAK";
    case kLharc:
      return ".LZH";
    default:
      return ".ARC";
  }
}

std::string_view PresenceProgram(uint8_t system) {
  static constexpr std::string_view kPrograms[] = {"PKUNPAK.EXE", "PKUNZIP.EXE", "PAK.EXE",
                                                   "ARCE.COM",    "ARC.EXE",     "LHARC.EXE"};
  return system < std::size(kPrograms) ? kPrograms[system] : std::string_view();
}

}  // namespace pl
