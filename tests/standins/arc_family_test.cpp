// ARC: every command line the ARC builders and the archive window produce, run through plcmd on
// real files, and the archives and files checked afterwards with arc, lsar and our own reader.
#include "standins/arc_fixture.h"

namespace pl::test {
namespace {

using ArcLines = ArcStandinTest;

// Runs ARC command lines from tables whose rows give a title, a setup, the line to run and a check
// of its result. The setup fills LEFT (C:\LEFT, also the current directory) and OUT (D:\OUT),
// which starts empty for every row; the line is built after it, since Respond may first have to
// write the list of names. The checks look at the exit status, the messages and what is left on
// disk, because a run can succeed with a warning or fail after doing part of its work. This first
// table covers adding, updating, freshening and moving, the second everything done to an archive
// that exists.
TEST_F(ArcLines, CompressLines) {
  const std::string seq = TextArcSqueezesWrongly();
  RunTable({
      {"add with a password, names from the response file", [&] { ThreeFiles(); },
       [&] {
         // The letter g takes the rest of the word as the password, so the command is a and the
         // password SECRET. The bare names in the list are looked up in LEFT.
         return "ARC -agSECRET D:\\OUT\\NEW " + Respond({"A.TXT", "B.TXT", "SEQ.TXT"});
       },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The archive has the family's extension; a new file takes the lower-case host name.
         EXPECT_EQ(Entries(Out()), std::vector<std::string>{"new.arc"});
         std::string arc = Out("new.arc");
         // The numbers are unpacked sizes: "alpha\n" is 6 bytes.
         ExpectMembers(arc, {{"A.TXT", 6},
                             {"B.TXT", static_cast<uint32_t>(PackableText().size())},
                             {"SEQ.TXT", static_cast<uint32_t>(seq.size())}});
         EXPECT_TRUE(ArcTestsWhole(arc, "SECRET"));
         EXPECT_FALSE(ArcTestsWhole(arc, "WRONG"));
         auto files = ArcContents(arc, "SECRET");
         EXPECT_EQ(files["A.TXT"], "alpha\n");
         EXPECT_EQ(files["B.TXT"], PackableText());
         // arc squeezes this one wrongly: it went in stored, and says so.
         EXPECT_EQ(files["SEQ.TXT"], seq);
         // The fallback to storing is a warning only; the status above stays 0.
         EXPECT_NE(r.err.find("SEQ.TXT did not come back from arc as it went in"), std::string::npos);
         for (const auto& e : OwnReader(arc)) {
           // DOS times count in steps of two seconds, so the even 6 comes back unchanged.
           EXPECT_EQ(e.date, PackDate(2001, 2, 3)) << e.name;
           EXPECT_EQ(e.time, PackTime(4, 5, 6)) << e.name;
         }
         EXPECT_EQ(OwnReader(arc)[2].method, 2);  // SEQ.TXT stored
         // The archive is not arc's private 0600 file: the user's umask decides.
         struct stat st;
         stat(arc.c_str(), &st);
         // The umask can only be read by setting it, hence the second call that puts it back. With
         // a mask of 022 the expected mode is 0644.
         mode_t mask = umask(0);
         umask(mask);
         EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
         // Adding leaves the sources in place, unlike the move further down.
         EXPECT_TRUE(tree.Exists("c/LEFT/a.txt"));
       }},
      {"one file a run", [&] { ThreeFiles(); }, [] { return "ARC -a D:\\OUT\\A C:\\LEFT\\A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The directory in the argument only locates the file; the member is named A.TXT.
         ExpectMembers(Out("a.arc"), {{"A.TXT", 6}});
         EXPECT_EQ(ArcContents(Out("a.arc"))["A.TXT"], "alpha\n");
       }},
      {"update replaces a member older than its file, keeps the others byte for byte",
       [&] {
         // The member has to be older than the file that ThreeFiles writes next, or u would leave
         // it alone.
         MakeArc(Out("X.ARC"), {{"A.TXT", "old alpha\n"}, {"B.TXT", PackableText(500)}}, {}, kOld);
         ThreeFiles();
       },
       [] { return "ARC u D:\\OUT\\X.ARC C:\\LEFT\\A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(Entries(Out()), std::vector<std::string>{"X.ARC"});  // its own host name kept
         // A.TXT went from the 10 bytes of "old alpha\n" to 6. LEFT holds a B.TXT as well, but the
         // line does not name it, so the archive keeps its own.
         ExpectMembers(Out("X.ARC"),
                       {{"A.TXT", 6}, {"B.TXT", static_cast<uint32_t>(PackableText(500).size())}});
         auto files = ArcContents(Out("X.ARC"));
         EXPECT_EQ(files["A.TXT"], "alpha\n");
         EXPECT_EQ(files["B.TXT"], PackableText(500));
         EXPECT_TRUE(ArcTestsWhole(Out("X.ARC")));
       }},
      {"update leaves a member newer than its file alone",
       [&] {
         MakeArc(Out("X.ARC"), {{"A.TXT", "newer alpha\n"}}, {}, kNew);
         LeftFile("A.TXT", "alpha\n", kOld);
       },
       [] { return "ARC u D:\\OUT\\X.ARC C:\\LEFT\\A.TXT"; },
       [&](const ChildResult& r) {
         // Having nothing to update is no failure: the status is 0 and a message tells the user.
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(ArcContents(Out("X.ARC"))["A.TXT"], "newer alpha\n");
         EXPECT_NE(r.err.find("nothing was changed"), std::string::npos);
       }},
      {"freshen replaces members, adds no new ones",
       [&] {
         MakeArc(Out("X.ARC"), {{"A.TXT", "old alpha\n"}}, {}, kOld);
         ThreeFiles();
       },
       [&] {
         return "ARC -f D:\\OUT\\X.ARC " + Respond({"A.TXT", "B.TXT"});
       },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // B.TXT is on disk and in the list, yet it stays out, without an error, because the
         // archive had no such member.
         ExpectMembers(Out("X.ARC"), {{"A.TXT", 6}});
       }},
      {"move: the files go once the archive holds them", [&] { ThreeFiles(); },
       [&] {
         return "ARC -m D:\\OUT\\NEW " + Respond({"A.TXT", "B.TXT"});
       },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         ExpectMembers(Out("new.arc"),
                       {{"A.TXT", 6}, {"B.TXT", static_cast<uint32_t>(PackableText().size())}});
         // Only the files named in the list are removed; seq.txt was not in it.
         EXPECT_EQ(Entries(Left()), std::vector<std::string>{"seq.txt"});
         EXPECT_EQ(ArcContents(Out("new.arc"))["B.TXT"], PackableText());
       }},
      {"LEFT is RIGHT: the archive is neither added to itself nor moved away",
       [&] {
         ThreeFiles();
         // The archive lies among the files to be moved and its name is in the list, so without a
         // check the move would pack it into itself and then delete it.
         MakeArc(Left("SELF.ARC"), {{"OLD.TXT", "old\n"}});
       },
       [&] {
         return "ARC -m C:\\LEFT\\SELF " + Respond({"A.TXT", "SELF.ARC"});
       },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         ExpectMembers(Left("SELF.ARC"), {{"A.TXT", 6}, {"OLD.TXT", 4}});
         // Of the three files only a.txt is gone. The skipped archive does not spoil the status.
         EXPECT_EQ(Entries(Left()), (std::vector<std::string>{"B.TXT", "SELF.ARC", "seq.txt"}));
       }},
      {"a member stored in lower case is replaced, not doubled",
       [&] {
         // arc is run on a file with a lower-case host name so that the member is stored as
         // low.txt. The directory disappears when the setup ends; only X.ARC is needed afterwards.
         TempTree work;
         work.Write("low.txt", "old\n");
         // Without the old date, u could find the member as new as the file and skip it.
         SetMtime(work.Path("low.txt"), kOld);
         Tool("arc", {"a", Out("X.ARC"), "low.txt"}, work.root);
         LeftFile("LOW.TXT", "new\n");
       },
       [] { return "ARC u D:\\OUT\\X.ARC C:\\LEFT\\LOW.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // One entry, under the upper-case name: low.txt was recognised as the same member.
         ExpectMembers(Out("X.ARC"), {{"LOW.TXT", 4}});
       }},
      {"the conversion's move of a whole scratch directory", [&] { ThreeFiles(); },
       [] { return "ARC m D:\\OUT\\NEW.ARC C:\\LEFT\\*.*"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(OwnNames(Out("new.arc")), (std::vector<std::string>{"A.TXT", "B.TXT", "SEQ.TXT"}));
         // SEQ.TXT is moved too. Deleting it is possible because its stored copy holds the exact
         // contents.
         EXPECT_TRUE(Entries(Left()).empty());
       }},
      {"a name that matches no file is said; the others go in", [&] { ThreeFiles(); },
       [&] {
         return "ARC -a D:\\OUT\\NEW " + Respond({"A.TXT", "NOPE.TXT"});
       },
       [&](const ChildResult& r) {
         // The missing name makes the status 1 even though A.TXT was added.
         EXPECT_EQ(r.status, 1);
         EXPECT_NE(r.err.find("no file matches NOPE.TXT"), std::string::npos);
         ExpectMembers(Out("new.arc"), {{"A.TXT", 6}});
       }},
      {"an unknown command changes nothing", [&] { ThreeFiles(); },
       [] { return "ARC -qgSECRET D:\\OUT\\NEW A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 1);
         // The message names the letter q alone, so the password in the same word is not shown.
         EXPECT_EQ(r.err, "ARC: unknown command q; nothing was changed.\n");
         EXPECT_TRUE(Entries(Out()).empty());
       }},
  });
}

// LeftArchive gives most rows an X.ARC in LEFT with A.TXT (10 bytes), B.TXT and C.DAT. Arguments
// after the archive have two parts: the directory says where files go, and the last part says
// which members are meant. Commands that write no files use the last part only.
TEST_F(ArcLines, ExtractTestPrintDeleteLines) {
  RunTable({
      {"extract one archive with its password, every member", [&] { LeftArchive("SECRET"); },
       [] { return "ARC egSECRET X.ARC D:\\OUT\\*.*"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // Extracted files take the spelling stored in the archive, here upper case, while a new
         // archive gets a lower-case name.
         EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"A.TXT", "B.TXT", "C.DAT"}));
         EXPECT_EQ(ReadFile(Out("A.TXT")), "old alpha\n");
         EXPECT_EQ(ReadFile(Out("B.TXT")), PackableText(500));
         EXPECT_EQ(ReadFile(Out("C.DAT")), NoiseBytes(3000));
         // Each file carries its member's date.
         EXPECT_EQ(MtimeOf(Out("B.TXT")), kOld);
       }},
      {"a wrong password extracts nothing", [&] { LeftArchive("SECRET"); },
       [] { return "ARC egWRONG X.ARC D:\\OUT\\*.*"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 1);
         // Not even a partly written or garbled file may be left behind.
         EXPECT_TRUE(Entries(Out()).empty());
         EXPECT_NE(r.err.find("a wrong password"), std::string::npos);
       }},
      {"archive window: the directory before each name is its target; files there are kept",
       [&] {
         LeftArchive();
         tree.Write("d/OUT/A.TXT", "mine\n");
       },
       [] { return "ARC e C:\\LEFT\\X.ARC D:\\OUT\\A.TXT D:\\OUT\\B.TXT"; },
       [&](const ChildResult& r) {
         // Keeping a file that exists counts as success; the message is what tells the user.
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(ReadFile(Out("A.TXT")), "mine\n");
         EXPECT_EQ(ReadFile(Out("B.TXT")), PackableText(500));
         EXPECT_FALSE(tree.Exists("d/OUT/c.dat"));
         EXPECT_NE(r.err.find("D:\\OUT\\A.TXT exists; it was not overwritten."), std::string::npos);
       }},
      {"extract with overwrite replaces the file under its own host name and mode",
       [&] {
         LeftArchive();
         // The host name and the mode both differ from what a fresh extraction would give, so the
         // check can tell replacing the contents from creating a new file.
         tree.Write("d/OUT/a.txt", "mine\n", 0600);
       },
       [] { return "ARC eo C:\\LEFT\\X.ARC D:\\OUT\\A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // A second file A.TXT beside a.txt would be two files for one DOS name.
         EXPECT_EQ(Entries(Out()), std::vector<std::string>{"a.txt"});
         EXPECT_EQ(ReadFile(Out("a.txt")), "old alpha\n");
         struct stat st;
         stat(Out("a.txt").c_str(), &st);
         EXPECT_EQ(st.st_mode & 0777, 0600u);
       }},
      {"members match ignoring case",
       [&] {
         TempTree work;
         work.Write("low.txt", "lower\n");
         Tool("arc", {"a", Left("X.ARC"), "low.txt"}, work.root);
       },
       [] { return "ARC e C:\\LEFT\\X.ARC D:\\OUT\\LOW.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The argument says LOW.TXT, but the file is created under the member's own spelling.
         EXPECT_EQ(ReadFile(Out("low.txt")), "lower\n");
       }},
      {"the conversion's extraction into the current directory", [&] { LeftArchive(); },
       [] { return "ARC x C:\\LEFT\\X.ARC"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // With no target given, the files go to the current directory, which is LEFT, beside the
         // archive.
         EXPECT_EQ(Entries(Left()), (std::vector<std::string>{"A.TXT", "B.TXT", "C.DAT", "X.ARC"}));
       }},
      {"test", [&] { LeftArchive("SECRET"); }, [] { return "ARC tgSECRET C:\\LEFT\\X.ARC D:\\OUT\\*.*"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_NE(r.out.find("No errors detected"), std::string::npos);
         // The target in the line is accepted but nothing is written to it.
         EXPECT_TRUE(Entries(Out()).empty());
       }},
      {"test finds a damaged member",
       [&] {
         LeftArchive();
         std::string bytes = ReadFile(Left("X.ARC"));
         // Flipping bits keeps the length, so every header is still found and only a check of the
         // data can notice. C.DAT holds 3000 bytes of noise, so 100 bytes from the end is well
         // inside it.
         bytes[bytes.size() - 100] ^= 0x55;  // inside C.DAT, the last member
         WriteBytes(Left("X.ARC"), Bytes(bytes.begin(), bytes.end()));
       },
       [] { return "ARC t C:\\LEFT\\X.ARC D:\\OUT\\*.*"; },
       [&](const ChildResult& r) { EXPECT_EQ(r.status, 1); }},
      {"the member view: one member to standard output, exactly",
       [&] {
         LeftArchive();
         // LIST ends up running less; this replacement saves what reaches it through the pipe, so
         // the bytes can be compared.
         FakeTool("less", "cat > \"" + tree.Path("c/PL/paged") + "\"\n");
       },
       [] { return "ARC P C:\\LEFT\\X.ARC B.TXT | LIST /S"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(tree.Read("c/PL/paged"), PackableText(500));
         EXPECT_TRUE(Entries(Out()).empty());
       }},
      {"print of one archive: every member in order", [&] { LeftArchive(); },
       [] { return "ARC p C:\\LEFT\\X.ARC D:\\OUT\\*.*"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The contents follow one another with no headings or line ends added, and the binary
         // C.DAT passes through unchanged.
         EXPECT_EQ(r.out, "old alpha\n" + PackableText(500) + NoiseBytes(3000));
       }},
      {"delete the members the response file names", [&] { LeftArchive(); },
       [&] {
         return "ARC d C:\\LEFT\\X.ARC " + Respond({"B.TXT", "c.dat"});
       },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The lower-case c.dat in the list matched C.DAT. The 10 bytes left are "old alpha\n".
         ExpectMembers(Left("X.ARC"), {{"A.TXT", 10}});
         EXPECT_TRUE(ArcTestsWhole(Left("X.ARC")));
       }},
      {"delete of one archive's every member leaves an empty archive", [&] { LeftArchive(); },
       [] { return "ARC d C:\\LEFT\\X.ARC D:\\OUT\\*.*"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The length is given because a string built from the bare literal would stop at the NUL.
         // These two bytes are the end marker by itself, which the reader accepts as an archive
         // with no members.
         EXPECT_EQ(ReadFile(Left("X.ARC")), std::string("\x1a\0", 2));
       }},
      {"of two members of one name in two cases, a name deletes the one it answers to",
       [&] {
         TempTree work;
         // These are two separate files only where the host file system distinguishes case.
         work.Write("a.txt", "lower\n");
         work.Write("A.TXT", "upper\n");
         Tool("arc", {"a", Left("X.ARC"), "a.txt", "A.TXT"}, work.root);
       },
       // Stored A.TXT, then a.txt: they answer to A.TXT and A~1.TXT.
       [] { return "ARC d C:\\LEFT\\X.ARC A~1.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0) << r.err;
         // Matching without regard to case would fit both members, so the ~1 name is what picks
         // the second and leaves the first.
         EXPECT_EQ(OwnNames(Left("X.ARC")), (std::vector<std::string>{"A.TXT"}));
       }},
      {"an empty list of names asks for nothing: nothing is deleted", [&] { LeftArchive(); },
       [&] { return "ARC d C:\\LEFT\\X.ARC " + Respond({}); },
       [&](const ChildResult& r) {
         // An empty list must not be taken for "no names given, so all members", which would empty
         // the archive.
         EXPECT_EQ(r.status, 1);
         EXPECT_EQ(r.err, "ARC: the list of names C:\\PL\\PL44RESP.$!$ is empty; nothing was changed.\n");
         EXPECT_EQ(OwnNames(Left("X.ARC")).size(), 3u);
       }},
      {"of two members of one name, each is printed by the name it answers to",
       [&] {
         // Built by hand to get two members with one identical name. Printing unpacks the data, so
         // WithCrcs has to supply checksums that fit it.
         WriteBytes(Left("X.ARC"), WithCrcs(BuildArc({{.name = "DUP.TXT", .data = Text("first\n")},
                                                      {.name = "DUP.TXT", .data = Text("second\n")}})));
       },
       [] { return "ARC p C:\\LEFT\\X.ARC DUP~1.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The first DUP.TXT keeps its name and the second answers to DUP~1.TXT.
         EXPECT_EQ(r.out, "second\n");
       }},
      {"a member named as the archive does not overwrite it",
       [&] {
         // The archive is extracted into its own directory with overwriting on, so its member
         // X.ARC would land on the file being read.
         MakeArc(Left("X.ARC"), {{"X.ARC", "not an archive\n"}, {"A.TXT", "alpha\n"}});
       },
       [] { return "ARC eo C:\\LEFT\\X.ARC C:\\LEFT\\*.*"; },
       [&](const ChildResult& r) {
         // Even with o the archive is spared, and this refusal gives status 1, unlike a file kept
         // because o was not given. The other member is still extracted.
         EXPECT_EQ(r.status, 1);
         EXPECT_EQ(OwnNames(Left("X.ARC")), (std::vector<std::string>{"A.TXT", "X.ARC"}));
         EXPECT_EQ(ReadFile(Left("A.TXT")), "alpha\n");
         EXPECT_NE(r.err.find("C:\\LEFT\\X.ARC is the archive itself; it was not overwritten."),
                   std::string::npos);
       }},
      {"a member that is not there", [&] { LeftArchive(); },
       [] { return "ARC e C:\\LEFT\\X.ARC D:\\OUT\\NOPE.TXT"; },
       [&](const ChildResult& r) {
         // A name that matches no member is an error and not an empty success, so a caller can see
         // that nothing came out.
         EXPECT_EQ(r.status, 1);
         EXPECT_NE(r.err.find("C:\\LEFT\\X.ARC holds no member NOPE.TXT."), std::string::npos);
         EXPECT_TRUE(Entries(Out()).empty());
       }},
  });
}

}  // namespace
}  // namespace pl::test
