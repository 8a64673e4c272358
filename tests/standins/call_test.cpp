// The call: name, command line, switches, passwords and the response file.
#include "standins/standin_fixture.h"

namespace pl::standin {
namespace {

using test::StandinTest;
using Words = std::vector<std::string>;

class CallTest : public StandinTest {};

// The arguments are taken by value because ReadCall needs writable `char*` pointers, which here
// point into this function's own strings. No null pointer closes the list, so the count alone
// bounds it.
standin::Call Read(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ReadCall(static_cast<int>(argv.size()), argv.data());
}

TEST_F(CallTest, TheNameAndTheExactTail) {
  // Held by a pointer so that the variable can be dropped in the middle of the test.
  auto tail = std::make_unique<test::ScopedEnv>("PL44_CMDTAIL", " -a   X.ZIP @R ");
  standin::Call call = Read({"/opt/pl/bin/pkzip", "-a", "X.ZIP", "@R"});
  EXPECT_EQ(call.name, "PKZIP");
  // The tail splits into the same three words as the arguments, so it is believed and its blanks
  // are kept exactly.
  EXPECT_EQ(call.tail, " -a   X.ZIP @R ");
  EXPECT_EQ(call.words, (Words{"-a", "X.ZIP", "@R"}));
  // A tail that does not agree with the arguments was left by someone else.
  call = Read({"ARCA.COM", "D:\\OUT\\NEW", "A.TXT"});
  EXPECT_EQ(call.name, "ARCA");
  // Here the tail is rebuilt from the arguments, joined by single blanks.
  EXPECT_EQ(call.tail, "D:\\OUT\\NEW A.TXT");
  tail.reset();
  EXPECT_EQ(Read({"list", "/S"}).name, "LIST");
  EXPECT_EQ(Read({"list"}).words, Words{});
}

TEST_F(CallTest, SwitchesIgnoreCaseAndPasswordsKeepIt) {
  EXPECT_TRUE(SameText("-Vts", "-vTS"));
  EXPECT_FALSE(SameText("-a", "-ab"));
  EXPECT_TRUE(StartsWithText("/WP", "/w"));
  EXPECT_TRUE(IsSwitch("-a") && IsSwitch("/R") && !IsSwitch("A.TXT") && !IsSwitch(""));

  struct Case {
    std::string word;
    std::optional<std::string> password;
  };
  const Case cases[] = {
      {"-sSeCrEt", "SeCrEt"}, {"-Sx", "x"},     {"/G=Pass", "Pass"},  {"/g=", ""},
      {"/GPass", "Pass"},     {"/gP=1", "P=1"}, {"-a", std::nullopt}, {"/WP", std::nullopt},
  };
  // An empty password and no password differ: "/g=" gives "", "-a" gives nothing. With /G matched
  // before /G=, "/G=Pass" would wrongly give "=Pass".
  for (const auto& c : cases) EXPECT_EQ(PasswordOf(c.word, {"-s", "/G=", "/G"}), c.password) << c.word;

  struct Command {
    std::string word, letters;
    std::optional<std::string> password;
  };
  const Command commands[] = {
      {"-agPW", "a", "PW"},      {"egSecret", "e", "Secret"},   {"EOGx", "eo", "x"},
      {"-dg", "d", ""},          {"-axc", "axc", std::nullopt}, {"x", "x", std::nullopt},
      {"/T", "t", std::nullopt}, {"-ag-g", "a", "-g"},
  };
  // The first g ends the letters and all after it is the password in its own case: "-ag-g" gives
  // "a" and "-g", "-dg" gives "d" and an empty password.
  for (const auto& c : commands) {
    CommandWord w = SplitCommandWord(c.word);
    EXPECT_EQ(w.letters, c.letters) << c.word;
    EXPECT_EQ(w.password, c.password) << c.word;
  }
}

TEST_F(CallTest, TheResponseFileHoldsOneNameALine) {
  // Covers a blank line, blanks around a name and a last line without an ending; none of them may
  // add or spoil a name.
  tree.Write("PL/PL44RESP.$!$", "A.TXT\r\nB.TXT\r\n\r\n  C.TXT \r\nD.TXT");
  tree.Write("WORK/LF.LST",
             "E.TXT\nF.TXT\n\x1a"
             "junk\n");
  standin::Call call = Call();
  std::string error;
  EXPECT_TRUE(IsResponseFileWord("@C:\\PL\\PL44RESP.$!$"));
  EXPECT_FALSE(IsResponseFileWord("@"));
  EXPECT_FALSE(IsResponseFileWord("A.TXT"));
  EXPECT_EQ(ReadResponseFile(call, "@C:\\PL\\\\PL44RESP.$!$", error),
            (Words{"A.TXT", "B.TXT", "C.TXT", "D.TXT"}));
  // The byte 1A ends a DOS text, so "junk" is not read. The name is found though its case differs
  // from the file's.
  EXPECT_EQ(ReadResponseFile(call, "@lf.lst", error), (Words{"E.TXT", "F.TXT"}));
  tree.Write("WORK/EMPTY.LST", "");
  // An empty file is a valid list of no names, not an error.
  EXPECT_EQ(ReadResponseFile(call, "@EMPTY.LST", error), Words{});

  EXPECT_EQ(ReadResponseFile(call, "@C:\\PL\\MISSING.$!$", error), std::nullopt);
  EXPECT_EQ(error, "cannot read the list of names C:\\PL\\MISSING.$!$ (No such file or directory)");
  EXPECT_EQ(ReadResponseFile(call, "@Q:\\X", error), std::nullopt);
  // A drive that is not there gives no system error to quote, so the parentheses are left out.
  EXPECT_EQ(error, "cannot read the list of names Q:\\X");
}

TEST_F(CallTest, OneLineForTheUser) {
  standin::Call call = Call("ZIP2EXE");
  test::StderrCapture err;
  // Both functions return 1, which a caller can pass on as its exit status.
  EXPECT_EQ(CannotBeDoneHere(call, "making a DOS self-extracting program"), 1);
  EXPECT_EQ(Fail(call, "cannot read X.ZIP"), 1);
  Say(call, "done.");
  EXPECT_EQ(err.Text(),
            "ZIP2EXE: making a DOS self-extracting program cannot be done on Linux; nothing was changed.\n"
            "ZIP2EXE: cannot read X.ZIP; nothing was changed.\n"
            "ZIP2EXE: done.\n");
}

}  // namespace
}  // namespace pl::standin
