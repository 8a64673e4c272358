/*
 * Checks how a DOS command line is taken apart before anything runs. ParseCommandLine yields a
 * pipeline with one command for each program, holding its words, its tail and its redirections; a
 * syntax error or a blank line leaves the pipeline empty. LineAfterSwitch is tested apart, as the
 * step that cuts the line out from behind /C.
 */
#include "plcmd/command_line.h"

#include <gtest/gtest.h>

namespace pl::plcmd {
namespace {

using Words = std::vector<std::string>;

// Flattens the redirections, in their order, into one string for comparing: each is its sign, its
// target and a blank, as in "<IN.TXT >>LOG.TXT ".
std::string Redirects(const Command& c) {
  std::string out;
  for (const auto& r : c.redirects) {
    out += r.kind == RedirectKind::Input ? "<" : r.kind == RedirectKind::Output ? ">" : ">>";
    out += r.target + " ";
  }
  return out;
}

TEST(CommandLine, WordsTailAndRedirections) {
  struct Case {
    std::string line;
    Words words;
    std::string tail;
    std::string redirects;
  };
  // The tail is the text behind the program name with its blanks kept and the redirections cut
  // out. "X >A >B" therefore leaves two blanks, one from before each sign.
  const Case cases[] = {
      {"PKZIP -a  -o D:\\OUT\\NEW @C:\\PL\\PL44RESP.$!$",
       {"PKZIP", "-a", "-o", "D:\\OUT\\NEW", "@C:\\PL\\PL44RESP.$!$"},
       " -a  -o D:\\OUT\\NEW @C:\\PL\\PL44RESP.$!$",
       ""},
      {"ARCA D:\\OUT\\NEW A.TXT B.TXT  /D",
       {"ARCA", "D:\\OUT\\NEW", "A.TXT", "B.TXT", "/D"},
       " D:\\OUT\\NEW A.TXT B.TXT  /D",
       ""},
      {"  ARCA D:\\OUT\\NEW \t", {"ARCA", "D:\\OUT\\NEW"}, " D:\\OUT\\NEW \t", ""},
      {"PKZIP -vts DATA > DATA.VTS", {"PKZIP", "-vts", "DATA"}, " -vts DATA ", ">DATA.VTS "},
      {"SORT<IN.TXT>>LOG.TXT", {"SORT"}, "", "<IN.TXT >>LOG.TXT "},
      {">OUT.TXT ECHO hi", {"ECHO", "hi"}, " hi", ">OUT.TXT "},
      {"X >A >B", {"X"}, "  ", ">A >B "},
      {"C:\\LEFT\\\\X.EXE -sPW", {"C:\\LEFT\\\\X.EXE", "-sPW"}, " -sPW", ""},
      // Nothing but blanks, redirections and pipes is special.
      {"ECHO a;b $(rm x) `id` && y \"q\" 'z'",
       {"ECHO", "a;b", "$(rm", "x)", "`id`", "&&", "y", "\"q\"", "'z'"},
       " a;b $(rm x) `id` && y \"q\" 'z'",
       ""},
      // The line ends at a line end.
      {"A B\r\nC D", {"A", "B"}, " B", ""},
  };
  for (const auto& c : cases) {
    CommandLine parsed = ParseCommandLine(c.line);
    ASSERT_FALSE(parsed.syntaxError) << c.line;
    // An assertion, since the checks below index pipeline[0].
    ASSERT_EQ(parsed.pipeline.size(), 1u) << c.line;
    EXPECT_EQ(parsed.pipeline[0].words, c.words) << c.line;
    EXPECT_EQ(parsed.pipeline[0].tail, c.tail) << c.line;
    EXPECT_EQ(Redirects(parsed.pipeline[0]), c.redirects) << c.line;
  }
}

TEST(CommandLine, PipesJoinPrograms) {
  CommandLine parsed = ParseCommandLine("PKUNZIP -C C:\\LEFT\\X.ZIP A.TXT | LIST /S");
  ASSERT_EQ(parsed.pipeline.size(), 2u);
  EXPECT_EQ(parsed.pipeline[0].words, (Words{"PKUNZIP", "-C", "C:\\LEFT\\X.ZIP", "A.TXT"}));
  EXPECT_EQ(parsed.pipeline[1].words, (Words{"LIST", "/S"}));
  EXPECT_EQ(parsed.pipeline[1].tail, " /S");

  // The signs need no blanks around them: "|" also ends the target IN.
  parsed = ParseCommandLine("A<IN|B|C>OUT");
  ASSERT_EQ(parsed.pipeline.size(), 3u);
  EXPECT_EQ(Redirects(parsed.pipeline[0]), "<IN ");
  EXPECT_EQ(parsed.pipeline[1].words, Words{"B"});
  EXPECT_EQ(Redirects(parsed.pipeline[2]), ">OUT ");
}

TEST(CommandLine, BlankLinesAndSyntaxErrors) {
  for (std::string line : {"", "   ", "\t", "\r\n"}) {
    CommandLine parsed = ParseCommandLine(line);
    EXPECT_FALSE(parsed.syntaxError);
    EXPECT_TRUE(parsed.pipeline.empty());
  }
  // A pipe needs a program on both sides, and a redirection needs both a target and a program.
  for (std::string line : {"A |", "| B", "A || B", "A > ", "A <", "A >|B", ">OUT", " > OUT  "}) {
    CommandLine parsed = ParseCommandLine(line);
    EXPECT_TRUE(parsed.syntaxError) << line;
    EXPECT_TRUE(parsed.pipeline.empty()) << line;
  }
}

// The switch counts only at the start, in either case, and the text behind it keeps its leading
// blank.
TEST(CommandLine, TheLineFollowsTheSwitch) {
  EXPECT_EQ(LineAfterSwitch("/C PKZIP -a"), " PKZIP -a");
  EXPECT_EQ(LineAfterSwitch("  /c PKZIP"), " PKZIP");
  EXPECT_EQ(LineAfterSwitch("/CPKZIP"), "PKZIP");
  EXPECT_EQ(LineAfterSwitch("/C"), "");
  EXPECT_EQ(LineAfterSwitch("PKZIP /C"), "PKZIP /C");
  EXPECT_EQ(LineAfterSwitch(""), "");
}

}  // namespace
}  // namespace pl::plcmd
