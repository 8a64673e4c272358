/*
 * Maps an activity code to its report text through a table whose order must match the TriggerEvent
 * values.
 */
#include "core/trigger_event.h"

namespace pl {

std::string_view TriggerEventName(uint8_t event) {
  static constexpr std::string_view kNames[] = {
      "UNDETERMINED", "CONVERSION", "COMPRESS",    "DECOMPRESS", "VIEWING",
      "LISTING",      "DIR ACCESS", "FILE ACCESS", "Hmmmmmm",
  };
  return event < std::size(kNames) ? kNames[event] : kNames[0];
}

}  // namespace pl
