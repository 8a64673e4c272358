// PKPAK and PKUNPAK: every command line their builders and the archive window produce, through
// plcmd on real files, checked with arc, lsar and our own reader.
#include <sys/xattr.h>

#include "standins/arc_fixture.h"

namespace pl::test {
namespace {

using PkpakLines = ArcStandinTest;

// Runs the PKPAK lines in rows of title, setup, command line and check. In these commands the
// letters after the dash are run together, and a password follows its g directly, as in -agSECRET.
TEST_F(PkpakLines, PkpakLines) {
  const uint32_t packable = static_cast<uint32_t>(PackableText().size());
  RunTable({
      {"add with a password", [&] { ThreeFiles(); },
       [&] {
         return "PKPAK -agSECRET D:\\OUT\\NEW " + Respond({"A.TXT", "B.TXT"});
       },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // D:\OUT\NEW has no extension, so .ARC is added, and the new file gets the lower-case
         // host name new.arc. The 6 bytes of A.TXT are "alpha\n".
         ExpectMembers(Out("new.arc"), {{"A.TXT", 6}, {"B.TXT", packable}});
         EXPECT_TRUE(ArcTestsWhole(Out("new.arc"), "SECRET"));
         EXPECT_EQ(ArcContents(Out("new.arc"), "SECRET")["B.TXT"], PackableText());
       }},
      {"add with comments: added without them, said once", [&] { ThreeFiles(); },
       [&] {
         return "PKPAK -axc D:\\OUT\\NEW " + Respond({"A.TXT", "B.TXT"});
       },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         ExpectMembers(Out("new.arc"), {{"A.TXT", 6}, {"B.TXT", packable}});
         // The whole error output must be this one notice, even though two files were added.
         EXPECT_EQ(r.err,
                   "PKPAK: comments cannot be stored on Linux (arc keeps none); the files are added without "
                   "them.\n");
       }},
      {"one file a run", [&] { ThreeFiles(); }, [] { return "PKPAK -a D:\\OUT\\A C:\\LEFT\\A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         ExpectMembers(Out("a.arc"), {{"A.TXT", 6}});
       }},
      {"update",
       [&] {
         // The members are dated kOld, so A.TXT in C:\LEFT is newer and replaces the 10 bytes with
         // 6. Z.TXT is not named and must come through the rewrite unchanged.
         MakeArc(Out("X.ARC"), {{"A.TXT", "old alpha\n"}, {"Z.TXT", "zed\n"}}, {}, kOld);
         ThreeFiles();
       },
       [] { return "PKPAK -u D:\\OUT\\X.ARC C:\\LEFT\\A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         ExpectMembers(Out("X.ARC"), {{"A.TXT", 6}, {"Z.TXT", 4}});
         EXPECT_EQ(ArcContents(Out("X.ARC"))["Z.TXT"], "zed\n");
       }},
      {"freshen",
       [&] {
         // The archive starts with B.TXT alone. Freshen replaces members that are already there,
         // so A.TXT is listed in the response file but must not go in.
         MakeArc(Out("X.ARC"), {{"B.TXT", "old\n"}}, {}, kOld);
         ThreeFiles();
       },
       [&] {
         return "PKPAK -f D:\\OUT\\X.ARC " + Respond({"A.TXT", "B.TXT"});
       },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         ExpectMembers(Out("X.ARC"), {{"B.TXT", packable}});
       }},
      {"move", [&] { ThreeFiles(); },
       [&] {
         return "PKPAK -m D:\\OUT\\NEW " + Respond({"A.TXT", "SEQ.TXT"});
       },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         ExpectMembers(Out("new.arc"),
                       {{"A.TXT", 6}, {"SEQ.TXT", static_cast<uint32_t>(TextArcSqueezesWrongly().size())}});
         // Reads the member back in full, because a move deletes the source and a badly packed
         // copy would be the only one left. The size alone would not show wrong contents.
         EXPECT_EQ(ArcContents(Out("new.arc"))["SEQ.TXT"], TextArcSqueezesWrongly());
         // B.TXT was not listed and stays; the two files that went in are gone.
         EXPECT_EQ(Entries(Left()), std::vector<std::string>{"B.TXT"});
       }},
      {"the conversion's move and update of a scratch directory", [&] { ThreeFiles(); },
       [] { return "PKPAK -mu D:\\OUT\\NEW.ARC C:\\LEFT\\*.*"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The wildcard takes in all three files, and the empty directory afterwards shows that
         // each of them was also removed.
         EXPECT_EQ(OwnNames(Out("new.arc")).size(), 3u);
         EXPECT_TRUE(Entries(Left()).empty());
       }},
      {"erase members in the archive window", [&] { LeftArchive("SECRET"); },
       [] { return "PKPAK -dgSECRET C:\\LEFT\\X.ARC A.TXT B.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         ExpectMembers(Left("X.ARC"), {{"C.DAT", 3000}});
         // The member that is left must still unpack with the password after the archive was
         // rewritten.
         EXPECT_TRUE(ArcTestsWhole(Left("X.ARC"), "SECRET"));
       }},
      {"view comments: the listing, and a line that comments cannot be read", [&] { LeftArchive(); },
       [] { return "PKPAK -vc C:\\LEFT\\X.ARC"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_NE(r.out.find("C.DAT"), std::string::npos);
         // Comments that cannot be read cost a notice, while the listing still appears and the
         // status stays 0.
         EXPECT_EQ(r.err, "PKPAK: comments cannot be read on Linux; the members are listed.\n");
       }},
      {"a switch PKPAK does not know", [&] { ThreeFiles(); },
       [] { return "PKPAK -zgSECRET D:\\OUT\\NEW A.TXT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 1);
         // The message names just the command letter, so the password typed after it is not
         // repeated on the screen.
         EXPECT_EQ(r.err, "PKPAK: unknown command -z; nothing was changed.\n");
         EXPECT_TRUE(Entries(Out()).empty());
       }},
  });
}

// Runs the PKUNPAK lines: extraction under its overwrite rules, tests, printing, viewing and
// erasing. X.ARC without a path is found in the working directory, C:\LEFT.
TEST_F(PkpakLines, PkunpakLines) {
  RunTable({
      {"extract with a password, files there kept",
       [&] {
         LeftArchive("SECRET");
         tree.Write("d/OUT/A.TXT", "mine\n");
       },
       [] { return "PKUNPAK -xgSECRET X.ARC D:\\OUT"; },
       [&](const ChildResult& r) {
         // Keeping a file that is already there gives a warning but no failing status.
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"A.TXT", "B.TXT", "C.DAT"}));
         EXPECT_EQ(ReadFile(Out("A.TXT")), "mine\n");
         EXPECT_EQ(ReadFile(Out("B.TXT")), PackableText(500));
         // Only what was written is named as extracted.
         EXPECT_EQ(r.out, "Extracting file: B.TXT\nExtracting file: C.DAT\n");
         EXPECT_NE(r.err.find("D:\\OUT\\A.TXT exists; it was not overwritten."), std::string::npos) << r.err;
       }},
      {"archive window: the members of the response file, then the directory", [&] { LeftArchive(); },
       [&] {
         return "PKUNPAK -x C:\\LEFT\\X.ARC " + Respond({"B.TXT", "C.DAT"}) + " D:\\OUT";
       },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // The members come from the response file and the last argument is the target, so A.TXT,
         // which is not listed, is not extracted.
         EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"B.TXT", "C.DAT"}));
       }},
      {"replace",
       [&] {
         LeftArchive();
         tree.Write("d/OUT/A.TXT", "mine\n");
       },
       [] { return "PKUNPAK -r X.ARC D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(ReadFile(Out("A.TXT")), "old alpha\n");
       }},
      {"newer: an older file is replaced, a newer one kept",
       [&] {
         LeftArchive();
         // One file on each side of the archive's dates. The times are set after the writes, which
         // would otherwise change them.
         tree.Write("d/OUT/A.TXT", "older\n");
         SetMtime(Out("A.TXT"), LocalTime(1990, 1, 1, 0, 0));
         tree.Write("d/OUT/B.TXT", "newer\n");
         SetMtime(Out("B.TXT"), kNew);
       },
       [] { return "PKUNPAK -n X.ARC D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(ReadFile(Out("A.TXT")), "old alpha\n");
         EXPECT_EQ(ReadFile(Out("B.TXT")), "newer\n");
         // A file that was kept must not be named in the output, where it would look extracted.
         EXPECT_EQ(r.out.find("B.TXT"), std::string::npos) << r.out;
         // C.DAT was not in the target at all, so there is no date to compare and it is simply
         // written.
         EXPECT_EQ(ReadFile(Out("C.DAT")), NoiseBytes(3000));
       }},
      {"test", [&] { LeftArchive(); }, [] { return "PKUNPAK -t X.ARC D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_NE(r.out.find("No errors detected"), std::string::npos);
       }},
      {"to the printer, text: lines end in CR LF",
       [&] {
         MakeArc(Left("X.ARC"), {{"A.TXT", "one\ntwo\n"}});
         // PL44_PRINTER names the printer in the child's environment; an ordinary file is given
         // here so the row can read back what was printed.
         env.push_back("PL44_PRINTER=" + tree.Path("c/PL/printer.txt"));
       },
       [] { return "PKUNPAK -pa X.ARC D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // Each LF gains a CR, so the 8 bytes of text become 10.
         EXPECT_EQ(tree.Read("c/PL/printer.txt"), "one\r\ntwo\r\n");
       }},
      {"to the printer, binary: the bytes as they are",
       [&] {
         LeftArchive();
         env.push_back("PL44_PRINTER=" + tree.Path("c/PL/printer.txt"));
       },
       [] { return "PKUNPAK -pb C:\\LEFT\\X.ARC " + std::string("C.DAT D:\\OUT"); },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // Noise may contain any byte value, so a single converted line end would show. Equality
         // also shows that only C.DAT was printed.
         EXPECT_EQ(tree.Read("c/PL/printer.txt"), NoiseBytes(3000));
       }},
      {"no printer set: said, nothing printed", [&] { LeftArchive(); },
       [] { return "PKUNPAK -pa X.ARC D:\\OUT"; },
       [&](const ChildResult& r) {
         // This row passes only if the PL44_PRINTER set by the two rows above is no longer in env.
         EXPECT_EQ(r.status, 1);
         EXPECT_NE(r.err.find("the printer is not ready"), std::string::npos);
       }},
      {"the member view",
       [&] {
         LeftArchive();
         // A script in place of less saves its input to a file, so the paged member can be
         // compared without a terminal.
         FakeTool("less", "cat > \"" + tree.Path("c/PL/paged") + "\"\n");
       },
       [] { return "PKUNPAK -C C:\\LEFT\\X.ARC A.TXT | LIST /S"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(tree.Read("c/PL/paged"), "old alpha\n");
       }},
      {"erase of a tagged archive outside the archive window: every member", [&] { LeftArchive(); },
       [] { return "PKUNPAK -d X.ARC D:\\OUT"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // D:\OUT is taken as a directory and not as a member name. No member is named then, which
         // means all of them; the archive must still read as an empty one.
         EXPECT_TRUE(OwnNames(Left("X.ARC")).empty());
       }},
      {"the conversion's extraction into the current directory", [&] { LeftArchive(); },
       [] { return "PKUNPAK -x C:\\LEFT\\X.ARC"; },
       [&](const ChildResult& r) {
         EXPECT_EQ(r.status, 0);
         // With no target the files go to the working directory, where the archive also lies and
         // stays.
         EXPECT_EQ(Entries(Left()), (std::vector<std::string>{"A.TXT", "B.TXT", "C.DAT", "X.ARC"}));
       }},
  });
}

// -i adds the files whose DOS archive bit is set (the extended attribute Pelicrate keeps it in)
// and clears the bit once they are in.
TEST_F(PkpakLines, AddChangedFilesGoesByTheArchiveBit) {
  ThreeFiles();
  // Clears the bit of a.txt and at the same time finds out whether attributes work here. The
  // length 4 stores the text without a terminating zero.
  if (setxattr(Left("a.txt").c_str(), "user.DOSATTRIB", "0x00", 4, 0) != 0)
    GTEST_SKIP() << "the file system of " << tree.root << " keeps no extended attributes";
  // 0x20 is the archive bit, so B.TXT counts as changed.
  setxattr(Left("B.TXT").c_str(), "user.DOSATTRIB", "0x20", 4, 0);
  ChildResult r = Run("PKPAK -i D:\\OUT\\NEW " + Respond({"A.TXT", "B.TXT", "SEQ.TXT"}));
  EXPECT_EQ(r.status, 0) << r.err;
  // seq.txt has no attribute: a file without one has the archive bit, as DOS gives new files.
  EXPECT_EQ(OwnNames(Out("new.arc")), (std::vector<std::string>{"B.TXT", "SEQ.TXT"}));
  // The buffer is zeroed and one byte is held back from the read, because getxattr adds no
  // terminating zero and the comparison needs one.
  char value[8] = {};
  getxattr(Left("B.TXT").c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  EXPECT_STREQ(value, "0x00");
  // Run again: nothing has changed since, nothing goes in.
  r = Run("PKPAK -i D:\\OUT\\NEW " + Respond({"A.TXT", "B.TXT", "SEQ.TXT"}));
  EXPECT_EQ(r.status, 0);
  // For this to hold, seq.txt must have been given an attribute by the first run: without one it
  // would count as changed and go in again.
  EXPECT_NE(r.err.find("nothing was changed"), std::string::npos);
}

}  // namespace
}  // namespace pl::test
