// The settings block: 1130 bytes with a fixed layout, the same in the program file and in
// PLCONFIG.BIN. It is kept as the byte block it is; every field is reached through its descriptor
// below (offset and type), never through a C++ struct whose padding could move a byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pl {

// Field descriptors. A string field of capacity n takes n + 1 bytes: the length, then the text.
struct ByteField {
  uint16_t offset;
};
struct FlagField {
  uint16_t offset;
};
struct WordField {
  uint16_t offset;
};
struct StringField {
  uint16_t offset;
  uint8_t capacity;
};
struct BytesField {
  uint16_t offset;
  uint16_t size;
};

// A window's mask table: six entries of a string[12] mask and an "active" flag, 14 bytes each.
struct MaskTableField {
  uint16_t offset;
};

struct MaskEntry {
  std::string mask;
  bool active = false;
  bool operator==(const MaskEntry&) const = default;
};

namespace cfg {
inline constexpr WordField kFileLimitInUse{1};
inline constexpr WordField kArchiveLimitInUse{3};
inline constexpr WordField kFileLimit{5};
inline constexpr WordField kArchiveLimit{7};
// The shipped file limit and archive-member limit.
inline constexpr uint16_t kDefaultListLimit = 5000;
// What the " Set Limit " dialog accepts for either limit: the whole range of the 16-bit words that
// hold them (so its number field needs five columns, not three).
inline constexpr uint16_t kListLimitLowest = 1;
inline constexpr uint16_t kListLimitHighest = 65535;
inline constexpr FlagField kTallScreen{9};
inline constexpr FlagField kSavedInProgram{10};
inline constexpr ByteField kHotSystem{11};
// Offsets 12..17: one "archiver present" flag per system; see ArchiverPresentField().
inline constexpr ByteField kConversionTarget{18};
inline constexpr StringField kZipMethod{20, 4};
inline constexpr StringField kZipAttrMask{25, 6};
inline constexpr StringField kZipHiddenSystem{32, 6};
inline constexpr FlagField kFreshenMove{39};
inline constexpr FlagField kUpdateMove{40};
inline constexpr FlagField kRetainDate{41};
inline constexpr FlagField kUpdateDate{42};
inline constexpr FlagField kFileComments{43};
inline constexpr FlagField kZipFileComment{44};
inline constexpr FlagField kEraseConverted{46};
inline constexpr FlagField kLharcUpdate113{47};
inline constexpr FlagField kAutoUnarchive{48};
inline constexpr FlagField kZipPaths{82};
inline constexpr FlagField kUnzipPaths{83};
inline constexpr FlagField kRecursiveZip{84};
inline constexpr ByteField kExtractionOrder{85};
inline constexpr FlagField kPakAddRemarks{86};
inline constexpr FlagField kPakIncludeSubdirs{87};
inline constexpr FlagField kPakPathRestore{88};
inline constexpr FlagField kMaintainTimeDate{89};
inline constexpr FlagField kUsePassword{90};
inline constexpr FlagField kTimeDateReset{91};
inline constexpr FlagField kImplodeOnly{92};
inline constexpr FlagField kAuthenticate{93};
inline constexpr StringField kZipDate{94, 6};
inline constexpr FlagField kVolumeLabel{101};
inline constexpr StringField kPassword{102, 64};  // scrambled (ScrambleText)
inline constexpr StringField kTempDirectory{167, 79};
inline constexpr StringField kProgramName{247, 8};
inline constexpr StringField kSearchTarget{256, 12};
inline constexpr StringField kScannerName{269, 79};
inline constexpr FlagField kKeepTags{349};
inline constexpr FlagField kConfirmOverwrite{350};
inline constexpr StringField kDriveList{351, 26};
inline constexpr StringField kHotArchivePath{378, 79};
inline constexpr StringField kTagDate{458, 20};
inline constexpr FlagField kForceMono{479};
inline constexpr FlagField kHotArchiveOn{481};
inline constexpr FlagField kPauseAfterOps{483};
inline constexpr FlagField kSortAscending{485};
inline constexpr StringField kStartPathLeft{486, 79};
inline constexpr StringField kStartPathRight{566, 79};
inline constexpr ByteField kSortType{646};
inline constexpr StringField kLeftDrive{647, 2};
inline constexpr StringField kRightDrive{650, 2};
inline constexpr StringField kLeftMask{653, 12};
inline constexpr StringField kRightMask{666, 12};
inline constexpr StringField kLeftPath{679, 79};
inline constexpr StringField kRightPath{759, 79};
inline constexpr StringField kEditorName{839, 12};
inline constexpr StringField kListerName{852, 12};
inline constexpr FlagField kTreeLevelMode{867};
inline constexpr FlagField kBeeps{868};
inline constexpr FlagField kIncludeHidden{878};
inline constexpr FlagField kCgaSnow{879};
inline constexpr ByteField kTagChar{880};
inline constexpr ByteField kMemberTagChar{881};
inline constexpr BytesField kMenuColours{882, 8};
inline constexpr MaskTableField kLeftMasks{890};
inline constexpr MaskTableField kRightMasks{974};
inline constexpr BytesField kColourTable{1058, 36};
inline constexpr BytesField kMonoColourTable{1094, 36};
}  // namespace cfg

// The "archiver present" flag of an archive system (codes 0..5), stored in the order
// PKUNZIP (1), ARC (4), PKUNPAK (0), PAK (2), ARCE (3), LHARC (5) from offset 12.
FlagField ArchiverPresentField(int system);

// The monochrome menu colours, held outside the block and never saved.
inline constexpr std::array<uint8_t, 8> kMonoMenuColours = {0x07, 0x07, 0x07, 0x70, 0x0F, 0x0F, 0x00, 0x00};

class ConfigRecord {
 public:
  static constexpr size_t kSize = 1130;
  using Bytes = std::array<uint8_t, kSize>;

  // The block as it stands in the program file: the defaults, or the settings last saved there.
  ConfigRecord();
  explicit ConfigRecord(const Bytes& bytes) : bytes_(bytes) {}

  uint8_t Get(ByteField f) const { return bytes_[f.offset]; }
  void Set(ByteField f, uint8_t v) { bytes_[f.offset] = v; }
  bool Get(FlagField f) const { return bytes_[f.offset] != 0; }
  void Set(FlagField f, bool on) { bytes_[f.offset] = on ? 1 : 0; }
  void Toggle(FlagField f) { Set(f, !Get(f)); }
  uint16_t Get(WordField f) const;
  void Set(WordField f, uint16_t v);
  // The text (at most the field's capacity, even when the stored length byte says more).
  std::string Get(StringField f) const;
  // Stores at most the field's capacity, as a Pascal string assignment cuts.
  void Set(StringField f, std::string_view text);

  uint8_t Colour(int index) const { return bytes_[cfg::kColourTable.offset + index]; }
  void SetColour(int index, uint8_t attr) { bytes_[cfg::kColourTable.offset + index] = attr; }
  uint8_t MonoColour(int index) const { return bytes_[cfg::kMonoColourTable.offset + index]; }
  uint8_t MenuColour(int index) const { return bytes_[cfg::kMenuColours.offset + index]; }
  void SetMenuColour(int index, uint8_t attr) { bytes_[cfg::kMenuColours.offset + index] = attr; }
  std::array<uint8_t, 8> MenuColours() const;

  // Entry 1..6 of a mask table.
  MaskEntry Mask(MaskTableField table, int entry) const;
  void SetMask(MaskTableField table, int entry, const MaskEntry& value);

  const Bytes& Raw() const { return bytes_; }
  Bytes& Raw() { return bytes_; }
  bool operator==(const ConfigRecord&) const = default;

 private:
  Bytes bytes_;
};

// The shipped defaults, computed from the layout (what a freshly built program file holds).
ConfigRecord::Bytes DefaultConfigBytes();

// The block inside the program's initialised data, framed by the length-prefixed text "marker" and
// the word 9999h before it and the word 8888h after it, so that a save can find it in the file.
struct EmbeddedConfigFrame {
  std::array<uint8_t, 7> marker;
  std::array<uint8_t, 2> head;
  ConfigRecord::Bytes block;
  std::array<uint8_t, 2> tail;
};
static_assert(sizeof(EmbeddedConfigFrame) == 7 + 2 + ConfigRecord::kSize + 2);

// The frame as it is in this program's memory (and so in its file).
const EmbeddedConfigFrame& ProgramConfigFrame();

}  // namespace pl
