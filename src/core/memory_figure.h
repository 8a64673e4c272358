// The free memory the program reports wherever it shows one (the DOS shell's line, the memory
// summary). A Linux process has no DOS memory arena, so it is one fixed figure a DOS machine of
// 640 KiB would show with the program loaded.
#pragma once

#include <cstdint>

namespace pl {

// The largest free block of the heap, in bytes.
inline constexpr int64_t kLargestFreeBlock = 409'600;

}  // namespace pl
