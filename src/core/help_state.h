// Which help topic belongs to what is on the screen: the menu on screen (named by the code that
// built it, since two option menus share a header) and the command menu's state code. The help
// file itself, once opened, is kept here for the run.
#pragma once

#include <memory>

#include "platform/ui/help_file.h"

namespace pl {

// The menus whose F1 has topics of their own.
enum class HelpMenu {
  None,
  Colours,          // the four colour editors
  PkunpakOptions,   // " PKUNPAK Options "
  LharcExtract,     // " LHARC Options " of the extraction
  ArceOptions,      // " ARCE Options "
  UnpakOptions,     // " UNPAK Options " (PAK's extraction)
  ArcExtract,       // " ARC Options " of the extraction
  PkunzipOptions,   // " PKUNZIP Options "
  ExtractionOrder,  // " File Extraction Order "
  TechView,         // " PKUNZIP Tech View "
  PkpakOptions,     // " PKPAK Options "
  ArcaOptions,      // " ARCA Options "
  ArcCompress,      // " ARC Options " of the compression
  PakOptions,       // " PAK Options "
  LharcCompress,    // " LHARC Options " of the compression
  PkzipOptions,     // " PKZIP Options "
  OtherOptions,     // " OTHER Options "
};

// The command menu's state codes.
namespace help_state {
inline constexpr int kNone = 0;
inline constexpr int kCommandMenu = 1;
inline constexpr int kDefaultSystemMenu = 8;
inline constexpr int kConvertToMenu = 9;
}  // namespace help_state

struct HelpContext {
  HelpMenu menu = HelpMenu::None;
  int menuState = help_state::kNone;
};

struct HelpState {
  HelpContext context;
  // The help file, when it could be read; without it help is not offered.
  std::shared_ptr<const HelpFile> file;
};

// Sets the help context for as long as a menu runs and puts the one before back afterwards, on
// every way out (a menu inside a menu gives its caller's context back).
class HelpContextScope {
 public:
  HelpContextScope(HelpContext& context, HelpMenu menu) : context_(context), saved_(context) {
    context_.menu = menu;
  }
  HelpContextScope(HelpContext& context, int menuState) : context_(context), saved_(context) {
    context_.menuState = menuState;
  }
  ~HelpContextScope() { context_ = saved_; }
  HelpContextScope(const HelpContextScope&) = delete;
  HelpContextScope& operator=(const HelpContextScope&) = delete;

 private:
  HelpContext& context_;
  HelpContext saved_;
};

}  // namespace pl
