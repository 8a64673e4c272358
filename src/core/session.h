// The state of one run of the program: the devices, the settings block and everything the
// operations share. Operations are free functions that take a Session&.
#pragma once

#include "catalogue/archive_tables.h"
#include "core/config_record.h"
#include "platform/platform.h"

namespace pl {

struct Session {
  explicit Session(Platform& p) : platform(p) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Platform& platform;
  ConfigRecord config;
  // The loaded archive (member, name and tag tables, totals), allocated at start-up.
  ArchiveTables archive;
};

}  // namespace pl
