// The archive name of a compress command (hot archive, separate archives, the name dialog) and the
// date reset that dates an archive like its newest tagged file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/archive_system.h"
#include "drivers/archive_name.h"
#include "drivers/family_common.h"
#include "drivers/builder_host.h"
#include "drivers/program_runner.h"

namespace pl {
namespace {

using test::BuilderHost;

TEST(SettleArchiveName, HotArchiveSeparateArchivesOrTheNameDialog) {
  struct Case {
    uint8_t system;
    bool hot, separate;
    std::string hotPath, keys;
    std::string name, file;
    bool cancelled;
  } cases[] = {
      {kPkzip, true, false, "D:\\OUT\\HOT.ZIP", "", "D:\\OUT\\HOT.ZIP", "D:\\OUT\\HOT.ZIP", false},
      // PAK's line adds ".PAK" itself; the file is the hot archive all the same.
      {kPak, true, false, "D:\\OUT\\HOT.PAK", "", "D:\\OUT\\HOT", "D:\\OUT\\HOT.PAK", false},
      {kArc, false, true, "", "", "", "", false},
      {kArc, false, false, "", "NEW", "D:\\OUT\\NEW", "D:\\OUT\\NEW.ARC", false},
      {kLharc, false, false, "", "NEW", "D:\\OUT\\NEW", "D:\\OUT\\NEW.LZH", false},
      {kPkzip, false, false, "", "", "", "", true},
  };
  for (const Case& c : cases) {
    BuilderHost b({"A.TXT"});
    b.s.config.Set(cfg::kHotSystem, c.system);
    b.s.config.Set(cfg::kHotArchiveOn, c.hot);
    b.s.config.Set(cfg::kHotArchivePath, c.hotPath);
    b.mode = c.separate ? ArchiveMode::PerFile : ArchiveMode::Tagged;
    if (!c.keys.empty()) b.host.Keys(c.keys);
    b.host.Keys(c.keys.empty() && !c.hot && !c.separate ? "Esc" : "Enter");
    ArchiveName a = SettleArchiveName(b.s, b.Request());
    EXPECT_EQ(a.name, c.name) << c.name;
    EXPECT_EQ(a.file, c.file) << c.name;
    EXPECT_EQ(a.cancelled, c.cancelled);
    EXPECT_EQ(a.separate, c.separate);
    EXPECT_EQ(a.hot, c.hot);
    // Only the dialog takes keys: the hot archive and separate archives ask nothing.
    EXPECT_EQ(b.host.keyboard.queue.size(), c.hot || c.separate ? 1u : 0u) << c.name;
  }
}

// The LEFT files A.TXT (1991), B.TXT (1995, the newest tagged one) and C.TXT (1999, untagged); the
// archive D:\OUT\NEW.ARC, made or left by the run as the case says.
struct DateCase {
  bool setting = true;
  bool separate = false;
  bool tagged = true;
  bool archiveBefore = false;
  bool runWrites = true;
  bool reset = true;
  const char* what = "";
};

constexpr uint16_t kDate = ((1995 - 1980) << 9) | (6 << 5) | 7;  // 7 June 1995
constexpr uint16_t kTime = (10 << 11) | (20 << 5);                // 10:20
constexpr uint16_t kLaterDate = ((1999 - 1980) << 9) | (1 << 5) | 1;

TEST(DateResetOf, TheArchiveTakesTheNewestTaggedDateOnlyWhenTheRunMadeOrChangedIt) {
  const DateCase cases[] = {
      {.what = "a new archive"},
      {.archiveBefore = true, .what = "an archive the run changed"},
      {.archiveBefore = true, .runWrites = false, .reset = false, .what = "an archive the run left as it was"},
      {.runWrites = false, .reset = false, .what = "no archive made"},
      {.setting = false, .reset = false, .what = "the setting off"},
      {.separate = true, .reset = false, .what = "separate archives"},
      {.tagged = false, .reset = false, .what = "nothing tagged"},
  };
  for (const DateCase& c : cases) {
    BuilderHost b({"A.TXT", "B.TXT", "C.TXT"});
    // The dates as the LEFT list holds them.
    b.s.left.list[static_cast<size_t>(b.Index("B.TXT") - 1)].date = kDate;
    b.s.left.list[static_cast<size_t>(b.Index("B.TXT") - 1)].time = kTime;
    b.s.left.list[static_cast<size_t>(b.Index("C.TXT") - 1)].date = kLaterDate;
    b.s.config.Set(cfg::kHotSystem, kArc);
    b.s.config.Set(cfg::kTimeDateReset, c.setting);
    if (c.tagged) b.Tag({"A.TXT", "B.TXT"});
    const std::filesystem::path archive = b.host.DriveRoot('D') / "OUT" / "new.arc";
    if (c.archiveBefore) {
      std::ofstream(archive) << "old";
      std::filesystem::last_write_time(archive, std::filesystem::file_time_type::clock::now() -
                                                    std::chrono::hours(24 * 400));
    }
    const auto written = c.archiveBefore ? std::filesystem::last_write_time(archive) : std::filesystem::file_time_type{};

    ArchiveName name;
    name.separate = c.separate;
    if (!c.separate) {
      name.name = "D:\\OUT\\NEW";
      name.file = "D:\\OUT\\NEW.ARC";
    }
    // One run that writes the archive or leaves it, and the date reset the builders plan.
    RunPlan plan;
    plan.form = RunForm::Direct;
    plan.runs.push_back({"ARC -a D:\\OUT\\NEW"});
    plan.dateReset = DateResetOf(b.s.config, name, b.Request());
    b.host.exec.onRun = [&](const test::ExecRecord&) {
      if (c.runWrites) std::ofstream(archive) << "archive written by the run";
    };
    RunPlanned(b.s, plan);

    SearchRec rec;
    if (b.s.platform.dos.FindFirst("D:\\OUT\\NEW.ARC", attr::kArchive, rec) != 0) {
      EXPECT_FALSE(c.reset) << c.what;
      continue;
    }
    EXPECT_EQ(rec.date == kDate && rec.time == kTime, c.reset) << c.what;
    if (!c.runWrites) {
      EXPECT_EQ(std::filesystem::last_write_time(archive), written) << c.what;
    }
  }
}

}  // namespace
}  // namespace pl
