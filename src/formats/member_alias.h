// The names the members of one archive answer to. The archive window, the printed listing, the file
// finder and every stand-in build this one table from the stored names, so that a name on a command
// line leads back to exactly the member the user saw.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

// The file part of a stored member name: what follows its last "/" or "\" (the separators of a
// folder entry's end left out first: "docs/" is "docs").
std::string_view MemberFilePart(std::string_view storedName);

// The name each member answers to, in the order given (the archive's stored order). A file part that
// is a DOS 8.3 name shows in capitals (readme.txt as README.TXT); when several members share it,
// the first keeps it. Every other member (a long name, blanks, characters outside DOS names, UTF-8,
// a file part beginning with "@", a later duplicate) gets an alias of the DOS kind, numbered in
// stored order and unique within the archive: QUARTE~1.ODT, X~1.TXT, _LIST~1.
std::vector<std::string> MemberAliasTable(const std::vector<std::string>& storedNames);

// The member a name from a command line picks: the one whose alias equals it, ignoring case (a
// directory before the name is left out). Nothing when no member answers to it.
std::optional<size_t> FindMemberByAlias(const std::vector<std::string>& aliases, std::string_view name);

// A stored name as the screen shows it: UTF-8 characters that code page 437 has as themselves, any
// other character (and every control character) as "?"; bytes that are no UTF-8 are taken as
// code page 437, as ZIP names without the UTF-8 flag are.
std::string StoredNameForScreen(std::string_view storedName);

}  // namespace pl
