// PAK: every command line its builders and the archive window produce, through plcmd on real
// files, checked with arc, lsar and our own reader; and the PAK archives arc cannot read (crushed
// members, a self-extracting program, members stored with directories) built byte by byte.
#include "standins/arc_fixture.h"

namespace pl::test {
namespace {

// Goes behind the archive's end marker. The rows that rewrite M.PAK expect the file to end in
// exactly these bytes again.
const std::string kTrailer = "PAK records after the end";

// Holds the archives and checks that both tables share. Each table row has a title, a setup, a
// function giving the command line and a check of the child's result. All but the title are
// lambdas, so building the table touches no files.
class PakLines : public ArcStandinTest {
 protected:
  // M.PAK in C:\LEFT: a crushed member (method 10, which only unar knows; its data is no real
  // crushed stream), a stored one, and bytes after the end marker.
  void CrushedArchive() {
    // The 80 noise bytes fix the length that CrushedMember cuts out later, so the two numbers must
    // change together. D.TXT uses method 2, which keeps its data as plain text, so it can still be
    // unpacked and tested when C.TXT cannot.
    Bytes b = WithCrcs(BuildArc({{.name = "C.TXT",
                                  .data = Text(NoiseBytes(80)),
                                  .method = 10,
                                  .time = DosTime(10, 0),
                                  .date = DosDate(1995, 4, 20)},
                                 {.name = "D.TXT",
                                  .data = Text("stored\n"),
                                  .method = 2,
                                  .time = DosTime(10, 0),
                                  .date = DosDate(1995, 4, 20)}}));
    // Appended only after BuildArc and WithCrcs are done, so the text lies outside the archive
    // proper.
    PutText(b, kTrailer);
    WriteBytes(Left("M.PAK"), b);
  }
  // The one line for a DOS self-extracting program, and nothing made.
  void ExpectCannotMakeAProgram(const ChildResult& r) {
    EXPECT_EQ(r.status, 1);
    // Compares the whole error output, so one more line of any kind fails the row.
    EXPECT_EQ(
        r.err,
        "PAK: making a DOS self-extracting program (/EXE) cannot be done on Linux; nothing was changed.\n");
    EXPECT_TRUE(Entries(Out()).empty());
  }
  // P.PAK in C:\LEFT: members stored with directories, the DOS way and the Unix way.
  void PathArchive() {
    // The C++ escape makes the first name SUB\F.TXT with one backslash; the second has a slash.
    // Extraction has to treat both characters as separators.
    WriteBytes(Left("P.PAK"), WithCrcs(BuildArc({{.name = "SUB\\F.TXT", .data = Text("in sub\n")},
                                                 {.name = "SUB/G.TXT", .data = Text("also\n")}})));
  }
  // The bytes of M.PAK's crushed member, header and data.
  std::string CrushedMember(const std::string& archive) {
    std::string bytes = ReadFile(archive);
    // Looks for the marker byte 1A, method 10 and the start of the name: 2 + 5 = 7 bytes, without
    // a terminating zero. The literal is split because C is a hex digit and would otherwise be
    // read as part of the \x0a escape.
    size_t at =
        bytes.find(std::string("\x1a\x0a"
                               "C.TXT",
                               7));
    // 29 header bytes and 80 data bytes make 109. A member that is not found gives an empty
    // string, so the size check in the update row fails with 0 instead of 109.
    return at == std::string::npos ? "" : bytes.substr(at, 29 + 80);
  }
};

// Runs the lines that add to archives and checks names, sizes, contents and messages. The lambdas
// capture the fixture and packable by reference, so the rows can only be run inside this function.
TEST_F(PakLines, CompressLines) {
  const uint32_t packable = static_cast<uint32_t>(PackableText().size());
  RunTable({
      {"add with remarks and a password, names from the response file", [&] { ThreeFiles(); },
       [&] {
         // The password follows an equals sign here, while the extraction table uses /GSECRET
         // without one; both spellings have to be accepted.
         return "PAK a /R /G=SECRET D:\\OUT\\NEW.PAK " + Respond({"A.TXT", "B.TXT"});
       },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // A file that did not exist gets a lower-case host name, so NEW.PAK becomes new.pak.
         // Archives already there, such as X.PAK, keep their spelling.
         EXPECT_EQ(Entries(Out()), std::vector<std::string>{"new.pak"});
         ExpectMembers(Out("new.pak"), {{"A.TXT", 6}, {"B.TXT", packable}});
         EXPECT_TRUE(ArcTestsWhole(Out("new.pak"), "SECRET"));
         EXPECT_EQ(ArcContents(Out("new.pak"), "SECRET")["B.TXT"], PackableText());
         // Both notices are expected once and in this order, although two files go in.
         EXPECT_EQ(
             r.err,
             "PAK: crushing and distilling have no Linux writer; the files are crunched or squashed by arc "
             "instead.\n"
             "PAK: remarks cannot be stored on Linux (arc keeps none); the files are added without them.\n");
       }},
      {"include subdirectories, run once without a list: the whole tree",
       [&] {
         // D.TXT has a name of its own, while SUB\A.TXT collides with the A.TXT above it, because
         // members are stored by bare name.
         ThreeFiles();
         tree.Write("c/LEFT/SUB/D.TXT", "deeper\n");
         tree.Write("c/LEFT/SUB/A.TXT", "another alpha\n");
       },
       [] { return "PAK a /R /I D:\\OUT\\NEW.PAK"; },
       [&](const ChildResult& r) {
         // The archive is made, yet the status is 1 because one file had to be left out.
         EXPECT_EQ(r.status, 1);
         EXPECT_EQ(OwnNames(Out("new.pak")),
                   (std::vector<std::string>{"A.TXT", "B.TXT", "D.TXT", "SEQ.TXT"}));
         // The file from the top directory wins: "alpha\n", not "another alpha\n" from SUB.
         EXPECT_EQ(ArcContents(Out("new.pak"))["A.TXT"], "alpha\n");
         EXPECT_NE(r.err.find("SUB\\A.TXT is left out: A.TXT goes in under the same name"),
                   std::string::npos);
       }},
      {"one file a run: the archive named without .PAK", [&] { ThreeFiles(); },
       [] { return "PAK a /I D:\\OUT\\A C:\\LEFT\\A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // D:\OUT\A has no extension, so .PAK is added, and the new file is a.pak in lower case.
         ExpectMembers(Out("a.pak"), {{"A.TXT", 6}});
       }},
      {"update",
       [&] {
         // The members are dated kOld so that the file in C:\LEFT counts as newer. A.TXT then
         // shrinks from 10 bytes to 6, while Z.TXT is not named on the command line and keeps its
         // 4.
         MakeArc(Out("X.PAK"), {{"A.TXT", "old alpha\n"}, {"Z.TXT", "zed\n"}}, {}, kOld);
         ThreeFiles();
       },
       [] { return "PAK U D:\\OUT\\X.PAK C:\\LEFT\\A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         ExpectMembers(Out("X.PAK"), {{"A.TXT", 6}, {"Z.TXT", 4}});
       }},
      {"move", [&] { ThreeFiles(); },
       [&] {
         return "PAK m D:\\OUT\\NEW.PAK " + Respond({"A.TXT", "B.TXT"});
       },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         ExpectMembers(Out("new.pak"), {{"A.TXT", 6}, {"B.TXT", packable}});
         // Move deletes just the files that were listed and went in; seq.txt was not in the
         // response file and stays.
         EXPECT_EQ(Entries(Left()), std::vector<std::string>{"seq.txt"});
       }},
      {"a crushed member and the records after the end stay as they were",
       [&] {
         CrushedArchive();
         LeftFile("A.TXT", "alpha\n");
       },
       [] { return "PAK U C:\\LEFT\\M.PAK C:\\LEFT\\A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(OwnNames(Left("M.PAK")), (std::vector<std::string>{"A.TXT", "C.TXT", "D.TXT"}));
         // The size is checked before the data: 109 bytes show that neither header nor data was
         // cut, and the part from byte 29 on must equal the noise that was put in.
         EXPECT_EQ(CrushedMember(Left("M.PAK")).size(), 29u + 80u);
         EXPECT_EQ(CrushedMember(Left("M.PAK")).substr(29), NoiseBytes(80));
         // The length 2 is needed because the marker contains a zero byte, at which a plain
         // literal would end. The text must follow the end marker directly.
         EXPECT_TRUE(ReadFile(Left("M.PAK")).ends_with(std::string("\x1a\0", 2) + kTrailer));
         // A second, independent reader must accept the rewritten file too, not just our own.
         EXPECT_EQ(LsarNames(Left("M.PAK")), (std::vector<std::string>{"A.TXT", "C.TXT", "D.TXT"}));
       }},
      {"a self-extracting PAK program keeps its program when a file goes in",
       [&] {
         // The program comes first and the archive is appended to it, so the archive starts at
         // offset 8601 and not at the beginning of the file.
         Bytes b = Stub(8601);
         Append(b, WithCrcs(BuildArc({{.name = "S.TXT", .data = Text("inside\n")}})));
         WriteBytes(Left("S.EXE"), b);
         LeftFile("A.TXT", "alpha\n");
       },
       [] { return "PAK a C:\\LEFT\\S.EXE A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         const Bytes stub = Stub(8601);
         // Compares all 8601 program bytes; the two checks after it show that both readers still
         // find the archive behind them.
         EXPECT_TRUE(ReadFile(Left("S.EXE")).starts_with(std::string(stub.begin(), stub.end())));
         EXPECT_EQ(OwnNames(Left("S.EXE")), (std::vector<std::string>{"A.TXT", "S.TXT"}));
         EXPECT_EQ(LsarNames(Left("S.EXE")), (std::vector<std::string>{"A.TXT", "S.TXT"}));
       }},
      {"a self-extracting program cannot be made here", [&] { ThreeFiles(); },
       [&] { return "PAK a /exe D:\\OUT\\NEW.PAK " + Respond({"A.TXT"}); },
       [&](const ChildResult& r) { ExpectCannotMakeAProgram(r); }},
      {"a switch PAK does not know", [&] { ThreeFiles(); }, [] { return "PAK a /Z D:\\OUT\\NEW.PAK A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 1);
         // The message names the switch, and the empty directory shows that the line was refused
         // before an archive was begun.
         EXPECT_EQ(r.err, "PAK: unknown command /Z; nothing was changed.\n");
         EXPECT_TRUE(Entries(Out()).empty());
       }},
  });
}

TEST_F(PakLines, ExtractLines) {
  RunTable({
      {"extract with a password, files there kept",
       [&] {
         LeftArchive("SECRET", "X.PAK");
         tree.Write("d/OUT/A.TXT", "mine\n");
       },
       [] { return "PAK E /WP /PATH /GSECRET X.PAK D:\\OUT"; },
       [&](const ChildResult& r) {
         // Keeping a file that is already there is what /WP asks for, so it does not count as a
         // failure.
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"A.TXT", "B.TXT", "C.DAT"}));
         EXPECT_EQ(ReadFile(Out("A.TXT")), "mine\n");
         EXPECT_EQ(ReadFile(Out("B.TXT")), PackableText(500));
       }},
      {"newer only",
       [&] {
         // The two files lie on either side of the archive's dates: A.TXT from 1990 must be
         // replaced, B.TXT at kNew must stay. Each time is set after the write, because writing
         // would change it again.
         LeftArchive({}, "X.PAK");
         tree.Write("d/OUT/A.TXT", "older\n");
         SetMtime(Out("A.TXT"), LocalTime(1990, 1, 1, 0, 0));
         tree.Write("d/OUT/B.TXT", "newer\n");
         SetMtime(Out("B.TXT"), kNew);
       },
       [] { return "PAK E /WO X.PAK D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(ReadFile(Out("A.TXT")), "old alpha\n");
         EXPECT_EQ(ReadFile(Out("B.TXT")), "newer\n");
       }},
      {"overwrite all",
       [&] {
         LeftArchive({}, "X.PAK");
         tree.Write("d/OUT/B.TXT", "newer\n");
         SetMtime(Out("B.TXT"), kNew);
       },
       [] { return "PAK E /WA X.PAK D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The same newer B.TXT that /WO keeps is replaced here, so /WA must not look at dates.
         EXPECT_EQ(ReadFile(Out("B.TXT")), PackableText(500));
       }},
      {"move out of the archive: what was written out leaves it, what was kept stays",
       [&] {
         LeftArchive({}, "X.PAK");
         // With B.TXT already in the target, /WP skips it. Its member must then stay in the
         // archive, or its contents would be lost.
         tree.Write("d/OUT/B.TXT", "mine\n");
       },
       [] { return "PAK X /WP C:\\LEFT\\X.PAK D:\\OUT\\A.TXT D:\\OUT\\B.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(ReadFile(Out("A.TXT")), "old alpha\n");
         EXPECT_EQ(ReadFile(Out("B.TXT")), "mine\n");
         // A.TXT is gone because it was written out, B.TXT stays because it was skipped, and C.DAT
         // stays because it was not named.
         ExpectMembers(Left("X.PAK"),
                       {{"B.TXT", static_cast<uint32_t>(PackableText(500).size())}, {"C.DAT", 3000}});
       }},
      {"move out of a read-only archive is refused before anything is extracted",
       [&] {
         LeftArchive({}, "X.PAK");
         // The archive has to be tested for this first; otherwise the files would be written out
         // and still remain in the archive.
         chmod(Left("X.PAK").c_str(), 0444);
       },
       [] { return "PAK X /WP C:\\LEFT\\X.PAK D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 1);
         EXPECT_EQ(r.err, "PAK: C:\\LEFT\\X.PAK is read-only; nothing was changed.\n");
         EXPECT_TRUE(Entries(Out()).empty());
         EXPECT_EQ(OwnNames(Left("X.PAK")).size(), 3u);
       }},
      {"view with remarks: the listing", [&] { LeftArchive({}, "X.PAK"); },
       [] { return "PAK V /R C:\\LEFT\\X.PAK D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_NE(r.out.find("B.TXT"), std::string::npos);
         // Remarks that cannot be read cost one notice, not the listing, so the status stays 0.
         EXPECT_EQ(r.err, "PAK: remarks cannot be read on Linux; the members are listed.\n");
       }},
      {"view of an archive arc cannot read: lsar lists it", [&] { CrushedArchive(); },
       [] { return "PAK V C:\\LEFT\\M.PAK D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_NE(r.out.find("C.TXT"), std::string::npos);
         EXPECT_NE(r.out.find("Crus"), std::string::npos);
       }},
      {"test", [&] { LeftArchive({}, "X.PAK"); }, [] { return "PAK T X.PAK D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_NE(r.out.find("No errors detected"), std::string::npos);
       }},
      {"test of an archive with a crushed member: arc tests the others, lsar the crushed one",
       [&] { CrushedArchive(); }, [] { return "PAK T C:\\LEFT\\M.PAK D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 1);  // its data is no real crushed stream
         // The bad member must not stop the test of the good one, so both names have to appear in
         // the output.
         EXPECT_NE(r.out.find("Testing file: D.TXT"), std::string::npos);
         EXPECT_NE(r.out.find("C.TXT"), std::string::npos);
       }},
      {"delete by our own copy: the crushed member and the records after the end stay",
       [&] { CrushedArchive(); }, [] { return "PAK D C:\\LEFT\\M.PAK D:\\OUT\\D.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The member is given as D:\OUT\D.TXT, where no such file exists: just the last part of
         // the path picks the member.
         EXPECT_EQ(OwnNames(Left("M.PAK")), std::vector<std::string>{"C.TXT"});
         EXPECT_EQ(CrushedMember(Left("M.PAK")).substr(29), NoiseBytes(80));
         EXPECT_TRUE(ReadFile(Left("M.PAK")).ends_with(std::string("\x1a\0", 2) + kTrailer));
       }},
      {"the member view",
       [&] {
         LeftArchive({}, "X.PAK");
         // Puts a script in place of less that saves its input to a file, so the view needs no
         // terminal and the row can compare what the pager received.
         FakeTool("less", "cat > \"" + tree.Path("c/PL/paged") + "\"\n");
       },
       [] { return "PAK P C:\\LEFT\\X.PAK A.TXT | LIST /S"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(tree.Read("c/PL/paged"), "old alpha\n");
       }},
      {"convert to a self-extracting program cannot be done here", [&] { LeftArchive({}, "X.PAK"); },
       [] { return "PAK C /EXE C:\\LEFT\\X.PAK D:\\OUT"; },
       [&](const ChildResult& r) { ExpectCannotMakeAProgram(r); }},
      {"crushed members go to unar, the others to arc; what does not check out is not written",
       [&] { CrushedArchive(); }, [] { return "PAK E /WP C:\\LEFT\\M.PAK D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 1);
         // A member that fails its check leaves no file behind, not even a partial one, while
         // D.TXT is still extracted.
         EXPECT_EQ(Entries(Out()), std::vector<std::string>{"D.TXT"});
         EXPECT_EQ(ReadFile(Out("D.TXT")), "stored\n");
         EXPECT_NE(r.err.find("C.TXT in C:\\LEFT\\M.PAK does not unpack to what was packed"),
                   std::string::npos);
       }},
      {"a self-extracting PAK program: the archive inside it",
       [&] {
         Bytes b = Stub(8601);
         // Method, date and time are set here because this row also checks the time the extracted
         // file gets.
         Append(b, WithCrcs(BuildArc({{.name = "S.TXT",
                                       .data = Text("inside\n"),
                                       .method = 2,
                                       .time = DosTime(8, 30),
                                       .date = DosDate(1996, 6, 1)}})));
         WriteBytes(Left("S.EXE"), b);
       },
       [] { return "PAK E /WP C:\\LEFT\\S.EXE D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(ReadFile(Out("S.TXT")), "inside\n");
         // The date and time in the member header are taken as local time: 1 June 1996, 8:30.
         EXPECT_EQ(MtimeOf(Out("S.TXT")), LocalTime(1996, 6, 1, 8, 30));
       }},
      {"/PATH restores the directories a member was stored with", [&] { PathArchive(); },
       [] { return "PAK E /WP /PATH C:\\LEFT\\P.PAK D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // Both separators lead to the same directory SUB, which is created below D:\OUT.
         EXPECT_EQ(ReadFile(Out("SUB/F.TXT")), "in sub\n");
         EXPECT_EQ(ReadFile(Out("SUB/G.TXT")), "also\n");
       }},
      {"without /PATH the member goes into the directory itself", [&] { PathArchive(); },
       [] { return "PAK E /WP C:\\LEFT\\P.PAK D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // Only the last part of each stored name is used, so no SUB appears among the entries.
         EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"F.TXT", "G.TXT"}));
       }},
      {"the conversion's extraction into the current directory", [&] { LeftArchive({}, "X.PAK"); },
       [] { return "PAK e C:\\LEFT\\X.PAK"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // Without a target the files land in the working directory, C:\LEFT, beside the archive,
         // which stays.
         EXPECT_EQ(Entries(Left()), (std::vector<std::string>{"A.TXT", "B.TXT", "C.DAT", "X.PAK"}));
       }},
  });
}

}  // namespace
}  // namespace pl::test
