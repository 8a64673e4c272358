/*
 * Returns nothing for every DOS program, reading neither its path nor its parameters.
 */
#include "plcmd/self_extract.h"

namespace pl::plcmd {

std::optional<SelfExtraction> FindSelfExtraction(const std::string& /*hostPath*/,
                                                 std::string_view /*params*/) {
  return std::nullopt;
}

}  // namespace pl::plcmd
