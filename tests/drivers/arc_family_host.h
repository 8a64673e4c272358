// What the tests of the ARC, ARCA/ARCE and PKPAK/PKUNPAK builders share beside the builder host: a
// stored password, a builder run until its keys are used up, and the archive window opened on the
// members of an ARC archive.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "config/settings_file.h"
#include "core/archive_system.h"
#include "drivers/builder_host.h"
#include "platform/term/keyboard.h"

namespace pl::test {

inline void StoreArcPassword(Session& s, const std::string& plain) {
  s.config.Set(cfg::kUsePassword, true);
  s.config.Set(cfg::kPassword, ScrambleText(ScrambleKey(s), plain));
}

// Runs a builder; true when it ended, false when it waited for a key that was not queued (the
// screen then shows where it waits).
template <class Fn>
bool EndsWithKeys(Fn fn) {
  try {
    fn();
  } catch (const KeysExhausted&) {
    return false;
  }
  return true;
}

// The archive window open on an ARC archive of the LEFT directory whose members (all tagged) are
// `names`, as the window leaves the session when the user leaves it with members tagged.
inline void ShowArcMembers(Session& s, const std::string& path, std::initializer_list<std::string_view> names) {
  s.archive.BeginLoad(ArcKind, true);
  for (auto n : names) {
    std::array<uint8_t, ArchiveTables::kArcRecordSize> header{};
    header[0] = 0x1A;
    header[1] = 2;  // stored
    std::memcpy(header.data() + ArchiveTables::kArcNameOffset, n.data(), std::min<size_t>(n.size(), 12));
    s.archive.AppendArc(header);
  }
  for (int i = 0; i < s.archive.Count(); ++i) s.archive.Tags()[static_cast<size_t>(i)] = 1;
  s.archiveWindow.archivePath = path;
  s.archiveWindow.kind = ArcKind;
  s.archiveWindow.memberCount = s.archive.Count();
  s.archiveWindow.memberExtractionCount = s.archive.Count();
}

}  // namespace pl::test
