// The numbered message box, the two sounds, the key wait, and the critical-error result.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/session.h"

namespace pl {

// Message codes raised by name.
namespace msg {
inline constexpr uint16_t kArchiverNotInPath = 77;
inline constexpr uint16_t kTreeLogError = 88;
inline constexpr uint16_t kDiskFull = 101;
inline constexpr uint16_t kInvalidDrive = 102;
inline constexpr uint16_t kImproperDate = 134;
inline constexpr uint16_t kInsufficientRam = 199;
inline constexpr uint16_t kSameDirectory = 200;
inline constexpr uint16_t kCannotRemoveDir = 201;
inline constexpr uint16_t kCannotCreateDir = 202;
inline constexpr uint16_t kRenameDirError = 203;
inline constexpr uint16_t kDriveNotReady = 0x0200;
inline constexpr uint16_t kWriteProtected = 0x0D00;
inline constexpr uint16_t kIncompatibleUnarchive = 0x1D00;
inline constexpr uint16_t kProgramFileNotFound = 0x9800;
inline constexpr uint16_t kCannotCreateResponse = 0x9900;
}  // namespace msg

// The text the box shows for a code: the whole-word table first, then the high byte, else
// "Undetermined error.".
std::string_view MessageText(uint16_t code);

// The " Critical Error " box with the text for the code: Alarm (always), one key, box removed.
void ShowMessage(Session& s, uint16_t code);
// The same box with a text of our own (for failures the numbered table has no row for).
void ShowMessageText(Session& s, std::string_view text);

void Beep(Session& s);   // 800 Hz 50 ms, 1200 Hz 50 ms
void Alarm(Session& s);  // 400 Hz 300 ms, 800 Hz 300 ms
// Alarm first when asked, then one key (consumed).
void WaitKey(Session& s, bool alarm);

// The critical-error result of the last file operation: the I/O result in the low byte; the code
// of a critical error since the last query in the high byte (write protect as 13). Clears the record.
uint16_t CriticalErrorResult(Session& s, uint8_t ioResult = 0);

// Makes the drive (0 = A) current, reads the current drive back and makes the previous one current
// again; true when the drive read back is the one asked for.
bool DriveExists(Session& s, int drive);

}  // namespace pl
