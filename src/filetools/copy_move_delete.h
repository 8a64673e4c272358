// Copy, move and delete of the tagged LEFT files.
#pragma once

#include <cstdint>
#include <string>

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// Alt-C, Alt-M, Del: the tagged LEFT files copied or moved to the destination, or deleted, in a
// dialog that shows their names, asks once, and marks each file as it is done. A file that went
// since the list was read is skipped and named; the LEFT window is then to be read again.
enum class FileOperation { Copy, Move, Delete };
OpResult CopyMoveDelete(Session& s, const std::string& sourcePath, const std::string& destPath, int count,
                        FileOperation operation);
// The same with the largest free block of the heap given, from which the copy buffer is taken; the
// form above takes the figure the program shows wherever free memory appears.
OpResult CopyMoveDelete(Session& s, const std::string& sourcePath, const std::string& destPath, int count,
                        FileOperation operation, int64_t largestFreeBlock);

// The LEFT and RIGHT windows show one host directory (one device and inode), whatever their DOS
// paths say: C: may be the home directory and Z:\HOME\ANN the same place, or a link may join them.
bool SameDirectoryOnHost(Session& s);

// The screen row of the dialog's bottom frame line for `tagged` files: 7 for none, tagged + 9 below
// 16, else 25, and never below the screen's last line.
int CopyDialogBottom(int tagged, int screenRows);
// The copy buffer taken from a largest free block: the first of 51200, 32768, 12288, 8192 and 4096
// bytes that is smaller than it; 0 when none is.
int CopyBufferSize(int64_t largestFreeBlock);

}  // namespace pl
