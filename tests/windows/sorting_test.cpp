#include "windows/sorting.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

FileEntry Entry(const char* name, uint32_t size = 0, uint16_t date = 0, uint16_t time = 0) {
  FileEntry e;
  SetEntryName(e, name);
  e.size = size;
  e.date = date;
  e.time = time;
  return e;
}

std::string Names(const std::vector<FileEntry>& list) {
  std::string out;
  for (const auto& e : list) out += (out.empty() ? "" : " ") + EntryName(e);
  return out;
}

TEST(SortList, EveryTypeAscendingAndDescending) {
  // Equal keys in every order, so that the procedures' handling of them shows.
  const std::vector<FileEntry> input = {
      Entry("B.TXT", 300, 10), Entry("A.PAS", 100, 20),     Entry("C", 100, 10),     Entry("A.TXT", 300, 20),
      Entry("AB.PAS", 200, 5), Entry("D.BAT", 0x10032, 10), Entry("E.BAT", 100, 10),
  };
  struct Case {
    uint8_t type;
    bool ascending;
    const char* order;
  } cases[] = {
      {kSortByName, true, "A.PAS A.TXT AB.PAS B.TXT C. D.BAT E.BAT"},
      {kSortByName, false, "E.BAT D.BAT C. B.TXT AB.PAS A.TXT A.PAS"},
      {kSortNested, true, "C. D.BAT E.BAT A.PAS AB.PAS A.TXT B.TXT"},
      {kSortNested, false, "B.TXT A.TXT AB.PAS A.PAS E.BAT D.BAT C."},
      {kSortExtension, true, "C. E.BAT D.BAT A.PAS AB.PAS B.TXT A.TXT"},
      {kSortExtension, false, "B.TXT A.TXT A.PAS AB.PAS D.BAT E.BAT C."},
      {kSortSize, true, "A.PAS C. E.BAT AB.PAS B.TXT A.TXT D.BAT"},
      {kSortSize, false, "D.BAT A.TXT B.TXT AB.PAS C. A.PAS E.BAT"},
      // Date, then the low 16 bits of the size: D.BAT (10032h) counts as 32h.
      {kSortDate, true, "AB.PAS D.BAT C. E.BAT B.TXT A.PAS A.TXT"},
      {kSortDate, false, "A.TXT A.PAS B.TXT C. E.BAT D.BAT AB.PAS"},
      {kSortUnsorted, true, "B.TXT A.PAS C. A.TXT AB.PAS D.BAT E.BAT"},
  };
  for (const auto& c : cases) {
    auto list = input;
    SortList(list, c.type, c.ascending);
    EXPECT_EQ(Names(list), c.order) << "type " << int(c.type) << (c.ascending ? " up" : " down");
  }
}

TEST(SortList, NestedComparesSignedBytesSoHighCharactersComeFirst) {
  std::vector<FileEntry> list = {Entry("Z.TXT"), Entry("\x81.TXT"), Entry("A.TXT"), Entry("B.\x82X")};
  SortList(list, kSortNested, true);
  EXPECT_EQ(Names(list), "B.\x82X \x81.TXT A.TXT Z.TXT");
  SortList(list, kSortByName, true);
  EXPECT_EQ(Names(list), "A.TXT B.\x82X Z.TXT \x81.TXT");
}

TEST(SortList, DateIgnoresTheTimeOfDay) {
  std::vector<FileEntry> list = {Entry("LATE", 2, 100, 0xB000), Entry("EARLY", 1, 100, 0x0800)};
  SortList(list, kSortDate, true);
  EXPECT_EQ(Names(list), "EARLY. LATE.");
}

TEST(SortList, TagMarksMoveWithTheirEntries) {
  std::vector<FileEntry> list = {Entry("B"), Entry("A")};
  list[0].tagMark = kTagMark;
  SortList(list, kSortByName, true);
  EXPECT_EQ(list[1].tagMark, kTagMark);
  EXPECT_EQ(EntryName(list[1]), "B.");
}

}  // namespace
}  // namespace pl
