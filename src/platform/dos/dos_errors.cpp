/*
 * Translates a host errno into a DOS error in two steps. MapErrno sorts the errno into an ordinary
 * DOS error or a device fault, and SearchErrorCode turns that result into the number a failed
 * directory search reports.
 */
#include "platform/dos/dos_errors.h"

#include <cerrno>

#include "platform/dos/dos.h"

namespace pl {
namespace {

DosFailure Critical(uint8_t code) {
  // The critical code is kept beside the sum: drive not ready (2) gives code 21 and critical 2.
  return {doserr::kCriticalFirst + code, code};
}

}  // namespace

DosFailure MapErrno(int err, HostAccess access) {
  switch (err) {
    case 0:
      return {doserr::kOk, -1};
    case ENOENT:
      return {doserr::kFileNotFound, -1};
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return {doserr::kPathNotFound, -1};
    case EMFILE:
    case ENFILE:
      return {doserr::kTooManyOpenFiles, -1};
    case EBADF:
      return {doserr::kInvalidHandle, -1};
    case EXDEV:
      return {doserr::kNotSameDevice, -1};
    case EEXIST:
      return {doserr::kFileExists, -1};
    case EROFS:
      return Critical(criterr::kWriteProtect);
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
      return Critical(criterr::kDriveNotReady);
    case EIO:
      return Critical(access == HostAccess::Write ? criterr::kWriteFault : criterr::kReadFault);
    default:
      // EACCES, EPERM, EISDIR, EBUSY, ENOTEMPTY, ENOSPC outside a write, ENOTSUP, ...
      return {doserr::kAccessDenied, -1};
  }
}

int SearchErrorCode(const DosFailure& failure) {
  // Write protect is critical code 0, so the test has to be >= 0; -1 stands for none.
  if (failure.critical >= 0) return doserr::kCriticalBase + failure.critical;
  if (failure.code == doserr::kFileNotFound) return doserr::kPathNotFound;
  return failure.code;
}

}  // namespace pl
