/*
 * Pins down how host failures turn into DOS error codes. MapErrno gives a code and, for device
 * faults, a critical error number; SearchErrorCode turns that pair into what a directory search
 * reports. The later tests run a Dos on a TestHost whose fault hook makes a named host call fail
 * with a chosen errno, and the last one uses a real file size limit instead. A critical error
 * stays recorded until TakeCriticalError reads and clears it.
 */
#include "platform/dos/dos_errors.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "support/test_host.h"

namespace pl {
namespace {

TEST(DosErrors, ErrnoMapsToDosCodesAndCriticalErrors) {
  struct Case {
    int err;
    // The same errno can give two results: EIO is 30 with 0x0B on a read, but 29 with 0x0A on a
    // write.
    HostAccess access;
    int code;
    // No critical error is -1 and not 0, because 0 is a real number here, the one for EROFS.
    int critical;
  } cases[] = {
      {ENOENT, HostAccess::Read, 2, -1},       {ENOTDIR, HostAccess::Read, 3, -1},
      {ENAMETOOLONG, HostAccess::Read, 3, -1}, {EACCES, HostAccess::Write, 5, -1},
      {EPERM, HostAccess::Write, 5, -1},       {EISDIR, HostAccess::Read, 5, -1},
      {EEXIST, HostAccess::Write, 80, -1},     {EMFILE, HostAccess::Read, 4, -1},
      {EBADF, HostAccess::Read, 6, -1},        {EXDEV, HostAccess::Write, 17, -1},
      {EROFS, HostAccess::Write, 19, 0x00},    {ENOMEDIUM, HostAccess::Read, 21, 0x02},
      {ENXIO, HostAccess::Read, 21, 0x02},     {ENODEV, HostAccess::Write, 21, 0x02},
      {EIO, HostAccess::Read, 30, 0x0B},       {EIO, HostAccess::Write, 29, 0x0A},
  };
  for (const auto& c : cases) {
    DosFailure f = MapErrno(c.err, c.access);
    EXPECT_EQ(f.code, c.code) << c.err;
    EXPECT_EQ(f.critical, c.critical) << c.err;
  }
  // A search has codes of its own: file not found, 2, becomes 3, and a device fault becomes 150
  // plus its critical error. EIO on a read gives 150 + 11 = 161, ENOMEDIUM 150 + 2 = 152.
  EXPECT_EQ(SearchErrorCode(MapErrno(ENOENT, HostAccess::Read)), 3);
  EXPECT_EQ(SearchErrorCode(MapErrno(EIO, HostAccess::Read)), 161);
  EXPECT_EQ(SearchErrorCode(MapErrno(ENOMEDIUM, HostAccess::Read)), 152);
  EXPECT_EQ(SearchErrorCode(MapErrno(EACCES, HostAccess::Read)), 5);
}

// The host failing a call: the DOS code of the call and, for device faults, the critical error,
// reported once.
TEST(DosErrors, FailingHostCallsGiveCodesAndCriticalErrors) {
  test::TestHost host;
  host.WriteFile("A.TXT", "abc");
  Dos& dos = *host.dos;
  struct Case {
    std::string call;
    int err;
    int code;
    // Here 0 does mean that nothing was recorded, so EROFS, number 0 in MapErrno, is reported as
    // 13. The search code still builds on the 0: 150 + 0 = 150.
    uint8_t critical;
  } cases[] = {
      {"create", EROFS, 19, 13},        {"create", EACCES, 5, 0},      {"open", ENOMEDIUM, 21, 2},
      {"open", EMFILE, 4, 0},           {"read", EIO, 30, 0x0B},       {"write", EIO, 29, 0x0A},
      {"write", EROFS, 19, 13},         {"erase", EROFS, 19, 13},      {"rename", EACCES, 5, 0},
      {"mkdir", EROFS, 19, 13},         {"findfirst", EIO, 161, 0x0B}, {"findfirst", ENOENT, 3, 0},
      {"findfirst", ENOMEDIUM, 152, 2}, {"findfirst", EROFS, 150, 13}, {"setattr", EROFS, 19, 13},
      {"chdir", ENOENT, 3, 0},
  };
  for (const auto& c : cases) {
    host.fault = [&](std::string_view call, std::string_view) { return call == c.call ? c.err : 0; };
    FileHandle h = -1;
    size_t n = 0;
    char buf[4];
    SearchRec rec;
    int rc = -1;
    if (c.call == "create") rc = dos.Create("C:\\NEW.TXT", {}, h);
    if (c.call == "open") rc = dos.Open("C:\\A.TXT", openmode::kRead, h);
    // Reading and writing need an open handle, so the hook is off while the file is opened and
    // closed and on just for the call under test.
    if (c.call == "read" || c.call == "write") {
      host.fault = nullptr;
      ASSERT_EQ(dos.Open("C:\\A.TXT", openmode::kReadWrite, h), 0);
      host.fault = [&](std::string_view call, std::string_view) { return call == c.call ? c.err : 0; };
      rc = c.call == "read" ? dos.Read(h, buf, 3, n) : dos.Write(h, "xyz", 3, n);
      host.fault = nullptr;
      dos.Close(h);
    }
    if (c.call == "erase") rc = dos.Erase("C:\\A.TXT");
    if (c.call == "rename") rc = dos.Rename("C:\\A.TXT", "C:\\B.TXT");
    if (c.call == "mkdir") rc = dos.MakeDir("C:\\NEWDIR");
    if (c.call == "findfirst") rc = dos.FindFirst("C:\\*.*", 0xF7, rec);
    if (c.call == "setattr") rc = dos.SetAttr("C:\\A.TXT", 0);
    if (c.call == "chdir") rc = dos.ChangeDir("C:\\BIN");
    host.fault = nullptr;
    EXPECT_EQ(rc, c.code) << c.call << " " << c.err;
    EXPECT_EQ(dos.TakeCriticalError(), c.critical) << c.call << " " << c.err;
    EXPECT_EQ(dos.TakeCriticalError(), 0) << "the record is cleared";
  }
  EXPECT_EQ(host.ReadFile("A.TXT"), "abc");
  EXPECT_FALSE(std::filesystem::exists(host.Host("new.txt")));
}

// A full disk is no error to the caller: Write returns 0 and records no critical error, so the
// count is the one sign that bytes are missing.
TEST(DosErrors, FullDiskOnWriteIsAShortCount) {
  test::TestHost host;
  Dos& dos = *host.dos;
  FileHandle h;
  ASSERT_EQ(dos.Create("C:\\OUT.BIN", {}, h), 0);
  host.fault = [](std::string_view call, std::string_view) { return call == "write" ? ENOSPC : 0; };
  // Starts at a wrong value, so that the 0 checked below must come from Write.
  size_t written = 99;
  EXPECT_EQ(dos.Write(h, "data", 4, written), 0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(dos.TakeCriticalError(), 0);
  host.fault = nullptr;
  dos.Close(h);
}

// A real short write: the host refuses to grow the file past a limit, as a full disk does.
TEST(DosErrors, RealShortWriteStopsAtTheLimit) {
  test::TestHost host;
  Dos& dos = *host.dos;
  FileHandle h;
  ASSERT_EQ(dos.Create("C:\\OUT.BIN", {}, h), 0);
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // The first block of 6000 bytes fits; the second has room for 10000 - 6000 = 4000 of its bytes.
  small.rlim_cur = 10000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string block(6000, 'x');
  size_t written = 0;
  int first = dos.Write(h, block.data(), block.size(), written);
  size_t firstWritten = written;
  int second = dos.Write(h, block.data(), block.size(), written);
  // The limit holds for the whole process, so it is put back before the results are checked.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(firstWritten, 6000u);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(written, 4000u);
  dos.Close(h);
  EXPECT_EQ(std::filesystem::file_size(host.Host("out.bin")), 10000u);
}

}  // namespace
}  // namespace pl
