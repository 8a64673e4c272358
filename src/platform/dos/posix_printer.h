// The printer on Linux, from PL44_PRINTER: a file to append to, or "|command args" to pipe to (the
// command split at blanks and started with posix_spawn, never through a shell; found along PATH when
// it names no directory; its output goes to /dev/null so that it cannot disturb the screen). Unset
// or empty: the printer is not ready. A command stays open across Print calls; a printout ends, and
// the command is waited for, at a form feed that ends the bytes printed, and when the printer goes.
#pragma once

#include <memory>
#include <string_view>

#include "platform/dos/printer.h"

namespace pl {

// Reads PL44_PRINTER.
std::unique_ptr<Printer> MakePosixPrinter();
// The printer for a setting in the form PL44_PRINTER takes ("" for none).
std::unique_ptr<Printer> MakePosixPrinterFor(std::string_view setting);

}  // namespace pl
