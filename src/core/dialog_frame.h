// The framed window of a dialog: the program's frame, with the dialog colours of the colour table
// (text 25, frame 26, title 27).
#pragma once

#include <string>

#include "core/colours.h"
#include "core/session.h"

namespace pl {

inline FrameLayout DialogFrame(const Session& s, Rect frame, std::string header) {
  return FrameLayout{frame,
                   kMixedFrame,
                   s.Colour(colour::kDialogText),
                   s.Colour(colour::kDialogFrame),
                   s.Colour(colour::kDialogTitle),
                   std::move(header)};
}

}  // namespace pl
