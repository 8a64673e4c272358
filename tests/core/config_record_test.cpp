/*
 * Pins the byte layout of the settings record and its default values. Fields are read through
 * typed descriptors and, in places, straight from the raw bytes, so a descriptor that moved cannot
 * agree with itself unnoticed. The same bytes are stored in the config file and in the program
 * file, so a shifted offset would misread settings saved earlier.
 */
#include "core/config_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pl {
namespace {

TEST(ConfigRecord, DefaultsAtTheirOffsets) {
  ConfigRecord c;
  EXPECT_EQ(c.Get(cfg::kFileLimitInUse), 5000);
  EXPECT_EQ(c.Get(cfg::kArchiveLimitInUse), 5000);
  EXPECT_EQ(c.Get(cfg::kFileLimit), 5000);
  EXPECT_EQ(c.Get(cfg::kArchiveLimit), 5000);
  EXPECT_EQ(c.Get(cfg::kHotSystem), 1);
  EXPECT_EQ(c.Get(cfg::kZipAttrMask), "-Jhsr");
  EXPECT_EQ(c.Get(cfg::kProgramName), "PL44");
  EXPECT_EQ(c.Get(cfg::kDriveList), "CDEF");
  EXPECT_EQ(c.Get(cfg::kEditorName), "QEDIT.EXE");
  EXPECT_EQ(c.Get(cfg::kExtractionOrder), 'n');
  EXPECT_TRUE(c.Get(cfg::kBeeps));
  EXPECT_FALSE(c.Get(cfg::kKeepTags));
  EXPECT_EQ(c.Raw()[869], 1);
  EXPECT_EQ(c.Raw()[870], 1);
  EXPECT_EQ(c.Raw()[871], 0);
  // Masks are numbered from 1, colours from 0: entry 6 is a mask's sixth, while Colour(35) is the
  // thirty-sixth colour.
  EXPECT_EQ(c.Mask(cfg::kLeftMasks, 1), (MaskEntry{"*.*", true}));
  EXPECT_EQ(c.Mask(cfg::kLeftMasks, 6), (MaskEntry{"*.PAS", false}));
  EXPECT_EQ(c.Mask(cfg::kRightMasks, 6), (MaskEntry{"*.IDX", false}));
  EXPECT_EQ(c.Colour(0), 0x71);
  EXPECT_EQ(c.Colour(35), 0x4E);
  EXPECT_EQ(c.MonoColour(7), 0x70);
  EXPECT_EQ(c.MenuColours(), (std::array<uint8_t, 8>{0x0E, 0x0E, 0x03, 0x4F, 0x0E, 0x0F, 0, 0}));
  EXPECT_EQ(c.Raw()[1129], 0x0F);
  // Comparing the whole block also covers the bytes that no line above names.
  EXPECT_EQ(c.Raw(), DefaultConfigBytes());
}

// The settings the ARC, ARCA/ARCE and PKPAK/PKUNPAK commands read, where the block keeps them.
TEST(ConfigRecord, TheSettingsOfTheArcFamiliesAtTheirOffsetsWithTheirDefaults) {
  ConfigRecord c;
  // Literal offsets are the point: reading a default through its field would still succeed if the
  // field had moved onto another byte of equal value.
  EXPECT_EQ(cfg::kUsePassword.offset, 90);
  EXPECT_EQ(cfg::kTimeDateReset.offset, 91);
  EXPECT_EQ(cfg::kPassword.offset, 102);
  EXPECT_EQ(cfg::kPassword.capacity, 64);
  EXPECT_EQ(cfg::kHotArchivePath.offset, 378);
  EXPECT_EQ(cfg::kHotArchivePath.capacity, 79);
  EXPECT_EQ(cfg::kHotArchiveOn.offset, 481);
  EXPECT_EQ(cfg::kPauseAfterOps.offset, 483);
  EXPECT_FALSE(c.Get(cfg::kUsePassword));
  EXPECT_FALSE(c.Get(cfg::kTimeDateReset));
  EXPECT_EQ(c.Get(cfg::kPassword), "");
  EXPECT_FALSE(c.Get(cfg::kHotArchiveOn));
  EXPECT_EQ(c.Get(cfg::kHotArchivePath), "");
  EXPECT_TRUE(c.Get(cfg::kPauseAfterOps));
}

TEST(ConfigRecord, StringsAreCutToTheirCapacity) {
  ConfigRecord c;
  c.Set(cfg::kProgramName, "LONGERTHANEIGHT");
  EXPECT_EQ(c.Get(cfg::kProgramName), "LONGERTH");
  // A string is stored as a length byte followed by its characters. Here 247 holds the length 8
  // and 248 to 255 hold LONGERTH; a ninth character would land on 256.
  EXPECT_EQ(c.Raw()[247], 8);
  EXPECT_EQ(c.Raw()[256], 0);  // the next field is untouched
}

TEST(ConfigRecord, ArchiverPresentFlagsInTheirStoredOrder) {
  // The flags fill bytes 12 to 17, but not in the order of the system numbers. Computing 12 +
  // system would give 12 for system 0, which is the flag of system 1.
  EXPECT_EQ(ArchiverPresentField(1).offset, 12);
  EXPECT_EQ(ArchiverPresentField(4).offset, 13);
  EXPECT_EQ(ArchiverPresentField(0).offset, 14);
  EXPECT_EQ(ArchiverPresentField(2).offset, 15);
  EXPECT_EQ(ArchiverPresentField(3).offset, 16);
  EXPECT_EQ(ArchiverPresentField(5).offset, 17);
}

TEST(ConfigRecord, TheProgramCarriesTheBlockBetweenItsMarkers) {
  const auto& f = ProgramConfigFrame();
  // The marker is a length byte of 6 and six letters, 7 bytes in all.
  EXPECT_EQ(std::memcmp(f.marker.data(), "\x06marker", 7), 0);
  EXPECT_EQ(f.head[0], 0x99);
  EXPECT_EQ(f.tail[1], 0x88);
  EXPECT_EQ(f.block, DefaultConfigBytes());
}

}  // namespace
}  // namespace pl
