// The dispatch table: every name the stand-in is installed under, and the family that answers it.
// tools/standins/CMakeLists.txt makes one link per name in bin/.
#include "standins/shared/standin.h"

namespace pl::standin {
namespace {

constexpr Standin kStandins[] = {
    {"PKZIP", RunPkzipFamily},
    {"PKUNZIP", RunPkzipFamily},
    {"ZIP2EXE", RunPkzipFamily},
    {"PKZIPFIX", RunPkzipFamily},
    {"ARC", RunArc},
    {"ARCA", RunArcaFamily},
    {"ARCE", RunArcaFamily},
    {"PKPAK", RunPkpakFamily},
    {"PKUNPAK", RunPkpakFamily},
    {"PAK", RunPak},
    {"LHARC", RunLharc},
    {"LIST", RunLister},
    {"QEDIT", RunLister},
    {"SCAN", RunScanner},
};

}  // namespace

std::span<const Standin> Standins() {
  return kStandins;
}

const Standin* FindStandin(std::string_view name) {
  for (const auto& s : kStandins)
    if (SameText(s.name, name)) return &s;
  return nullptr;
}

}  // namespace pl::standin
