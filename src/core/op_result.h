// What an operation tells the command loop once it has returned: which file windows to read again
// and whether the archive window it ran from is to be left. An operation returns it instead of
// setting flags in Session; the loop (or the archive window) acts on it.
#pragma once

namespace pl {

struct OpResult {
  // Files were written into the RIGHT directory (an archive made, archives or members extracted):
  // the RIGHT window is read again, and the LEFT one too when both show the same directory.
  bool rereadRight = false;
  // Files of the LEFT directory changed or went (a move into an archive, an extraction into the
  // LEFT directory): the LEFT window is read again.
  bool rereadLeft = false;
  // The operation ran from the archive window, which is to be closed now.
  bool leaveArchiveWindow = false;

  // What either of two operations run one after the other asked for.
  OpResult& operator|=(const OpResult& o) {
    rereadRight |= o.rereadRight;
    rereadLeft |= o.rereadLeft;
    leaveArchiveWindow |= o.leaveArchiveWindow;
    return *this;
  }
  bool operator==(const OpResult&) const = default;
};

}  // namespace pl
