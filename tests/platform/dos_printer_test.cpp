#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/dos/posix_printer.h"
#include "support/test_host.h"

namespace pl {
namespace {

TEST(DosPrinter, UnsetIsNotReady) {
  auto printer = MakePosixPrinterFor("");
  EXPECT_FALSE(printer->Ready());
  EXPECT_FALSE(printer->Print("x"));
  unsetenv("PL44_PRINTER");
  EXPECT_FALSE(MakePosixPrinter()->Ready());
}

TEST(DosPrinter, AFileIsAppendedTo) {
  test::TestHost host;
  host.WriteFile("spool.txt", "before\r\n");
  setenv("PL44_PRINTER", host.Host("spool.txt").c_str(), 1);
  auto printer = MakePosixPrinter();
  unsetenv("PL44_PRINTER");
  ASSERT_TRUE(printer->Ready());
  EXPECT_TRUE(printer->Print("line one\r\n"));
  EXPECT_TRUE(printer->Print(std::string("\xC3\xC4\xC4 tree\r\n\f", 11)));
  EXPECT_EQ(host.ReadFile("spool.txt"), std::string("before\r\nline one\r\n\xC3\xC4\xC4 tree\r\n\f", 29));
  EXPECT_FALSE(MakePosixPrinterFor(host.Host("no/such/dir/file").string())->Ready());
}

TEST(DosPrinter, ACommandGetsTheBytesOnItsInput) {
  test::TestHost host;
  std::string out = host.Host("printed.txt").string();
  // Split at blanks and started without a shell: the ">" would be an argument, not a redirection.
  auto printer = MakePosixPrinterFor("|/usr/bin/tee -a " + out);
  ASSERT_TRUE(printer->Ready());
  EXPECT_TRUE(printer->Print("Page 1\r\n"));
  EXPECT_TRUE(printer->Print("more\r\n\f"));  // the form feed ends the printout
  EXPECT_EQ(host.ReadFile("printed.txt"), "Page 1\r\nmore\r\n\f");
  EXPECT_TRUE(printer->Print("second job\r\n"));
  printer.reset();  // the last printout ends with the printer
  EXPECT_EQ(host.ReadFile("printed.txt"), "Page 1\r\nmore\r\n\fsecond job\r\n");
  // Found along PATH when no directory is named.
  EXPECT_TRUE(MakePosixPrinterFor("|cat")->Ready());
}

TEST(DosPrinter, ACommandThatFailsOrIsMissingIsReported) {
  EXPECT_FALSE(MakePosixPrinterFor("|/nonexistent/lpr")->Ready());
  EXPECT_FALSE(MakePosixPrinterFor("|/nonexistent/lpr")->Print("x"));
  EXPECT_FALSE(MakePosixPrinterFor("|")->Ready());
  // A command that stops reading at once: no SIGPIPE kills us, the printout fails.
  auto printer = MakePosixPrinterFor("|/bin/false");
  ASSERT_TRUE(printer->Ready());
  std::string big(1 << 20, 'x');
  big += '\f';
  EXPECT_FALSE(printer->Print(big));
}

}  // namespace
}  // namespace pl
