// The texts in which a member is shown: the archive window and the printed listing use them.
#pragma once

#include <cstdint>
#include <string>

#include "core/archive_tables.h"

namespace pl {

// MM/DD/YY with blanks among the first eight characters as "0"; the year in two digits, year mod
// 100 (01/05/91, 01/05/00).
std::string FormatMemberDate(uint16_t dosDate);
// HH:MM followed by " a.m." or " p.m." (12-hour, 00:15 a.m., 12:30 p.m., 09:05 p.m.).
std::string FormatMemberTime(uint16_t dosTime);
// Six characters each, " - ST " and the like; LZH members show ten blanks instead.
std::string ZipMethodName(uint16_t method);
std::string ArcMethodName(uint8_t method);

// The row of member i of the loaded archive: number, name, date, time, unpacked size, packed size
// in angle brackets and the method name; sizes in width 7 (ZIP, LZH) or 9 (ARC), always fitting
// them (FormatSize). For example
// "  1  README.TXT    01/05/91  09:05 a.m.    12,345  <  6,789> - IM ".
std::string MemberRow(const ArchiveTables& tables, int i);

}  // namespace pl
