// ARCA and ARCE: every command line their builders and the archive window produce, through plcmd
// on real files, checked with arc, lsar and our own reader.
#include "standins/arc_fixture.h"

namespace pl::test {
namespace {

using ArcaLines = ArcStandinTest;

// Each row gives a title, a setup, the command line and the checks on its result. The rows that
// move files delete their sources, so every row's setup calls ThreeFiles afresh.
TEST_F(ArcaLines, ArcaLines) {
  // B.TXT's expected length is taken from the text itself, so a change to PackableText needs no
  // new number in the rows.
  const uint32_t packable = static_cast<uint32_t>(PackableText().size());
  RunTable({
      {"add the names on the line (the batch line ends in a blank)", [&] { ThreeFiles(); },
       [] { return "ARCA D:\\OUT\\NEW A.TXT B.TXT "; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The line says NEW with no extension, and the archive is looked for as new.arc. A.TXT's
         // 6 bytes are "alpha" and its newline.
         ExpectMembers(Out("new.arc"), {{"A.TXT", 6}, {"B.TXT", packable}});
         EXPECT_TRUE(ArcTestsWhole(Out("new.arc")));
         EXPECT_EQ(ArcContents(Out("new.arc"))["B.TXT"], PackableText());
         // Index 1 is B.TXT, the second member in the order the line named them.
         EXPECT_EQ(OwnReader(Out("new.arc"))[1].date, PackDate(2001, 2, 3));
         // Without /D the sources stay: A.TXT and B.TXT, and seq.txt, which the line never named.
         EXPECT_EQ(Entries(Left()).size(), 3u);
       }},
      {"move: each batch ends in /D", [&] { ThreeFiles(); },
       [] { return "ARCA D:\\OUT\\NEW A.TXT B.TXT  /D"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         ExpectMembers(Out("new.arc"), {{"A.TXT", 6}, {"B.TXT", packable}});
         // Only the two files that went into the archive are deleted; a file the line did not name
         // must survive a move.
         EXPECT_EQ(Entries(Left()), std::vector<std::string>{"seq.txt"});
       }},
      {"one file a run, moved", [&] { ThreeFiles(); }, [] { return "ARCA  D:\\OUT\\A C:\\LEFT\\A.TXT /d"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The source is given with its full path, yet the member is stored under its bare name.
         // The lower-case /d counts as /D.
         ExpectMembers(Out("a.arc"), {{"A.TXT", 6}});
         EXPECT_FALSE(tree.Exists("c/LEFT/a.txt"));
       }},
      {"update of an archive in the RIGHT window replaces its member",
       [&] {
         MakeArc(Out("X.ARC"), {{"A.TXT", "old alpha\n"}, {"Z.TXT", "zed\n"}}, {}, kOld);
         ThreeFiles();
       },
       [] { return "ARCA D:\\OUT\\X.ARC C:\\LEFT\\A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // A.TXT shrinks from the 10 bytes of "old alpha\n" to 6 and appears once, so it was
         // replaced, not added beside the old member. Z.TXT keeps its 4 bytes, since the line did
         // not name it.
         ExpectMembers(Out("X.ARC"), {{"A.TXT", 6}, {"Z.TXT", 4}});
         EXPECT_EQ(ArcContents(Out("X.ARC"))["A.TXT"], "alpha\n");
       }},
      {"no names: the whole directory", [&] { ThreeFiles(); }, [] { return "ARCA D:\\OUT\\NEW "; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The file is seq.txt on disk, but its member name is upper case.
         EXPECT_EQ(OwnNames(Out("new.arc")), (std::vector<std::string>{"A.TXT", "B.TXT", "SEQ.TXT"}));
         EXPECT_TRUE(ArcTestsWhole(Out("new.arc")));
         EXPECT_EQ(ArcContents(Out("new.arc"))["SEQ.TXT"], TextArcSqueezesWrongly());
       }},
      {"the conversion's move of a scratch directory, ending in /D", [&] { ThreeFiles(); },
       [] { return "ARCA D:\\OUT\\NEW.ARC C:\\LEFT\\*.* /D"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The pattern *.* takes all three files, so the directory must be empty after the move.
         EXPECT_EQ(OwnNames(Out("new.arc")).size(), 3u);
         EXPECT_TRUE(Entries(Left()).empty());
       }},
      {"ARCA takes no switch but /D", [&] { ThreeFiles(); }, [] { return "ARCA D:\\OUT\\NEW A.TXT /Q"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 1);
         EXPECT_EQ(r.err, "ARCA: unknown command /Q; nothing was changed.\n");
         // An empty D:\OUT shows that the switch is refused before any archive is made, although
         // A.TXT is a good name.
         EXPECT_TRUE(Entries(Out()).empty());
       }},
  });
}

TEST_F(ArcaLines, ArceLines) {
  RunTable({
      {"one archive into the RIGHT directory, files there kept",
       [&] {
         LeftArchive();
         // This text differs from the archive's "old alpha\n", so the content tells which of the
         // two files survived.
         tree.Write("d/OUT/A.TXT", "mine\n");
       },
       [] { return "ARCE X.ARC D:\\OUT"; },
       [&](const ChildResult& r) {
         // Keeping a file that is already there is not a failure: the status stays 0.
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"A.TXT", "B.TXT", "C.DAT"}));
         EXPECT_EQ(ReadFile(Out("A.TXT")), "mine\n");
         EXPECT_EQ(ReadFile(Out("C.DAT")), NoiseBytes(3000));
         // An unpacked file takes its time from the member, not from the moment of unpacking.
         EXPECT_EQ(MtimeOf(Out("B.TXT")), kOld);
       }},
      {"/R replaces the files there",
       [&] {
         LeftArchive();
         tree.Write("d/OUT/A.TXT", "mine\n");
       },
       [] { return "ARCE X.ARC D:\\OUT /r"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(ReadFile(Out("A.TXT")), "old alpha\n");
       }},
      {"archive window: the members named, then the directory", [&] { LeftArchive(); },
       [] { return "ARCE C:\\LEFT\\X.ARC A.TXT C.DAT D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The last argument is the target directory and those before it choose members, so B.TXT
         // stays out.
         EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"A.TXT", "C.DAT"}));
       }},
      {"archive window, test", [&] { LeftArchive(); },
       [] { return "ARCE C:\\LEFT\\X.ARC A.TXT B.TXT D:\\OUT /T"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_NE(r.out.find("Testing file: A.TXT"), std::string::npos);
         EXPECT_NE(r.out.find("Testing file: B.TXT"), std::string::npos);
         EXPECT_EQ(r.out.find("C.DAT"), std::string::npos);
         // With /T the directory on the line is accepted, but nothing is written to it.
         EXPECT_TRUE(Entries(Out()).empty());
       }},
      {"the member view",
       [&] {
         LeftArchive();
         FakeTool("less", "cat > \"" + tree.Path("c/PL/paged") + "\"\n");
       },
       [] { return "ARCE C:\\LEFT\\X.ARC C.DAT /P | LIST /S"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // C.DAT is noise rather than text, so equality shows that the pipe changed no byte.
         EXPECT_EQ(tree.Read("c/PL/paged"), NoiseBytes(3000));
       }},
      {"the conversion's extraction into the current directory", [&] { LeftArchive(); },
       [] { return "ARCE C:\\LEFT\\X.ARC"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // With no directory given, the members land in C:\LEFT beside X.ARC, which is kept.
         EXPECT_EQ(Entries(Left()), (std::vector<std::string>{"A.TXT", "B.TXT", "C.DAT", "X.ARC"}));
       }},
      {"a switch ARCE does not know", [&] { LeftArchive(); }, [] { return "ARCE X.ARC D:\\OUT /X"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 1);
         EXPECT_EQ(r.err, "ARCE: unknown command /X; nothing was changed.\n");
         EXPECT_TRUE(Entries(Out()).empty());
       }},
  });
}

}  // namespace
}  // namespace pl::test
