// Rename on the host: a long host name stays while only the case or the alias is given again, a new
// DOS name becomes the host name, and a target that exists under any of its names is refused with
// DOS error 5, never replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dos/dos.h"
#include "support/test_host.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::TestHost;

TEST(DosRename, TheHostNameStaysWhileOnlyTheCaseOrTheAliasIsGivenAgain) {
  TestHost host;
  host.WriteFile("W/readme.txt", "r");
  host.WriteFile("W/Long Name.text", "l");
  host.MakeDir("V");
  Dos& dos = *host.dos;
  EXPECT_EQ(dos.Rename("C:\\W\\README.TXT", "C:\\W\\README.TXT"), 0);
  EXPECT_EQ(dos.Rename("C:\\W\\readme.txt", "C:\\W\\ReadMe.Txt"), 0);
  EXPECT_EQ(host.ReadFile("W/readme.txt"), "r");
  EXPECT_EQ(dos.Rename("C:\\W\\LONGNA~1.TEX", "C:\\W\\longna~1.tex"), 0);
  EXPECT_EQ(host.ReadFile("W/Long Name.text"), "l");
  // Into another directory under the same DOS name: the long name goes along.
  EXPECT_EQ(dos.Rename("C:\\W\\LONGNA~1.TEX", "C:\\V\\LONGNA~1.TEX"), 0);
  EXPECT_EQ(host.ReadFile("V/Long Name.text"), "l");
  EXPECT_EQ(dos.Rename("C:\\W\\README.TXT", "C:\\V\\readme.txt"), 0);
  EXPECT_EQ(host.ReadFile("V/readme.txt"), "r");
}

TEST(DosRename, ANewDosNameBecomesTheHostName) {
  TestHost host;
  host.WriteFile("W/Long Name.text", "l");
  host.WriteFile("W/.hidden", "h");
  Dos& dos = *host.dos;
  ASSERT_EQ(dos.Rename("C:\\W\\LONGNA~1.TEX", "C:\\W\\short.txt"), 0);
  EXPECT_EQ(host.ReadFile("W/short.txt"), "l");
  EXPECT_FALSE(fs::exists(host.Host("W/Long Name.text")));
  // A name without extension, and a hidden file that stays hidden.
  ASSERT_EQ(dos.Rename("C:\\W\\SHORT.TXT", "C:\\W\\NOEXT"), 0);
  EXPECT_EQ(host.ReadFile("W/noext"), "l");
  ASSERT_EQ(dos.Rename("C:\\W\\HIDDEN", "C:\\W\\SECRET"), 0);
  EXPECT_EQ(host.ReadFile("W/.secret"), "h");
}

TEST(DosRename, ATargetThatExistsUnderAnyOfItsNamesIsRefused) {
  TestHost host;
  host.WriteFile("W/a.txt", "a");
  host.WriteFile("W/B.TXT", "b");
  host.WriteFile("W/Long Name.text", "l");
  host.WriteFile("W/.dot.txt", "d");
  host.MakeDir("W/SUB");
  Dos& dos = *host.dos;
  for (std::string_view target :
       {"C:\\W\\B.TXT", "C:\\W\\b.txt", "C:\\W\\LONGNA~1.TEX", "C:\\W\\DOT.TXT", "C:\\W\\SUB"})
    EXPECT_EQ(dos.Rename("C:\\W\\A.TXT", target), doserr::kAccessDenied) << target;
  // A file that appeared on the host after the directory was read is not replaced either.
  SearchRec rec;
  ASSERT_EQ(dos.FindFirst("C:\\W\\*.*", attr::kAnyFile, rec), 0);
  std::ofstream(host.Host("W/new.txt")) << "n";
  EXPECT_EQ(dos.Rename("C:\\W\\A.TXT", "C:\\W\\NEW.TXT"), doserr::kAccessDenied);
  EXPECT_EQ(host.ReadFile("W/a.txt"), "a");
  EXPECT_EQ(host.ReadFile("W/B.TXT"), "b");
  EXPECT_EQ(host.ReadFile("W/Long Name.text"), "l");
  EXPECT_EQ(host.ReadFile("W/.dot.txt"), "d");
  EXPECT_EQ(host.ReadFile("W/new.txt"), "n");
}

}  // namespace
}  // namespace pl
