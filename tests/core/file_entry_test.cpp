#include "core/file_entry.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(EntryName, NamesWithAndWithoutExtension) {
  struct Case {
    const char* stored;
    const char* entryName;
    bool archive;
  } cases[] = {
      {"README", "README.", false},  // no extension: the name ends in a dot
      {"A.TXT", "A.TXT", false},    {"LONGNAME.ZIP", "LONGNAME.ZIP", true},
      {"X.SDN", "X.SDN", true},     {"X.LZH", "X.LZH", true},
      {"X.ZI", "X.ZI", false},      {"ARC", "ARC.", false},
  };
  for (const auto& c : cases) {
    FileEntry e;
    SetEntryName(e, c.stored);
    EXPECT_EQ(EntryName(e), c.entryName) << c.stored;
    EXPECT_EQ(IsArchiveExtension(e), c.archive) << c.stored;
  }
}

TEST(EntryName, NameFieldsHoldAtMostEightAndThree) {
  FileEntry e;
  SetEntryName(e, "ABCDEFGHIJ.LONG");
  EXPECT_EQ(std::string(e.name.data(), 8), "ABCDEFGH");
  EXPECT_EQ(e.Extension(), "LON");
  SetEntryName(e, "..");
  EXPECT_EQ(EntryName(e), "..");  // a dot in the name characters: the name alone
}

}  // namespace
}  // namespace pl
