// The settings dialogs, menus and colour editors the main screen calls.
#pragma once

#include <string>

#include "core/session.h"

namespace pl {

// F3: offers `letter` and changes it in place; true when a new drive was confirmed.
bool ChangeDriveDialog(Session& s, char& letter);
// Ctrl-M: the current window's masks; `mask` is its mask variable, changed in place. True when the
// masks changed.
bool MasksDialog(Session& s, std::string& mask);
// Kind 3: "No files found that are newer."
void InformationBox(Session& s, int kind);
// F2: the " Default ARChive System " menu.
void ChooseDefaultSystem(Session& s);
// Alt-F9: the " Convert TO " menu.
void ChooseConversionTarget(Session& s);
// Alt-F1 (the current file window), Alt-F2, Alt-F3, Alt-F4.
void EditWindowColours(Session& s);
void EditArchiveColours(Session& s);
void EditMenuColours(Session& s);
void EditDialogColours(Session& s);

}  // namespace pl
