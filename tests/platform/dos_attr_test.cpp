/*
 * Checks that DOS attributes and host file state agree in both directions through GetAttr and
 * SetAttr. The read-only bit goes with the owner's write permission, the whole byte is kept as hex
 * text in user.DOSATTRIB, and a leading dot in the host name means hidden. Each test prepares
 * files under host names in its own TestHost, then addresses them by their DOS paths. Tests that
 * need real extended attributes probe for them first and skip if the host has none.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>

#include "support/test_host.h"

namespace pl {
namespace {

std::string Xattr(const std::string& path) {
  char buf[32];
  // The stored value has no terminating null, so its length comes from n. An error gives "(none)",
  // which keeps a missing attribute apart from an empty one.
  ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", buf, sizeof buf);
  return n < 0 ? std::string("(none)") : std::string(buf, static_cast<size_t>(n));
}

bool XattrsWork(const std::string& path) {
  return setxattr(path.c_str(), "user.pl44probe", "1", 1, 0) == 0 &&
         removexattr(path.c_str(), "user.pl44probe") == 0;
}

TEST(DosAttributes, WithoutExtendedAttributeFilesCarryTheArchiveBit) {
  test::TestHost host;
  host.WriteFile("F.TXT");
  host.WriteFile(".rc");
  host.MakeDir("D");
  host.MakeDir(".cache");
  chmod(host.Host("F.TXT").c_str(), 0444);
  // Directories carry no archive bit, and a dot-file is addressed without its dot: .rc is C:\RC
  // with the hidden bit.
  struct Case {
    const char* path;
    uint8_t attr;
  } cases[] = {
      {"C:\\F.TXT", attr::kReadOnly | attr::kArchive},
      {"C:\\RC", attr::kHidden | attr::kArchive},
      {"C:\\D", attr::kDirectory},
      {"C:\\CACHE", attr::kDirectory | attr::kHidden},
      {"C:\\", attr::kDirectory},
  };
  for (const auto& c : cases) {
    uint8_t a = 0;
    ASSERT_EQ(host.dos->GetAttr(c.path, a), 0) << c.path;
    EXPECT_EQ(a, c.attr) << c.path;
  }
  uint8_t a;
  EXPECT_EQ(host.dos->GetAttr("C:\\NONE", a), doserr::kFileNotFound);
}

TEST(DosAttributes, SetAttrWritesTheWriteBitAndTheExtendedAttribute) {
  test::TestHost host;
  host.WriteFile("F.TXT", "f");
  host.MakeDir("D");
  if (!XattrsWork(host.Host("F.TXT"))) GTEST_SKIP() << "no user extended attributes here";
  Dos& dos = *host.dos;
  std::string f = host.Host("F.TXT").string();
  struct stat st;

  // The default state writes nothing.
  ASSERT_EQ(dos.SetAttr("C:\\F.TXT", attr::kArchive), 0);
  // Archive alone is what a file without the attribute already reports, so nothing needs
  // recording.
  EXPECT_EQ(Xattr(f), "(none)");

  // The cases run in order on one file, so each starts from the state before it: going from 0x07
  // to 0x22 has to restore the write bit too. Zero is stored as "0x00" because a missing attribute
  // would read back as archive.
  struct Case {
    uint8_t set;
    std::string xattr;
    bool writable;
  } cases[] = {
      {attr::kReadOnly, "0x01", false},
      {attr::kReadOnly | attr::kHidden | attr::kSystem, "0x07", false},
      {attr::kHidden | attr::kArchive, "0x22", true},
      {0, "0x00", true},
      {attr::kArchive | attr::kReadOnly, "0x21", false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(dos.SetAttr("C:\\F.TXT", c.set), 0) << int(c.set);
    uint8_t a = 0;
    ASSERT_EQ(dos.GetAttr("C:\\F.TXT", a), 0);
    EXPECT_EQ(a, c.set);
    EXPECT_EQ(Xattr(f), c.xattr) << int(c.set);
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ((st.st_mode & S_IWUSR) != 0, c.writable) << int(c.set);
  }
  // A hidden file is found only when the search asks for hidden files.
  ASSERT_EQ(dos.SetAttr("C:\\F.TXT", attr::kHidden), 0);
  SearchRec rec;
  EXPECT_EQ(dos.FindFirst("C:\\*.TXT", 0, rec), doserr::kNoMoreFiles);
  EXPECT_EQ(dos.FindFirst("C:\\*.TXT", attr::kHidden, rec), 0);
  EXPECT_EQ(rec.attr, attr::kHidden);

  // A directory keeps its own bit; files cannot be given it, nothing the volume bit.
  ASSERT_EQ(dos.SetAttr("C:\\D", attr::kDirectory | attr::kHidden), 0);
  uint8_t a = 0;
  dos.GetAttr("C:\\D", a);
  EXPECT_EQ(a, attr::kDirectory | attr::kHidden);
  EXPECT_EQ(dos.SetAttr("C:\\F.TXT", attr::kDirectory), doserr::kAccessDenied);
  EXPECT_EQ(dos.SetAttr("C:\\F.TXT", attr::kVolumeId), doserr::kAccessDenied);
  EXPECT_EQ(dos.SetAttr("C:\\MISSING", 0), doserr::kFileNotFound);
}

TEST(DosAttributes, SambaTextIsRead) {
  test::TestHost host;
  host.WriteFile("S.DAT");
  if (!XattrsWork(host.Host("S.DAT"))) GTEST_SKIP() << "no user extended attributes here";
  ASSERT_EQ(setxattr(host.Host("S.DAT").c_str(), "user.DOSATTRIB", "0x24", 4, 0), 0);
  uint8_t a = 0;
  ASSERT_EQ(host.dos->GetAttr("C:\\S.DAT", a), 0);
  // 0x24 is system 0x04 plus archive 0x20.
  EXPECT_EQ(a, attr::kSystem | attr::kArchive);
}

// A dot-file is hidden by its name: clearing the bit cannot unhide it, and is no error.
TEST(DosAttributes, DotFilesStayHidden) {
  test::TestHost host;
  host.WriteFile(".env");
  uint8_t a = 0;
  ASSERT_EQ(host.dos->SetAttr("C:\\ENV", attr::kArchive), 0);
  ASSERT_EQ(host.dos->GetAttr("C:\\ENV", a), 0);
  EXPECT_EQ(a, attr::kHidden | attr::kArchive);
}

TEST(DosAttributes, HostRefusingTheExtendedAttributeIsAccessDenied) {
  test::TestHost host;
  host.WriteFile("F.TXT");
  // As on a file system without extended attributes.
  host.fault = [](std::string_view call, std::string_view) { return call == "setattr" ? ENOTSUP : 0; };
  // The name has no leading dot, so hidden can only be kept in the extended attribute, and its
  // refusal fails the call.
  EXPECT_EQ(host.dos->SetAttr("C:\\F.TXT", attr::kHidden), doserr::kAccessDenied);
  host.fault = nullptr;
}

}  // namespace
}  // namespace pl
