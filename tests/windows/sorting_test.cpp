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

namespace pl {
namespace {

FileEntry Named(const char* name, uint32_t size = 0) {
  FileEntry e;
  SetEntryName(e, name);
  e.size = size;
  return e;
}

std::string Order(const std::vector<FileEntry>& list) {
  std::string out;
  for (const auto& e : list) out += (out.empty() ? "" : " ") + EntryName(e);
  return out;
}

TEST(SortList, HighBytesUnderNestedSortBeforeLettersBothWaysAndAfterThemByName) {
  // Bytes from 80h on in the extension and in the name, mixed with plain ones and with no extension.
  const std::vector<FileEntry> input = {Named("B.\xE9X"), Named("A"),     Named("\x9A.TXT"),
                                        Named("Z.TXT"),   Named("\x80X"), Named("C.\xE9X")};
  struct Case {
    uint8_t type;
    bool ascending;
    const char* order;
  } cases[] = {
      // Signed bytes: E9h and 9Ah and 80h are negative, below NUL, letters and digits.
      {kSortNested, true, "B.\xE9X C.\xE9X \x80X. A. \x9A.TXT Z.TXT"},
      {kSortNested, false, "Z.TXT \x9A.TXT A. \x80X. C.\xE9X B.\xE9X"},
      {kSortByName, true, "A. B.\xE9X C.\xE9X Z.TXT \x80X. \x9A.TXT"},
      {kSortByName, false, "\x9A.TXT \x80X. Z.TXT C.\xE9X B.\xE9X A."},
      {kSortExtension, true, "A. \x80X. Z.TXT \x9A.TXT B.\xE9X C.\xE9X"},
  };
  for (const auto& c : cases) {
    auto list = input;
    SortList(list, c.type, c.ascending);
    EXPECT_EQ(Order(list), c.order) << "type " << int(c.type) << (c.ascending ? " up" : " down");
  }
}

TEST(SortList, EqualKeysKeepTheOrderEachProcedureLeavesThem) {
  // Four equal sizes among others: the exchange sort's order of equal keys, up and down.
  const std::vector<FileEntry> input = {Named("A", 5), Named("B", 1), Named("C", 5),
                                        Named("D", 5), Named("E", 2), Named("F", 5)};
  auto up = input;
  SortList(up, kSortSize, true);
  EXPECT_EQ(Order(up), "B. E. C. D. A. F.");
  auto down = input;
  SortList(down, kSortSize, false);
  EXPECT_EQ(Order(down), "A. C. D. F. E. B.");
  // The same entries by extension (all equal): the shell sort exchanges nothing.
  auto ext = input;
  SortList(ext, kSortExtension, true);
  EXPECT_EQ(Order(ext), Order(input));
}

}  // namespace
}  // namespace pl
