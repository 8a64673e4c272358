/*
 * Checks the exact order SortList leaves, including where entries with equal keys end up, since
 * the exchange and shell sorts it has to match do not keep ties in their input order. Some tests
 * compare against orders spelled out in place; others run LiteralSort, a plain form of the two
 * sorts, on a copy of the same list and demand the same result. There the time field, which
 * LiteralCompare does not read, holds each entry's place before the sort, and Places reads it back
 * to tell equal entries apart.
 */
#include "windows/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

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
    // A fresh copy for each case: where ties end up depends on where they stood, so sorting the
    // last result again could give another order.
    auto list = input;
    SortList(list, c.type, c.ascending);
    EXPECT_EQ(Names(list), c.order) << "type " << int(c.type) << (c.ascending ? " up" : " down");
  }
}

TEST(SortList, NestedComparesSignedBytesSoHighCharactersComeFirst) {
  std::vector<FileEntry> list = {Entry("Z.TXT"), Entry("\x81.TXT"), Entry("A.TXT"), Entry("B.\x82X")};
  // Signed, 82h is -126 and 81h is -127, both below 'A' at 65. The extension decides first, so
  // B.\x82X leads the .TXT entries, and among those the name puts \x81 first. By name the bytes
  // are unsigned: 81h is 129, above 'Z' at 90.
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
  // B is marked at place 0 and must carry the mark to place 1. A mark that stayed with the place
  // would end up on A.
  list[0].tagMark = kTagMark;
  SortList(list, kSortByName, true);
  EXPECT_EQ(list[1].tagMark, kTagMark);
  EXPECT_EQ(EntryName(list[1]), "B.");
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

// The unnamed namespace is one and the same throughout a source file, so the helpers here need
// other names than Entry and Names above, and later tests can still use Entry.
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
  // In the extension case the shell sort starts with gap 3 and exchanges B.\xE9X at place 0 with
  // Z.TXT at place 3. That carries Z.TXT ahead of \x9A.TXT, and as their extensions are equal
  // nothing turns them round again.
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
  // A (5) changes places with B (1) and then, from place 1, with E (2), which sends it to place 4,
  // behind C and D. The entries left are equal and stay.
  auto up = input;
  SortList(up, kSortSize, true);
  EXPECT_EQ(Order(up), "B. E. C. D. A. F.");
  // Down is not up read backwards: A meets nothing larger and stays first, and C, D and F come
  // forward past B and E in their input order.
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

namespace pl {
namespace {

// The two procedures as written, comparing whole entries byte by byte: the order SortList must give.
int LiteralCompare(const FileEntry& a, const FileEntry& b, uint8_t type) {
  // Whether plain char is signed depends on the platform, so the casts state which is meant: 81h
  // counts as -127 or as 129.
  auto bytes = [](const char* x, const char* y, size_t n, bool asSigned) {
    for (size_t i = 0; i < n; ++i) {
      int p = asSigned ? static_cast<signed char>(x[i]) : static_cast<unsigned char>(x[i]);
      int q = asSigned ? static_cast<signed char>(y[i]) : static_cast<unsigned char>(y[i]);
      if (p != q) return p < q ? -1 : 1;
    }
    return 0;
  };
  auto cmp = [](auto x, auto y) { return x == y ? 0 : (x < y ? -1 : 1); };
  switch (type) {
    case kSortByName: {
      int c = bytes(a.name.data(), b.name.data(), 8, false);
      return c ? c : bytes(a.ext.data(), b.ext.data(), 3, false);
    }
    case kSortNested: {
      int c = bytes(a.ext.data(), b.ext.data(), 3, true);
      return c ? c : bytes(a.name.data(), b.name.data(), 8, true);
    }
    case kSortSize:
      return cmp(a.size, b.size);
    case kSortDate:
      return a.date != b.date ? cmp(a.date, b.date) : cmp(static_cast<uint16_t>(a.size), static_cast<uint16_t>(b.size));
    // The extension alone, so entries that share one are ties whatever their names. Types without
    // a case land here too, kSortUnsorted among them, so that one must not be passed to
    // LiteralSort.
    default:
      return bytes(a.ext.data(), b.ext.data(), 3, false);
  }
}

void LiteralSort(std::vector<FileEntry>& e, uint8_t type, bool ascending) {
  // True just for a strictly wrong order in the asked direction. Equal keys must give false, or
  // the shell sort below would exchange them back and forth without end.
  auto ooo = [&](const FileEntry& a, const FileEntry& b) {
    int c = LiteralCompare(a, b, type);
    return ascending ? c > 0 : c < 0;
  };
  const int n = static_cast<int>(e.size());
  if (type == kSortSize || type == kSortDate) {
    for (int i = 0; i <= n - 2; ++i)
      for (int j = i + 1; j <= n - 1; ++j)
        if (ooo(e[i], e[j])) std::swap(e[i], e[j]);
    return;
  }
  // The gap is halved before use: 17 entries are compared 8, 4, 2 and 1 places apart. Each gap
  // repeats its pass until one makes no exchange; with fewer than two entries nothing runs.
  for (int gap = n; gap > 1;) {
    gap /= 2;
    for (bool exchanged = true; exchanged;) {
      exchanged = false;
      for (int i = 0; i <= n - 1 - gap; ++i)
        if (ooo(e[i], e[i + gap])) std::swap(e[i], e[i + gap]), exchanged = true;
    }
  }
}

// The entries by where they stood before the sort (their time field holds it): ties show apart.
std::vector<uint16_t> Places(const std::vector<FileEntry>& list) {
  std::vector<uint16_t> out;
  for (const auto& e : list) out.push_back(e.time);
  return out;
}

TEST(SortList, GivesTheProceduresOwnOrderOnRandomListsWithManyTies) {
  std::mt19937 gen(2027);
  const char* names[] = {"A", "B", "AB", "\x81", "Z", "A\x82"};
  const char* exts[] = {"", "TXT", "PAS", "\x83X", "T"};
  auto randomList = [&](size_t n, int spread) {
    std::vector<FileEntry> list;
    for (size_t i = 0; i < n; ++i) {
      std::string name = std::string(names[gen() % 6]) + "." + exts[gen() % 5];
      // Multiples of 8001h set the size and date orders against each other: twice that is 10002h,
      // the larger size, but only 2 once the date order cuts it to 16 bits. A small spread makes
      // many ties.
      FileEntry e = Entry(name.c_str(), static_cast<uint32_t>(gen() % spread) * 0x8001u,
                          static_cast<uint16_t>(gen() % spread));
      e.time = static_cast<uint16_t>(i);
      list.push_back(e);
    }
    return list;
  };
  std::vector<std::vector<FileEntry>> lists;
  for (size_t n : {2, 3, 5, 17, 64, 257}) {
    for (int spread : {2, 5, 40}) {
      for (int round = 0; round < 4; ++round) lists.push_back(randomList(n, spread));
    }
  }
  lists.push_back(randomList(1200, 1200));
  // Falling sizes: the exchange sort's carried key changes at every place.
  std::vector<FileEntry> falling;
  // The sizes all differ, from 100000 down to 94407, while up to three neighbours share a date and
  // are then ordered by the low 16 bits of the size.
  for (uint16_t i = 0; i < 800; ++i) {
    FileEntry e = Entry("F.DAT", 100000u - i * 7u, static_cast<uint16_t>(2000 - i / 3));
    e.time = i;
    falling.push_back(e);
  }
  lists.push_back(falling);
  for (const auto& input : lists) {
    for (uint8_t type : {kSortByName, kSortNested, kSortSize, kSortDate, kSortExtension}) {
      for (bool ascending : {true, false}) {
        auto expected = input, got = input;
        LiteralSort(expected, type, ascending);
        SortList(got, type, ascending);
        ASSERT_EQ(Places(got), Places(expected)) << "type " << int(type) << (ascending ? " up" : " down")
                                                 << ", " << input.size() << " entries";
      }
    }
  }
}

// Names of one directory differ, and so do their keys by name and by nested order; a second mask
// can list a file twice, and then the two are equal. Either way the order is the procedure's.
TEST(SortList, DistinctNamesAndOneListedTwiceSortAsTheProcedureDoes) {
  std::mt19937 gen(77);
  const std::string chars = "AB9_~\x81\xE9";
  for (size_t n : {2, 3, 40, 600}) {
    for (int twice : {0, 1}) {
      std::set<std::string> names;
      while (names.size() < n) {
        std::string name;
        for (size_t k = 1 + gen() % 8; k > 0; --k) name += chars[gen() % chars.size()];
        if (gen() % 3) {
          name += '.';
          for (size_t k = 1 + gen() % 3; k > 0; --k) name += chars[gen() % chars.size()];
        }
        names.insert(name);
      }
      std::vector<FileEntry> input;
      for (const auto& name : names) input.push_back(Entry(name.c_str(), static_cast<uint32_t>(gen() % 5)));
      std::shuffle(input.begin(), input.end(), gen);
      // The copy is added before the places are numbered, so the two equal entries carry different
      // times and an exchange of the two shows.
      if (twice) input.push_back(input[gen() % input.size()]);
      for (size_t i = 0; i < input.size(); ++i) input[i].time = static_cast<uint16_t>(i);
      for (uint8_t type : {kSortByName, kSortNested, kSortExtension}) {
        for (bool ascending : {true, false}) {
          auto expected = input, got = input;
          LiteralSort(expected, type, ascending);
          SortList(got, type, ascending);
          ASSERT_EQ(Places(got), Places(expected)) << "type " << int(type) << (ascending ? " up" : " down") << ", "
                                                   << input.size() << " entries";
        }
      }
    }
  }
}

}  // namespace
}  // namespace pl
