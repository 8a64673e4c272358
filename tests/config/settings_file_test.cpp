/*
 * Tests the one block of settings on its way between the session, PLCONFIG.BIN in the LEFT
 * window's directory and the program file, where it stands behind a nine-byte mark. A save writes
 * the session's block byte for byte; a read checks the whole block first and then takes all of it
 * or nothing. Refusals and failed writes show a message that waits for a key, so the tests queue
 * an Enter for each one, and a call without it ends in KeysExhausted with the message still on the
 * screen. The last tests cover how the program file is found.
 */
#include "config/settings_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "core/program_exit.h"
#include "support/test_host.h"

namespace pl {
namespace {

using test::TestHost;

// Does by hand what these tests need from a program start: a LEFT path, its directory and the path
// of the program file. TestHost already provides BIN/PL44.EXE with the block in it. RunProgram is
// not called, so s.config changes only where a test or the function under test changes it.
struct SettingsFixture : ::testing::Test {
  TestHost host;
  Session& s = host.session;
  void SetUp() override {
    s.left.SetPath("C:\\WORK\\*.*");
    host.MakeDir("WORK");
    s.programFilePath = "C:\\BIN\\PL44.EXE";
  }
  // The block as it stands in the program file now.
  ConfigRecord::Bytes BlockInProgramFile() {
    std::string f = host.ReadFile("BIN/PL44.EXE");
    const auto& frame = ProgramConfigFrame();
    // The length 9 is given because the mark is compared as bytes; without it find would take the
    // mark as a text ending at the first zero. The block follows straight after these nine bytes.
    size_t at = f.find(reinterpret_cast<const char*>(&frame), 0, 9);
    EXPECT_NE(at, std::string::npos);
    ConfigRecord::Bytes b{};
    std::memcpy(b.data(), f.data() + at + 9, b.size());
    return b;
  }
};

TEST_F(SettingsFixture, ScrambleTextIsItsOwnInverseAndKeepsTheLength) {
  // The key must be longer than 8 bytes, for from the second pass on it is used from position 8.
  auto key = ScrambleKey(s);
  ASSERT_GT(key.size(), 8u);
  std::string plain = "Secret password of thirty chars";
  std::string scrambled = ScrambleText(key, plain);
  EXPECT_EQ(scrambled.size(), plain.size());
  EXPECT_NE(scrambled, plain);
  EXPECT_EQ(ScrambleText(key, scrambled), plain);
  // After the first pass the key cycles over positions 8 .. N-1.
  std::string zeros(60, '\0');
  // Zeros come out as the key bytes themselves. With a key of 20 bytes, text bytes 0 to 18 meet
  // key[0] to key[18] and byte 19 meets key[7]; key[19] is never used. The text has to be at least
  // as long as the key for the turn to show.
  std::string stream = ScrambleText(key, zeros);
  size_t n = key.size();
  EXPECT_EQ(static_cast<uint8_t>(stream[0]), key[0]);
  EXPECT_EQ(static_cast<uint8_t>(stream[n - 2]), key[n - 2]);  // key position N-1
  EXPECT_EQ(static_cast<uint8_t>(stream[n - 1]), key[7]);      // key position 8
}

// The mask at the end of the path gives way to the file name. At a root the backslash is already
// there and no second one is added.
TEST_F(SettingsFixture, ConfigFilePathIsInTheLeftDirectory) {
  EXPECT_EQ(ConfigFilePath(s), "C:\\WORK\\PLCONFIG.BIN");
  s.left.SetPath("C:\\*.*");
  EXPECT_EQ(ConfigFilePath(s), "C:\\PLCONFIG.BIN");
}

TEST_F(SettingsFixture, SaveToConfigFileThenReadBackRestoresEveryByte) {
  s.config.Set(cfg::kEditorName, "VI.EXE");
  s.config.Set(cfg::kSortType, 3);
  const ConfigRecord saved = s.config;
  ASSERT_EQ(SaveToConfigFile(s, "C:\\WORK\\PLCONFIG.BIN"), SettingsResult::Done);
  // The DOS path is in capitals, but the file is created on the host in lower case.
  std::string file = host.ReadFile("WORK/plconfig.bin");
  ASSERT_EQ(file.size(), ConfigRecord::kSize);
  EXPECT_EQ(std::memcmp(file.data(), saved.Raw().data(), file.size()), 0);
  // Two fields are changed after the save, so the block can only equal saved again if the read
  // really replaced it.
  s.config.Set(cfg::kEditorName, "OTHER.EXE");
  s.config.SetColour(3, 0x12);
  ASSERT_EQ(ReadConfigFile(s, "C:\\WORK\\PLCONFIG.BIN"), SettingsResult::Done);
  EXPECT_EQ(s.config, saved);
  EXPECT_TRUE(s.settings.configReadBack);
}

TEST_F(SettingsFixture, AShortConfigFileIsRefusedWholeAndNothingChanges) {
  host.WriteFile("WORK/PLCONFIG.BIN", std::string(1000, '\x01'));
  const ConfigRecord before = s.config;
  host.Keys("Enter");
  EXPECT_EQ(ReadConfigFile(s, "C:\\WORK\\PLCONFIG.BIN"), SettingsResult::Refused);
  EXPECT_EQ(s.config, before);
  EXPECT_FALSE(s.settings.configReadBack);
  EXPECT_EQ(host.sound.sounds, 1);  // the message box's Alarm
}

// Each case damages one thing in an otherwise good block. 13 at the editor name's offset is its
// length byte, one more than the 12 characters an 8.3 name can have.
TEST_F(SettingsFixture, ABlockThisProgramCouldNotHaveWrittenIsRefusedWhole) {
  struct Case {
    std::function<void(ConfigRecord::Bytes&)> damage;
    std::string why;
  } cases[] = {
      {[](ConfigRecord::Bytes& b) { b[cfg::kEditorName.offset] = 13; }, "the editor name is too long."},
      {[](ConfigRecord::Bytes& b) { b[cfg::kKeepTags.offset] = 2; }, "an option is neither on nor off."},
      {[](ConfigRecord::Bytes& b) { b[cfg::kHotSystem.offset] = 7; }, "an archive system or sort code is unknown."},
      {[](ConfigRecord::Bytes& b) { b[cfg::kSortType.offset] = 6; }, "an archive system or sort code is unknown."},
      {[](ConfigRecord::Bytes& b) { b[cfg::kLeftMasks.offset + 13] = 5; }, "a mask table is damaged."},
      {[](ConfigRecord::Bytes& b) {
         // A text field is a length and characters together, so it is set through a ConfigRecord
         // and the bytes are taken back. The length is right then, and only the content can be
         // refused.
         ConfigRecord r(b);
         r.Set(cfg::kListerName, "C:\\X\\L.COM");
         b = r.Raw();
       },
       "the editor or lister name is no DOS file name."},
      {[](ConfigRecord::Bytes& b) {
         ConfigRecord r(b);
         r.Set(cfg::kScannerName, "SCAN >C:\\X");
         b = r.Raw();
       },
       "the scanner name is no DOS path."},
  };
  for (const Case& c : cases) {
    // Fresh default bytes for every case, or the damage of the case before would be reported
    // instead.
    ConfigRecord::Bytes bytes = DefaultConfigBytes();
    c.damage(bytes);
    host.WriteFile("WORK/PLCONFIG.BIN", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const ConfigRecord before = s.config;
    // The box says why, while it waits for its key.
    EXPECT_THROW(ReadConfigFile(s, "C:\\WORK\\PLCONFIG.BIN"), KeysExhausted);
    EXPECT_EQ(host.TextAt(10, 17, static_cast<int>(c.why.size())), c.why);
    // The first read was left waiting at its message, which kept the reason on the screen. This
    // Enter lets a second read of the same file finish and return its result.
    host.Keys("Enter");
    EXPECT_EQ(ReadConfigFile(s, "C:\\WORK\\PLCONFIG.BIN"), SettingsResult::Refused) << c.why;
    EXPECT_EQ(s.config, before) << c.why;
    EXPECT_FALSE(s.settings.configReadBack);
  }
  // One Enter was queued for each refusal, so an empty queue shows that each of them waited for
  // exactly one key.
  EXPECT_EQ(host.keyboard.queue.size(), 0u);
}

TEST_F(SettingsFixture, ASettingsFilePathTooLongIsRefusedNeverCut) {
  std::string dir = "C:\\" + std::string(8, 'A') + "\\" + std::string(8, 'B') + "\\" + std::string(8, 'C') + "\\" +
                    std::string(8, 'D') + "\\" + std::string(8, 'E') + "\\" + std::string(8, 'F') + "\\" +
                    std::string(8, 'G') + "\\" + std::string(8, 'H');
  // 3 + 8 * 8 + 7 = 74 characters of directory and 13 for \PLCONFIG.BIN make 87, above the limit
  // of 80. ConfigFilePath still gives the path in full; the refusal comes from the save and the
  // read, each with its own message and key.
  std::string path = dir + "\\PLCONFIG.BIN";
  ASSERT_GT(path.size(), 80u);
  s.left.SetPath(dir + "\\*.*");
  EXPECT_EQ(ConfigFilePath(s), path);
  host.Keys("Enter");
  EXPECT_EQ(SaveToConfigFile(s, path), SettingsResult::Refused);
  host.Keys("Enter");
  EXPECT_EQ(ReadConfigFile(s, path), SettingsResult::Refused);
  EXPECT_EQ(host.keyboard.queue.size(), 0u);
}

// SavedInProgram is itself a part of the block, so it has to be set before the bytes are written;
// set afterwards, the block in the file would differ from s.config. The size stays the same
// because the new block covers exactly the old one.
TEST_F(SettingsFixture, SaveToProgramFileWritesTheBlockInPlaceOfTheOldOne) {
  s.config.Set(cfg::kListerName, "MORE.COM");
  const std::string before = host.ReadFile("BIN/PL44.EXE");
  ASSERT_EQ(SaveToProgramFile(s), SettingsResult::Done);
  EXPECT_TRUE(s.config.Get(cfg::kSavedInProgram));
  EXPECT_EQ(BlockInProgramFile(), s.config.Raw());
  const std::string after = host.ReadFile("BIN/PL44.EXE");
  EXPECT_EQ(after.size(), before.size());
  // A save into the config file after it stores the same bytes, SavedInProgram included.
  ASSERT_EQ(SaveToConfigFile(s, "C:\\WORK\\PLCONFIG.BIN"), SettingsResult::Done);
  std::string file = host.ReadFile("WORK/plconfig.bin");
  EXPECT_EQ(std::memcmp(file.data(), BlockInProgramFile().data(), file.size()), 0);
}

TEST_F(SettingsFixture, AProgramFileWithoutExactlyOneFrameIsRefused) {
  const auto& frame = ProgramConfigFrame();
  // A whole frame, mark and block, is put in twice. Nothing tells which of the two counts, so the
  // save is refused and the file must stay as it was, byte for byte.
  std::string twice(reinterpret_cast<const char*>(&frame), sizeof frame);
  twice += twice;
  host.WriteFile("BIN/PL44.EXE", "MZ" + twice);
  host.Keys("Enter");
  EXPECT_EQ(SaveToProgramFile(s), SettingsResult::Refused);
  EXPECT_EQ(host.ReadFile("BIN/PL44.EXE"), "MZ" + twice);
  host.WriteFile("BIN/PL44.EXE", "MZ no settings here");
  host.Keys("Enter");
  EXPECT_EQ(SaveToProgramFile(s), SettingsResult::Refused);
  s.programFilePath = "C:\\BIN\\GONE.EXE";
  host.Keys("Enter");
  EXPECT_EQ(SaveToProgramFile(s), SettingsResult::Refused);
  // After a refusal the flag must be off, or the next save to PLCONFIG.BIN would store that the
  // program file holds these settings.
  EXPECT_FALSE(s.config.Get(cfg::kSavedInProgram));
}

TEST_F(SettingsFixture, AFailedWriteIsReportedNeverShownAsSaved) {
  // The hook is asked with the name of each file call: an errno makes that call fail, 0 lets it
  // through. Only write fails here, so the file can be opened and the disk is full when the bytes
  // come.
  host.fault = [](std::string_view call, std::string_view) { return call == "write" ? ENOSPC : 0; };
  host.Keys("Enter");
  EXPECT_EQ(SaveToConfigFile(s, "C:\\WORK\\PLCONFIG.BIN"), SettingsResult::Failed);
  host.fault = nullptr;
  // Not even an empty or half-written file may stay: it would make the dialog offer a read that is
  // then refused as too short.
  EXPECT_FALSE(std::filesystem::exists(host.Host("WORK/plconfig.bin")));
}

TEST_F(SettingsFixture, APasswordMakesTheConfigFilePrivate) {
  s.config.Set(cfg::kPassword, ScrambleText(ScrambleKey(s), "pw"));
  ASSERT_EQ(SaveToConfigFile(s, "C:\\WORK\\PLCONFIG.BIN"), SettingsResult::Done);
  auto perms = std::filesystem::status(host.Host("WORK/plconfig.bin")).permissions();
  // All permission bits are compared, so this also shows that group and others have none: mode
  // 0600.
  EXPECT_EQ(perms & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Three hosts, because a dialog left by KeysExhausted stays on its screen. The first has no file,
// so c is ignored and row 14 is blank; the second saves with b and is then offered [C]; the third
// leaves with Esc.
TEST_F(SettingsFixture, TheDialogOffersReadBackOnlyOnceTheFileExists) {
  host.Keys("c");  // nothing: no PLCONFIG.BIN yet
  try {
    SaveDefaults(s);
  } catch (const KeysExhausted&) {
  }
  EXPECT_EQ(host.TextAt(8, 33, 15), " Save Defaults ");
  EXPECT_EQ(host.TextAt(10, 12, 26), "Select one (ESC to abort):");
  EXPECT_EQ(host.TextAt(12, 14, 28), "[A]  Save TO C:\\BIN\\PL44.EXE");
  EXPECT_EQ(host.TextAt(13, 14, 33), "[B]  Save TO C:\\WORK\\PLCONFIG.BIN");
  EXPECT_EQ(host.TextAt(14, 14, 15), std::string(15, ' '));
  EXPECT_EQ(host.AttrAt(10, 12), 0x1F);

  TestHost second;
  Session& s2 = second.session;
  s2.left.SetPath("C:\\*.*");
  s2.programFilePath = "C:\\BIN\\PL44.EXE";
  second.Keys("b");
  try {
    SaveDefaults(s2);
  } catch (const KeysExhausted&) {
  }
  EXPECT_EQ(second.TextAt(10, 12, 24), "SAVED to C:\\PLCONFIG.BIN");
  EXPECT_EQ(second.TextAt(12, 12, 21), "Any key continues....");
  // x is none of the choices, so the dialog stays open until the keys run out, and its new third
  // line can be read.
  second.Keys("x");
  try {
    SaveDefaults(s2);
  } catch (const KeysExhausted&) {
  }
  EXPECT_EQ(second.TextAt(14, 14, 30), "[C]  Read FROM C:\\PLCONFIG.BIN");

  TestHost third;
  third.session.left.SetPath("C:\\*.*");
  third.screen.FastWrite("under the dialog", 10, 12, 0x07);
  const auto before = third.screen.SaveAll();
  third.Keys("Esc");
  SaveDefaults(third.session);
  EXPECT_EQ(third.screen.SaveAll().cells, before.cells);  // Esc removes it, the screen comes back
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

TEST(LocateProgramFile, AHostExecutableWithoutExtensionIsTheProgramFile) {
  test::TestHost host;
  std::filesystem::rename(host.Host("BIN/PL44.EXE"), host.Host("BIN/pl44"));
  // Sets the execute bit on the renamed file; the check at the end looks for it again after the
  // save.
  std::filesystem::permissions(host.Host("BIN/pl44"), std::filesystem::perms::owner_all);
  auto found = LocateProgramFile(host.session);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, "C:\\BIN\\PL44");
  host.session.programFilePath = *found;
  host.session.config.Set(cfg::kTagChar, 0x10);
  ASSERT_EQ(SaveToProgramFile(host.session), SettingsResult::Done);
  const std::string file = host.ReadFile("BIN/pl44");
  size_t at = file.find(reinterpret_cast<const char*>(&ProgramConfigFrame()), 0, 9);
  ASSERT_NE(at, std::string::npos);
  // The nine bytes of the mark come first, then the field at its offset within the block.
  EXPECT_EQ(file[at + 9 + cfg::kTagChar.offset], '\x10');
  // The program file keeps its name and stays executable.
  auto perms = std::filesystem::status(host.Host("BIN/pl44")).permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

TEST(LocateProgramFile, PathThenPl40loc) {
  test::TestHostOptions o;
  o.binOnPath = false;
  test::TestHost host(o);
  EXPECT_FALSE(LocateProgramFile(host.session));
  ::setenv("PL40LOC", host.Host("BIN").c_str(), 1);
  // The variable is removed straight after this call and before the ASSERT, which can leave the
  // test early; it would otherwise stay set for the tests that run later in the same process.
  auto found = LocateProgramFile(host.session);
  ::unsetenv("PL40LOC");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, "C:\\BIN\\PL44.EXE");
}

}  // namespace
}  // namespace pl
