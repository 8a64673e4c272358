// The listings the real tools print for the archive fixtures (NAME.zipinfo: `zipinfo -l -T`,
// NAME.lhasa: `lhasa v`, member lines only; make_fixtures.sh writes them), and the comparison of
// a loaded archive with them.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "archive_builders.h"
#include "core/archive_tables.h"
#include "formats/member_alias.h"

namespace pl::test {

struct ListedMember {
  std::string path;  // as the tool prints it
  int64_t unpacked = 0;
  int64_t packed = 0;
  std::string method;
  uint16_t date = 0;
  std::optional<uint16_t> time;  // lhasa prints no time for dates over half a year old
};

inline std::vector<std::string> ListingLines(std::string_view fixture, std::string_view tool) {
  std::ifstream f(FixturePath(std::string(fixture) + "." + std::string(tool)));
  if (!f) throw std::runtime_error("missing listing of " + std::string(fixture));
  std::vector<std::string> lines;
  for (std::string line; std::getline(f, line);) lines.push_back(line);
  return lines;
}

// The text after the first `fields` blank-separated fields of a line.
inline std::string AfterFields(const std::string& line, int fields) {
  size_t p = 0;
  for (int k = 0; k < fields; ++k) {
    p = line.find_first_not_of(' ', p);
    p = line.find(' ', p);
  }
  return line.substr(line.find_first_not_of(' ', p));
}

// zipinfo -l -T: permissions, version, system, size, type, packed size, method,
// yyyymmdd.hhmmss, name.
inline std::vector<ListedMember> ZipinfoListing(std::string_view fixture) {
  std::vector<ListedMember> out;
  for (const std::string& line : ListingLines(fixture, "zipinfo")) {
    std::istringstream in(line);
    std::string perms, version, system, type, stamp;
    ListedMember m;
    in >> perms >> version >> system >> m.unpacked >> type >> m.packed >> m.method >> stamp;
    m.path = AfterFields(line, 8);
    int ymd = std::atoi(stamp.substr(0, 8).c_str()), hms = std::atoi(stamp.substr(9, 6).c_str());
    m.date = DosDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
    m.time = DosTime(hms / 10000, hms / 100 % 100, hms % 100);
    out.push_back(m);
  }
  return out;
}

// lhasa v: system, packed size, size, ratio, method, CRC, month, day, year, name.
inline std::vector<ListedMember> LhasaListing(std::string_view fixture) {
  static const std::string kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  std::vector<ListedMember> out;
  for (const std::string& line : ListingLines(fixture, "lhasa")) {
    std::istringstream in(line);
    std::string system, ratio, crc, month, year;
    int day = 0;
    ListedMember m;
    in >> system >> m.packed >> m.unpacked >> ratio >> m.method >> crc >> month >> day >> year;
    if (year.find(':') != std::string::npos) throw std::runtime_error("a fixture dated within half a year");
    m.path = AfterFields(line, 9);
    m.date = DosDate(std::atoi(year.c_str()), static_cast<int>(kMonths.find(month) / 3) + 1, day);
    out.push_back(m);
  }
  return out;
}

inline std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A stored path with "/" for every separator (lhasa prints "\\" as "/").
inline std::string Slashed(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// The ZIP method code of a zipinfo method text.
inline uint16_t ZipMethodCode(const std::string& text) {
  if (text == "stor") return 0;
  if (text.rfind("def", 0) == 0) return 8;
  throw std::runtime_error("method " + text + " not in the table");
}

// The loaded archive holds the listed members, in their order, with totals over them: each under
// its whole stored path, answering to its entry of the member alias table of those paths.
// `caseBlind`: lhasa prints DOS names in lower case.
inline void ExpectListed(const ArchiveTables& t, const std::vector<ListedMember>& listed, bool caseBlind = false) {
  ASSERT_EQ(t.Count(), static_cast<int>(listed.size()));
  std::vector<std::string> paths;
  for (const ListedMember& m : listed) paths.push_back(m.path);
  const std::vector<std::string> aliases = MemberAliasTable(paths);
  int64_t packed = 0, unpacked = 0;
  for (int i = 1; i <= t.Count(); ++i) {
    const ListedMember& m = listed[static_cast<size_t>(i - 1)];
    SCOPED_TRACE(m.path);
    ArchiveEntry e = t.Entry(i);
    EXPECT_EQ(e.name, aliases[static_cast<size_t>(i - 1)]);
    const std::string stored = Slashed(e.storedName);
    EXPECT_EQ(caseBlind ? Upper(stored) : stored, caseBlind ? Upper(m.path) : m.path);
    EXPECT_EQ(e.unpacked, m.unpacked);
    EXPECT_EQ(e.packed, m.packed);
    if (t.Kind() == ZipKind) {
      EXPECT_EQ(e.method, ZipMethodCode(m.method));
    }
    EXPECT_EQ(e.date, m.date);
    if (m.time) {
      EXPECT_EQ(e.time, *m.time);
    }
    packed += m.packed;
    unpacked += m.unpacked;
  }
  EXPECT_EQ(t.PackedTotal(), packed);
  EXPECT_EQ(t.UnpackedTotal(), unpacked);
}

// Runs with the C library's local time zone set to `tz`, and puts the old one back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace pl::test
