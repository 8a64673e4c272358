// The entry dialog's state between two dialogs.
#pragma once

#include <string>

namespace pl {

struct EntryDialogState {
  // The last archive name entered (at most 8 characters), offered again by the next archive-name
  // dialog; empty at start-up and never saved.
  std::string lastArchiveName;
};

}  // namespace pl
