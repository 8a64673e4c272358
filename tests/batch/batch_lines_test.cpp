// The command lines of conversion and the virus scan, from the pure builders: every source family's
// unpack line, every target's compress line by the programs present, the ZIP switches, and the
// scanner's line, each written out whole.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "batch/batch_lines.h"
#include "core/archive_system.h"
#include "core/config_record.h"

namespace pl {
namespace {

constexpr std::string_view kWork = "D:\\TMP\\PL00002A.$!$";

struct Source {
  uint8_t system;
  ProgramHolds inside;
  std::string path;
  std::optional<std::string> unpack;
};

const std::vector<Source> kSources = {
    {kPkpak, ProgramHolds::None, "C:\\LEFT\\X.ARC", "PKUNPAK -x C:\\LEFT\\X.ARC"},
    {kPkzip, ProgramHolds::None, "C:\\LEFT\\X.ZIP", "PKUNZIP C:\\LEFT\\X.ZIP"},
    {kPak, ProgramHolds::None, "C:\\LEFT\\X.PAK", "PAK e C:\\LEFT\\X.PAK"},
    {kArca, ProgramHolds::None, "C:\\LEFT\\X.ARC", "ARCE C:\\LEFT\\X.ARC"},
    {kArc, ProgramHolds::None, "C:\\LEFT\\X.ARC", "ARC x C:\\LEFT\\X.ARC"},
    {kLharc, ProgramHolds::None, "C:\\LEFT\\X.LZH", "LHARC x /n C:\\LEFT\\X.LZH"},
    {kSfxCom, ProgramHolds::Lzh, "C:\\LEFT\\X.COM", "C:\\LEFT\\X.COM /eD:\\TMP\\PL00002A.$!$"},
    {kSfxExe, ProgramHolds::Zip, "C:\\LEFT\\X.EXE", "C:\\LEFT\\X.EXE D:\\TMP\\PL00002A.$!$"},
    {kSfxExe, ProgramHolds::Arc, "C:\\LEFT\\X.EXE", "C:\\LEFT\\X.EXE D:\\TMP\\PL00002A.$!$"},
    {kSfxExe, ProgramHolds::Lzh, "C:\\LEFT\\X.EXE", "C:\\LEFT\\X.EXE /eD:\\TMP\\PL00002A.$!$"},
    // No archive found inside the program, or no system: nothing is run.
    {kSfxCom, ProgramHolds::None, "C:\\LEFT\\X.COM", std::nullopt},
    {kSfxCom, ProgramHolds::Zip, "C:\\LEFT\\X.COM", std::nullopt},
    {kSfxExe, ProgramHolds::None, "C:\\LEFT\\X.EXE", std::nullopt},
    {kNoSystem, ProgramHolds::None, "C:\\LEFT\\X.TXT", std::nullopt},
};

TEST(ConversionLines, UnpackLineOfEverySourceFamily) {
  for (const Source& src : kSources)
    EXPECT_EQ(UnpackLine(src.system, src.path, kWork, src.inside), src.unpack) << src.path << " " << int(src.system);
}

// The compress command by the programs present (flags of systems 0..5): the first of the table.
struct Compress {
  uint8_t target;
  std::array<bool, 6> present;  // PKPAK PKZIP PAK ARCA ARC LHARC
  std::optional<std::string> line;
};

const std::vector<Compress> kCompress = {
    {kToPak, {0, 0, 1, 0, 0, 0}, "PAK m X.PAK D:\\TMP\\PL00002A.$!$\\*.*"},
    {kToLzh, {0, 0, 0, 0, 0, 1}, "LHARC m /n X.LZH D:\\TMP\\PL00002A.$!$\\*.*"},
    {kToZip, {0, 1, 0, 0, 0, 0}, "PKZIP -mu X.ZIP D:\\TMP\\PL00002A.$!$\\*.*"},
    {kToArc, {1, 1, 1, 1, 1, 1}, "PKPAK -mu X.ARC D:\\TMP\\PL00002A.$!$\\*.*"},
    {kToArc, {0, 1, 1, 1, 1, 1}, "ARC m X.ARC D:\\TMP\\PL00002A.$!$\\*.*"},
    {kToArc, {0, 0, 0, 1, 0, 0}, "ARCA X.ARC D:\\TMP\\PL00002A.$!$\\*.* /D"},
    {kToPak, {1, 1, 0, 1, 1, 1}, std::nullopt},
    {kToLzh, {1, 1, 1, 1, 1, 0}, std::nullopt},
    {kToZip, {1, 0, 1, 1, 1, 1}, std::nullopt},
    {kToArc, {0, 1, 1, 0, 0, 1}, std::nullopt},  // PAK does not stand in for the ARC programs
};

TEST(ConversionLines, CompressLineOfEveryTargetByTheProgramsPresent) {
  for (const Compress& c : kCompress) {
    auto command = CompressCommandFor(c.target, c.present);
    ASSERT_EQ(command.has_value(), c.line.has_value()) << int(c.target);
    if (!command) continue;
    EXPECT_EQ(CompressLine(*command, "", NewArchiveName("X.ARC", c.target), kWork), *c.line);
  }
  EXPECT_EQ(MissingCompressText(kToPak), "PAK.EXE");
  EXPECT_EQ(MissingCompressText(kToLzh), "LHARC.EXE");
  EXPECT_EQ(MissingCompressText(kToZip), "PKZIP.EXE");
  EXPECT_EQ(MissingCompressText(kToArc), "ARC.EXE ,ARCA.COM, PKPAK.EXE");
  EXPECT_EQ(TargetTitle(kToArc), "Converting to .ARC files.");
  EXPECT_EQ(TargetTitle(kToLzh), "Converting to .LZH files.");
}

// Every source family to every target, as one archive's plan: the unpack line runs in the scratch
// directory, the compress line in the RIGHT directory, naming the new archive after the source
// without its extension.
TEST(ConversionLines, EverySourceFamilyToEveryTarget) {
  const std::array<bool, 6> all = {1, 1, 1, 1, 1, 1};
  const std::array<std::string, 4> tails = {"X.ARC", "X.ZIP", "X.PAK", "X.LZH"};
  const std::array<std::string, 4> heads = {"PKPAK -mu ", "PKZIP -mu -ex -o ", "PAK m ", "LHARC m /n "};
  ConfigRecord config;
  config.Set(cfg::kZipMethod, "-ex");
  config.Set(cfg::kUpdateDate, true);
  int plans = 0;
  for (const Source& src : kSources) {
    const std::string name = src.path.substr(src.path.rfind('\\') + 1);
    const BatchSource source{src.system, src.inside, "C:\\LEFT", name, std::string(kWork), "D:\\OUT"};
    for (uint8_t target = kToArc; target <= kToLzh; ++target) {
      auto plan = PlanConversion(config, *CompressCommandFor(target, all), target, source);
      ASSERT_EQ(plan.has_value(), src.unpack.has_value()) << name << " to " << int(target);
      if (!plan) continue;
      ++plans;
      EXPECT_EQ(plan->unpack.line, *src.unpack);
      EXPECT_EQ(plan->unpackDir, kWork);
      EXPECT_EQ(plan->newName, tails[target]);
      EXPECT_EQ(plan->compress.line, heads[target] + tails[target] + " D:\\TMP\\PL00002A.$!$\\*.*") << name;
      EXPECT_EQ(plan->compress.made, "D:\\OUT\\" + tails[target]);
      EXPECT_EQ(plan->compressDir, "D:\\OUT");
    }
  }
  EXPECT_EQ(plans, 10 * 4);
  EXPECT_EQ(NewArchiveName("README.", kToZip), "README.ZIP");
  // A source in a drive root: one backslash.
  auto root = PlanConversion(config, *CompressCommandFor(kToZip, all), kToZip,
                             {kLharc, ProgramHolds::None, "C:\\", "A.LZH", "C:\\PL00002A.$!$", "C:\\"});
  EXPECT_EQ(root->unpack.line, "LHARC x /n C:\\A.LZH");
  EXPECT_EQ(root->compress.made, "C:\\A.ZIP");
}

// The scan's plan: the unpack as for conversion, the scanner on the scratch directory from the
// start directory.
TEST(ConversionLines, ScanPlanOfEverySourceFamily) {
  ConfigRecord config;
  for (const Source& src : kSources) {
    const std::string name = src.path.substr(src.path.rfind('\\') + 1);
    auto plan = PlanScan(config, {src.system, src.inside, "C:\\LEFT", name, std::string(kWork), {}}, "C:\\");
    ASSERT_EQ(plan.has_value(), src.unpack.has_value()) << name;
    if (!plan) continue;
    EXPECT_EQ(plan->unpack.line, *src.unpack);
    EXPECT_EQ(plan->unpackDir, kWork);
    EXPECT_EQ(plan->scan.line, config.Get(cfg::kScannerName) + " " + std::string(kWork));
    EXPECT_EQ(plan->scanDir, "C:\\");
  }
  EXPECT_EQ(config.Get(cfg::kScannerName), "SCAN.EXE");
}

TEST(ConversionLines, ZipSwitchesInTheirOrderAndNoneForOtherTargets) {
  struct Case {
    std::string method;
    bool o, k, c, z;
    std::string switches;
  };
  const std::vector<Case> cases = {
      {"-ex", true, false, false, false, "-ex -o "},
      {"-ex", false, false, false, false, "-ex "},  // one blank between the method and the name
      {"", false, false, false, false, ""},
      {"-es", false, true, false, false, "-es -k "},
      {"-ex", true, true, false, false, "-ex -o "},  // -o wins over -k
      {"-ea", true, false, true, true, "-ea -o  -c  -z "},
      {"", false, false, true, false, " -c "},
  };
  for (const Case& c : cases) {
    ConfigRecord config;
    config.Set(cfg::kZipMethod, c.method);
    config.Set(cfg::kUpdateDate, c.o);
    config.Set(cfg::kRetainDate, c.k);
    config.Set(cfg::kFileComments, c.c);
    config.Set(cfg::kZipFileComment, c.z);
    EXPECT_EQ(ConversionSwitches(config, kToZip), c.switches) << c.method << c.o << c.k << c.c << c.z;
    for (uint8_t other : {kToArc, kToPak, kToLzh}) EXPECT_EQ(ConversionSwitches(config, other), "");
  }
  // The default settings: the command, the method, " -o ", the name, a blank, the work path.
  ConfigRecord defaults;
  EXPECT_EQ(CompressLine(*CompressCommandFor(kToZip, {0, 1, 0, 0, 0, 0}), ConversionSwitches(defaults, kToZip),
                         "FOO.ZIP", "C:\\PL00002A.$!$"),
            "PKZIP -mu " + defaults.Get(cfg::kZipMethod) + (defaults.Get(cfg::kUpdateDate) ? " -o " : " ") +
                "FOO.ZIP C:\\PL00002A.$!$\\*.*");
}

TEST(ConversionLines, ScanLineIsTheScannerSettingAndTheScratchDirectoryWhole) {
  EXPECT_EQ(ScanLine("SCAN.EXE", "C:\\PL00002A.$!$"), "SCAN.EXE C:\\PL00002A.$!$");
  EXPECT_EQ(ScanLine("SCAN.EXE /A /NOMEM", "C:\\PL00002A.$!$"), "SCAN.EXE /A /NOMEM C:\\PL00002A.$!$");
  const std::string scanner = "D:\\TOOLS\\VIRUS\\CHECKERS\\" + std::string(40, 'S') + ".EXE /A";
  const std::string work = "C:\\" + std::string(8, 'A') + "\\" + std::string(8, 'B') + "\\" + std::string(8, 'C') +
                           "\\" + std::string(8, 'D') + "\\" + std::string(8, 'E') + "\\PL00002A.$!$";
  const std::string line = ScanLine(scanner, work);
  EXPECT_GT(line.size(), 125u);
  EXPECT_EQ(line, scanner + " " + work);
}

}  // namespace
}  // namespace pl
