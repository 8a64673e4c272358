// The PKZIP and PKUNZIP command lines read into commands: every switch the builders write, what
// each means here, and the lines that are refused before anything is done.
#include "platform/dos/dos_time.h"
#include "standins/pkzip/pkzip.h"
#include "standins/standin_fixture.h"

namespace pl::standin::pkzip {
namespace {

using test::StandinTest;

// Zip and Unzip build a Call from a DOS command tail and parse it: an empty optional means the
// line was refused, with the reason in complaint. The Call stays in the fixture because the notes
// are said through it, so NotesOf has to follow the parse whose notes it prints; a later parse
// replaces the Call, and with it the program the notes speak for.
class PkzipSwitches : public StandinTest {
 protected:
  std::optional<ZipCommand> Zip(std::string_view tail) {
    call = Call("PKZIP", tail);
    return ParseZipCommand(call, complaint);
  }
  std::optional<UnzipCommand> Unzip(std::string_view tail) {
    call = Call("PKUNZIP", tail);
    return ParseUnzipCommand(call, complaint);
  }
  std::string NotesOf(const Notes& notes) {
    // The capture has to exist before SayAll, since its constructor points descriptor 2 at a file.
    // Text() puts the real standard error back before it reads that file.
    test::StderrCapture err;
    notes.SayAll(call);
    return err.Text();
  }
  standin::Call call = Call();
  std::string complaint;
};

TEST_F(PkzipSwitches, EverySwitchOfTheBuildersInTheirOrder) {
  auto cmd = Zip("-mu -t123199 -eb -jhsr -whs -o -c -z -ei -$C -! -sPass.Word D:\\OUT\\NEW @C:\\PL\\R.LST");
  ASSERT_TRUE(cmd) << complaint;
  // -mu fills two fields: the operation is Update and move is set beside it.
  EXPECT_EQ(cmd->op, ZipOp::Update);
  EXPECT_TRUE(cmd->move);
  EXPECT_EQ(cmd->sinceDate, PackDate(1999, 12, 31));
  EXPECT_TRUE(cmd->hiddenToo);
  EXPECT_TRUE(cmd->newestDate);
  EXPECT_FALSE(cmd->keepDate);
  // Next to an operation such as -mu, -c and -z just set these flags. Given without one, they
  // become the operation Comments, as the next test shows.
  EXPECT_TRUE(cmd->fileComments);
  EXPECT_TRUE(cmd->archiveComment);
  EXPECT_EQ(cmd->password, "Pass.Word");
  EXPECT_EQ(cmd->archive, "D:\\OUT\\NEW");
  // The first word that is no switch names the archive and the rest are operands. A list keeps its
  // @, so whoever uses the operands has to tell it from a file name.
  EXPECT_EQ(cmd->operands, std::vector<std::string>{"@C:\\PL\\R.LST"});
  // Each switch without a Linux meaning is told once, the method once for -eb and -ei.
  EXPECT_EQ(NotesOf(cmd->notes),
            "PKZIP: no Linux tool writes imploded or shrunk members; the files are deflated.\n"
            "PKZIP: -jhsr has no meaning on Linux; the attributes are stored as Linux keeps them.\n"
            "PKZIP: -$ has no meaning on Linux; Linux drives have no volume label.\n"
            "PKZIP: -! has no meaning on Linux; no authenticity data is written.\n");
}

TEST_F(PkzipSwitches, OperationsAndTheirVariants) {
  struct Case {
    const char* tail;
    ZipOp op;
    bool move;
    bool recurse;
    bool paths;
  };
  // A line with no operation switch means Add, and so does -m, with move set. -p turns recurse on
  // as well, so "-a -p" and "-a -r -p" give the same command. -U and -MF read like their
  // lower-case forms, though case does matter for -w and -W further down.
  for (const Case& c : {
           Case{"-a  -o D:\\OUT\\NEW @R", ZipOp::Add, false, false, false},
           Case{"-f D:\\OUT\\X", ZipOp::Freshen, false, false, false},
           Case{"-U D:\\OUT\\X.ZIP C:\\LEFT\\A.TXT", ZipOp::Update, false, false, false},
           Case{"-m X", ZipOp::Add, true, false, false},
           Case{"-MF X", ZipOp::Freshen, true, false, false},
           Case{"-mu X", ZipOp::Update, true, false, false},
           Case{"-i  -o D:\\OUT\\NEW", ZipOp::AddChanged, false, false, false},
           Case{"-a -r  -o D:\\OUT\\NEW", ZipOp::Add, false, true, false},
           Case{"-a -p -o D:\\OUT\\NEW", ZipOp::Add, false, true, true},
           Case{"-a -r -p -o D:\\OUT\\NEW", ZipOp::Add, false, true, true},
           Case{"-d -sPW C:\\LEFT\\X.ZIP @R", ZipOp::Delete, false, false, false},
           Case{"-c X.ZIP", ZipOp::Comments, false, false, false},
           Case{"-z X.ZIP", ZipOp::Comments, false, false, false},
           Case{"-c X.ZIP @R D:\\OUT", ZipOp::Comments, false, false, false},
           Case{"-vc C:\\LEFT\\X.ZIP", ZipOp::View, false, false, false},
           Case{"-vts DATA", ZipOp::TechView, false, false, false},
           Case{"X.ZIP A.TXT", ZipOp::Add, false, false, false},
       }) {
    SCOPED_TRACE(c.tail);
    auto cmd = Zip(c.tail);
    // The lines after this dereference cmd, so a refused row has to end the test here.
    ASSERT_TRUE(cmd) << complaint;
    EXPECT_EQ(cmd->op, c.op);
    EXPECT_EQ(cmd->move, c.move);
    EXPECT_EQ(cmd->recurse, c.recurse);
    EXPECT_EQ(cmd->paths, c.paths);
  }
  // The letter after -vt is the sort order and comes back in lower case: -VTP gives 'p'. With no
  // letter it is 'o'.
  EXPECT_EQ(Zip("-vtd DATA")->techSort, 'd');
  EXPECT_EQ(Zip("-VTP DATA")->techSort, 'p');
  EXPECT_EQ(Zip("-vt DATA")->techSort, 'o');
  EXPECT_FALSE(Zip("-a X")->password);
  // A bare -s is accepted and leaves the password unset; the X after the space is not taken for
  // one.
  EXPECT_FALSE(Zip("-a -s X")->password);
  // -w includes hidden and system files; -W, the stored default, does not.
  EXPECT_FALSE(Zip("-a -Whs X")->hiddenToo);
  EXPECT_FALSE(Zip("-a -Jhsr X")->hiddenToo);
  EXPECT_TRUE(Zip("-a -k X")->keepDate);
}

// Years 80 to 99 belong to the 1900s and 00 to 79 to the 2000s, which fits DOS dates, as they
// start in 1980. The three good dates are the first day of that range, a leap day and its last
// day.
TEST_F(PkzipSwitches, TwoDigitYearsAndBadDates) {
  EXPECT_EQ(Zip("-a -t010180 X")->sinceDate, PackDate(1980, 1, 1));
  EXPECT_EQ(Zip("-a -t022900 X")->sinceDate, PackDate(2000, 2, 29));
  EXPECT_EQ(Zip("-a -t123179 X")->sinceDate, PackDate(2079, 12, 31));
  // In turn: too few digits, too many, a month 13, a 31 February, a 29 February in 1999, which is
  // no leap year, and a letter among the digits.
  for (const char* date : {"-t1231", "-t1231900", "-t133190", "-t023190", "-t022999", "-t12319x"}) {
    EXPECT_FALSE(Zip(std::string("-a ") + date + " X")) << date;
    EXPECT_EQ(complaint, std::string(date) + " is no date of the form MMDDYY");
  }
}

TEST_F(PkzipSwitches, RefusedLines) {
  struct Case {
    const char* tail;
    const char* complaint;
  };
  // A bare -t is unknown, unlike a bare -s. Two operations clash even where one is a move, as in
  // -m with -d, and the complaint names both switches in the order they were typed.
  for (const Case& c : {
           Case{"-a -q X", "unknown switch -q"},
           Case{"-a - X", "unknown switch -"},
           Case{"-a -t X", "unknown switch -t"},
           Case{"-a -vx X", "unknown switch -vx"},
           Case{"-a -jhx X", "unknown switch -jhx"},
           Case{"-a -u X", "-a and -u cannot be given together"},
           Case{"-m -d X", "-m and -d cannot be given together"},
           Case{"-a -o -k X", "-o and -k cannot be given together"},
           Case{"-a -o", "no ZIP file is named"},
       }) {
    EXPECT_FALSE(Zip(c.tail)) << c.tail;
    EXPECT_EQ(complaint, c.complaint) << c.tail;
  }
}

TEST_F(PkzipSwitches, UnzipOperationsAndTargets) {
  // The parser looks for the target directory on the disk, so OUT must exist before the rows run.
  // C:\LEFT is not made: the archive itself need not exist at this stage.
  tree.MakeDir("OUT");
  struct Case {
    const char* tail;
    UnzipOp op;
    bool overwrite, newer, freshen, paths;
    std::optional<std::string> target;
  };
  // -o, -n and -f extract on their own, and so does a line without switches. The target is found
  // behind a list too, and keeps its trailing backslash if it was typed with one.
  for (const Case& c : {
           Case{"-en X.ZIP C:\\OUT", UnzipOp::Extract, false, false, false, false, "C:\\OUT"},
           Case{"-e  X.ZIP C:\\OUT\\", UnzipOp::Extract, false, false, false, false, "C:\\OUT\\"},
           Case{"-ex -d -J -sPW X.ZIP C:\\OUT", UnzipOp::Extract, false, false, false, true, "C:\\OUT"},
           Case{"-o X.ZIP C:\\OUT", UnzipOp::Extract, true, false, false, false, "C:\\OUT"},
           Case{"-n -$ X.ZIP C:\\OUT", UnzipOp::Extract, false, true, false, false, "C:\\OUT"},
           Case{"-f X.ZIP C:\\OUT", UnzipOp::Extract, false, false, true, false, "C:\\OUT"},
           Case{"-en C:\\LEFT\\X.ZIP @R C:\\OUT", UnzipOp::Extract, false, false, false, false, "C:\\OUT"},
           Case{"C:\\LEFT\\X.ZIP @R C:\\OUT", UnzipOp::Extract, false, false, false, false, "C:\\OUT"},
           Case{"C:\\PL\\$!$\\X.ZIP", UnzipOp::Extract, false, false, false, false, std::nullopt},
           Case{"-t X.ZIP C:\\OUT", UnzipOp::Test, false, false, false, false, "C:\\OUT"},
           Case{"-C C:\\LEFT\\X.ZIP A.TXT", UnzipOp::Console, false, false, false, false, std::nullopt},
           Case{"-pa X.ZIP C:\\OUT", UnzipOp::Print, false, false, false, false, "C:\\OUT"},
           Case{"-pb X.ZIP C:\\OUT", UnzipOp::Print, false, false, false, false, "C:\\OUT"},
           // The delete item goes to PKZIP: a -d here, wherever it stands, asks for the paths.
           Case{"-d -sPW X.ZIP C:\\OUT", UnzipOp::Extract, false, false, false, true, "C:\\OUT"},
           Case{"-t -d X.ZIP C:\\OUT", UnzipOp::Test, false, false, false, true, "C:\\OUT"},
       }) {
    SCOPED_TRACE(c.tail);
    auto cmd = Unzip(c.tail);
    ASSERT_TRUE(cmd) << complaint;
    EXPECT_EQ(cmd->op, c.op);
    EXPECT_EQ(cmd->overwrite, c.overwrite);
    EXPECT_EQ(cmd->newer, c.newer);
    EXPECT_EQ(cmd->freshen, c.freshen);
    EXPECT_EQ(cmd->paths, c.paths);
    // Both sides are optionals, so a row with nullopt also proves that no target was taken.
    EXPECT_EQ(cmd->target, c.target);
  }
  auto cmd = Unzip("-C C:\\LEFT\\X.ZIP A.TXT");
  // A plain name after the archive stays an operand; it is not looked up as a directory.
  EXPECT_EQ(cmd->operands, std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(Unzip("-ex -sSecret X.ZIP C:\\OUT")->password, "Secret");
  EXPECT_EQ(Unzip("-pa X.ZIP C:\\OUT")->asciiPrint, true);
  // -J stands twice in the line and is told once.
  EXPECT_EQ(NotesOf(Unzip("-en -$ -J -J X.ZIP C:\\OUT")->notes),
            "PKUNZIP: -$ has no meaning on Linux; Linux drives have no volume label.\n"
            "PKUNZIP: -J has no meaning on Linux; the files get the attributes Linux gives them.\n");

  // A full path with no directory behind it is refused rather than passed on as a member name.
  EXPECT_FALSE(Unzip("-en X.ZIP C:\\NOWHERE"));
  EXPECT_EQ(complaint, "the directory C:\\NOWHERE does not exist");
  // Naming a second directory is refused even when it is the same one.
  EXPECT_FALSE(Unzip("-en X.ZIP C:\\OUT C:\\OUT"));
  EXPECT_EQ(complaint, "two directories to extract into are named");
  EXPECT_FALSE(Unzip("-t -en X.ZIP"));
  EXPECT_EQ(complaint, "-t and -en cannot be given together");
  EXPECT_FALSE(Unzip("-ek X.ZIP"));
  EXPECT_EQ(complaint, "unknown switch -ek");
  EXPECT_FALSE(Unzip("-en"));
  EXPECT_EQ(complaint, "no ZIP file is named");
}

}  // namespace
}  // namespace pl::standin::pkzip
