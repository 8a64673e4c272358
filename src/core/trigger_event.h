// The activity in progress, named by the run-time error report.
#pragma once

#include <cstdint>
#include <string_view>

namespace pl {

enum TriggerEvent : uint8_t {
  kUndetermined = 0,  // also set as soon as an editor or lister run returns
  kConversion = 1,
  kCompress = 2,
  kDecompress = 3,
  kViewing = 4,
  kListing = 5,
  kDirAccess = 6,  // never set; the name exists in the table only
  kFileAccess = 7,
  kAfterLister = 8,
};

// "UNDETERMINED", "CONVERSION", ... "Hmmmmmm"; other values give "UNDETERMINED".
std::string_view TriggerEventName(uint8_t event);

}  // namespace pl
