// Host errno values as DOS sees them: a DOS error code and, for device faults, the critical error
// the DOS critical-error interrupt would have raised.
#pragma once

#include <cstdint>

namespace pl {

// Whether a failing call was reading or writing decides between read fault and write fault.
enum class HostAccess { Read, Write };

struct DosFailure {
  int code = 0;       // DOS error code (19 + the critical-error code for a device fault)
  int critical = -1;  // critical-error code, or -1 when none
};

// ENOENT 2, ENOTDIR 3, EACCES/EPERM 5, EEXIST 80, EMFILE 4, EXDEV 17; EROFS write protect (0),
// ENOMEDIUM/ENXIO/ENODEV drive not ready (2), EIO read fault (0Bh) or write fault (0Ah).
DosFailure MapErrno(int err, HostAccess access);
// The result of a failed directory search: 150 + the critical-error code for a device fault,
// otherwise the DOS code, a missing directory being 3.
int SearchErrorCode(const DosFailure& failure);

}  // namespace pl
