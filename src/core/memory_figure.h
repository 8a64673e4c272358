// The memory the program reports wherever it shows one (the DOS shell's line, the memory summary).
// A Linux process has no DOS memory arena, so this is one fixed model of a DOS machine of 640 KiB
// with the program loaded, kept consistent in one place.
#pragma once

#include <cstdint>

namespace pl {

// The largest free block of the heap, in bytes.
inline constexpr int64_t kLargestFreeBlock = 409'600;

// In KiB: the conventional memory, what DOS and its drivers take below the program, and the
// program's own block (its code, data and heap) up to the top of memory.
inline constexpr int kTotalRamK = 640;
inline constexpr int kSystemRamInUseK = 56;
inline constexpr int kProgramOccupiesK = kTotalRamK - kSystemRamInUseK;
static_assert(kLargestFreeBlock / 1024 < kProgramOccupiesK, "the free heap lies inside the program's block");

}  // namespace pl
