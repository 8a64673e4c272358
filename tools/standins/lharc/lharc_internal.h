// The LHARC stand-in's parts: the command line as read, the archive it names, and the operations.
// family_lharc.cpp reads the line and calls one operation; lharc_write.cpp writes archives with our
// LZH writer (a f u m d), lharc_read.cpp reads them through lhasa (x t p).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lzh/lzh_writer.h"
#include "standins/shared/standin.h"

namespace pl::standin::lharc {

// "LHARC x /m /c /n C:\LEFT\X.LZH A.TXT B.TXT": the command letter, the switch letters, the archive
// word and the words after it.
struct Line {
  char command = 0;      // lower case: a f u m x t p d s
  std::string switches;  // lower-case letters, each once, in the order given
  std::string archive;   // the archive word as given
  std::vector<std::string> names;
  bool Has(char s) const { return switches.find(s) != std::string::npos; }
};

// Texts more than one operation says.
inline constexpr std::string_view kNoArchiveFile = " does not exist";
inline constexpr std::string_view kNotAMember = ": no such member";

// The archive a line names: its DOS and host paths, and where the LZH archive proper begins in the
// file (after the program of a self-extracting .EXE or .COM).
struct Archive {
  std::string dosPath;   // as the user reads it, with ".LZH" added when it had no extension
  std::string hostPath;  // where it is (or will be) on the host
  bool exists = false;
  int64_t start = 0;
};

// The archive `line` names, with ".LZH" added to a name without extension. Nothing, with the
// line said, when the name cannot be a file here.
std::optional<Archive> LocateArchive(Call& call, const Line& line);
// Holds the archive against every other writer until this run ends, before it is read; whether it
// exists is looked at again once it is held. False, said in one line, when another program keeps it.
bool HoldForChange(Call& call, Archive& archive);
// The members of an existing archive, read from its start; the members before any damage, with
// the error. An .EXE or .COM in which no LZH archive is found gives an error and no members.
lzh::Listing ListMembers(const Archive& archive);
// The stored names of a listing, in order.
std::vector<std::string> NamesOf(const lzh::Listing& listing);

// The operations; each returns the exit status and has said what it did.
int Compress(Call& call, const Line& line);  // a f u m
int Delete(Call& call, const Line& line);    // d
int Extract(Call& call, const Line& line);   // x
int Test(Call& call, const Line& line);      // t
int Print(Call& call, const Line& line);     // p

// Sets the archive's modification time to the date of its newest member (/t); false when it could
// not be set.
bool DateLikeNewestMember(const std::string& hostPath, const lzh::Listing& listing);

}  // namespace pl::standin::lharc
