/*
 * Checks the text given for each error code, including the fallback for codes without a row. Codes
 * below 0x0100 are matched as whole numbers, larger ones by their high byte alone.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(ShowMessage, EveryCodeOfBothTables) {
  struct Case {
    // The high byte selects the row from 0x0100 up, so 0x0200 and 0x02FF give the same text. 152
    // is 0x98, yet it must not find the row of 0x9800, because there the 0x98 is the high byte.
    uint16_t code;
    const char* text;
  } cases[] = {
      {77, "Archive system not in DOS path!"},
      {88, "Error in accessing PLDIR.LOG"},
      {101, "Disk full!  Terminating copy!"},
      {102, "Invalid drive designator."},
      {134, "Improper date entered"},
      {199, "Insufficient RAM to continue."},
      {200, "No copy/move within same directory."},
      {201, "Cannot remove this directory."},
      {202, "Unable to create directory."},
      {203, "Error in renaming subdirectory."},
      {0x0100, "Invalid drive number."},
      {0x0200, "Drive not ready."},
      {0x02FF, "Drive not ready."},
      {0x0300, "Unkown command."},
      {0x0400, "CRC error."},
      {0x0500, "Bad request structure length."},
      {0x0600, "Seek error."},
      {0x0700, "Disk format unrecognized."},
      {0x0800, "Sector not found."},
      {0x0900, "Printer error."},
      {0x0A00, "Write error."},
      {0x0B00, "Read error."},
      {0x0C00, "General failure."},
      {0x0D00, "Disk is write protected."},
      {0x1D00, "Incompatible UnArchive system."},
      {0x9800, "Unable to locate PL44 program file."},
      {0x99FF, "Cannot create temporary response file."},
      {150, "Undetermined error."},  // a search's critical code falls into no row
      {152, "Undetermined error."},
      {0, "Undetermined error."},
      {0x0E00, "Undetermined error."},
      {0xFFFF, "Undetermined error."},
  };
  // A failure prints the code in hex, so 0x02FF appears as 2ff, but 101 appears as 65.
  for (const auto& c : cases) EXPECT_EQ(MessageText(c.code), c.text) << std::hex << c.code;
}

}  // namespace
}  // namespace pl
