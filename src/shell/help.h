// Help over the help file pl.hlp: opened once when the command loop starts, shown in the help
// window, and asked for by F1 (or Alt-H) wherever the program waits for a key. Which topic belongs
// to which menu, list or field is ContextTopic's table.
#pragma once

#include <string>

#include "core/session.h"
#include "platform/ui/help_viewer.h"

namespace pl {

inline constexpr int kMainScreenTopic = 63;
// Any menu item the table gives no topic of its own.
inline constexpr int kGeneralTopic = 1;
inline constexpr const char* kHelpFileName = "PL.HLP";
inline constexpr const char* kHelpIndexHeader = " Pelicrate Help Topics ";

inline constexpr HelpColourSet kHelpColours{0x1F, 0x1E, 0x1F, 0x1E, 0x4F, 0x4F, 0x1B, 0x00};
inline constexpr HelpColourSet kMonoHelpColours{0x07, 0x0F, 0x07, 0x0F, 0x70, 0x70, 0x07, 0x00};

// Once, when the command loop starts: reads pl.hlp from the current directory, else from the
// program's own directory. Without it, help is not offered: F1 is no key of the menus and fields.
void OpenHelp(Session& s);

// Shows topic `topic` in the help window until the user leaves it; false (nothing shown) when the
// file has no such topic or there is no help file.
bool ShowTopic(Session& s, int topic);
// ShowTopic, falling back to the main-screen topic 63 when the topic is missing; false when
// nothing could be shown.
bool ShowHelpTopic(Session& s, int topic);

// The topic of a help request: the menu or list on screen and its highlighted item, or a line
// edit's own topic.
int ContextTopic(const HelpContext& context, const HelpRequest& request);
// The widgets' help routine: the topic of the request, shown with the fallback to topic 63.
void ContextHelp(Session& s, const HelpRequest& request);

}  // namespace pl
