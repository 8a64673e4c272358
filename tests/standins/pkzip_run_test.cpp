// The PKZIP family's stand-ins on real files, one run of `plcmd /C` for each form of command line
// the option menus, the archive window and the archive operations build; the results read back by
// unzip and by our own ZIP reader.
#include <functional>
#include <map>

#include "standins/pkzip_world.h"

namespace pl::test {
namespace {

// Runs a table of PKZIP, PKUNZIP, PKZIPFIX and ZIP2EXE command lines against small file trees and
// checks the archives, the files, the output and the exit status they leave. Each table entry gets
// a fresh world holding the same base files, then its own setup, one run and its check, so no
// entry depends on another. The fixed times below decide the outcomes of newer, older and filter
// rules, and the fixed contents tell which copy of a file survived. Two separate tests cover host
// names and the UTF-8 name flag, the latter by reading the ZIP headers directly.
const std::time_t kTimeA = LocalTime(2020, 1, 2, 10);
const std::time_t kTimeB = LocalTime(1995, 6, 30, 12);
const std::time_t kTimeQ = LocalTime(2021, 3, 4, 8);
const std::time_t kTimeC = LocalTime(2019, 5, 5, 9);
// The archive's copies date from 2000. A.TXT in LEFT (2020) is newer than that, and the two times
// below lie on either side of it, so a test can put a file on disk that is older or newer than its
// member.
const std::time_t kTimeOld = LocalTime(2000, 1, 1, 0);
const std::time_t kTimeOlder = LocalTime(1990, 7, 1, 0);
const std::time_t kTimeNewer = LocalTime(2010, 7, 1, 0);

const std::string kA = "alpha\n";
const std::string kB = "beta beta beta\n";
const std::string kQ = "the quarterly report\n";
const std::string kC = "in a subdirectory\n";
const std::string kOldA = "old alpha\n";
const std::string kOld = "old file\n";

// These constants are built from the times and texts above. Within one source file such objects
// are initialised in the order of their definitions, so they have to stay below them.
const ExpectedMember kMemberA{"A.TXT", kA, kTimeA};
// Stored under their host names: the long name kept, the case as on the disk.
const ExpectedMember kMemberB{"b.txt", kB, kTimeB};
const ExpectedMember kMemberQ{"quarterly report.odt", kQ, kTimeQ};
// Same name as kMemberA but with the old text and date: which of the two a check expects says
// whether the archive's A.TXT was replaced or kept.
const ExpectedMember kMemberOldA{"A.TXT", kOldA, kTimeOld};
const ExpectedMember kMemberOld{"OLD.TXT", kOld, kTimeOld};

// A ZIP made by zip itself from files of SEED/ (their paths kept), placed at `relative`; when one is
// there, the files are added to it.
void SeedZip(const ZipWorld& w, const std::string& relative, const std::vector<std::string>& files,
             const std::vector<std::string>& options = {}) {
  // The archive is worked on under the fixed name seed.zip and gets its real name back at the end.
  // An existing one is moved there first, so zip finds it and adds to it instead of starting a new
  // archive.
  if (w.tree.Exists(relative)) std::filesystem::rename(w.tree.Path(relative), w.tree.Path("seed.zip"));
  std::vector<std::string> args = {"-q", "-X", "-D"};
  // Options go before the archive name. The encrypted seeds pass -P and the password this way.
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(w.tree.Path("seed.zip"));
  args.insert(args.end(), files.begin(), files.end());
  // zip runs inside SEED, so the names given are stored relative to it: SUB/C.TXT is stored as
  // just that, without the path of the test tree.
  ChildResult r = RunChild("/usr/bin/zip", args, {"PATH=/usr/bin:/bin"}, w.tree.Path("SEED"));
  // A fatal assertion returns from this function only. The caller goes on, and the archive is then
  // not at its place.
  ASSERT_EQ(r.status, 0) << r.err;
  std::filesystem::rename(w.tree.Path("seed.zip"), w.tree.Path(relative));
}

// LEFT: A.TXT, B.TXT (host b.txt), QUARTE~1.ODT (host "quarterly report.odt"), SUB\C.TXT;
// D:\OUT\X.ZIP: an older A.TXT and OLD.TXT.
void Base(ZipWorld& w) {
  // A.TXT is newer than the archive's copy (2020 against 2000), while b.txt and the report are not
  // in the archive at all. That separates freshening, which replaces only what is there, from
  // updating, which also adds.
  w.File("C/LEFT/A.TXT", kA, kTimeA);
  w.File("C/LEFT/b.txt", kB, kTimeB);
  w.File("C/LEFT/quarterly report.odt", kQ, kTimeQ);
  w.File("C/LEFT/SUB/C.TXT", kC, kTimeC);
  w.File("SEED/A.TXT", kOldA, kTimeOld);
  w.File("SEED/OLD.TXT", kOld, kTimeOld);
  // The files of SEED must exist before this call, because zip reads them from there.
  SeedZip(w, "D/OUT/X.ZIP", {"A.TXT", "OLD.TXT"});
}

// One row of the table: a command line, what to prepare for it, what to feed it and how to judge
// the result. Rows are written as positional initialisers, so the order of the fields matters, and
// the defaults let a row stop after its check.
struct Case {
  std::string what;
  std::string line;  // "@R" stands for the response file of `list`
  // Names as they would be tagged, in DOS form. They reach the command only when the line contains
  // @R.
  std::vector<std::string> list = {};
  // Runs after the base files are in place, so it may change them, add to them or extend the
  // environment. It may be empty, and is then skipped.
  std::function<void(ZipWorld&)> setup = {};
  // Called without a test for emptiness, so each row must supply it. oldX holds the bytes of X.ZIP
  // from just before the run, for checks that the archive was left untouched.
  std::function<void(const ZipWorld&, const ChildResult&, const std::string& oldX)> check = {};
  // Text for the standard input of the run: the answers to the comment prompts, one per line.
  std::string input = {};
  std::string cwd = "C/LEFT";
};

void ExpectLeftIntact(const ZipWorld& w) {
  EXPECT_EQ(w.tree.Read("C/LEFT/A.TXT"), kA);
  EXPECT_EQ(w.tree.Read("C/LEFT/b.txt"), kB);
  EXPECT_EQ(w.tree.Read("C/LEFT/quarterly report.odt"), kQ);
}

// zipnote prints each member as a line "@ name", then its comment lines, then a closing marker.
// The archive's own comment follows the last marker, so one string comparison covers both kinds of
// comment.
std::string Zipnote(const ZipWorld& w, const std::string& relative) {
  return w.Tool("zipnote", {w.tree.Path(relative)}).out;
}

// The member names of a zipinfo -v listing, in the order it lists them.
std::vector<std::string> TechOrder(const std::string& listing) {
  std::vector<std::string> names;
  std::istringstream in(listing);
  // Set by an entry's heading and cleared by the first name found after it, so the indented lines
  // further down the same entry are not taken for names.
  bool next = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("Central directory entry #")) next = true;
    // The name is indented by two spaces and stands alone, whereas the attribute lines carry a
    // colon. The underline and the blank line after the heading fail the indent test. A member
    // name that contains a colon would be missed.
    if (next && line.starts_with("  ") && line.find(':') == std::string::npos) {
      names.push_back(line.substr(2));
      next = false;
    }
  }
  return names;
}

// Three members whose orders differ by sort key. Sizes are 300, 1 and 203 bytes, dates 2003, 2001
// and 2002, and extensions TXT, DOC and BAT. Size, date and compression happen to give the same
// order; name, extension and order of adding each give another.
void TechData(ZipWorld& w) {
  w.File("SEED/BIG.TXT", std::string(300, 'b'), LocalTime(2003, 1, 1));
  w.File("SEED/SMALL.DOC", "s", LocalTime(2001, 1, 1));
  // The three odd bytes at the end make this file compress a little less well than BIG.TXT, which
  // is a single repeated letter, so the sort by compression has a definite order.
  w.File("SEED/MID.BAT", std::string(200, 'm') + "xyz", LocalTime(2002, 1, 1));
  // The order of this list is the order in the archive, which the view in the order zipped has to
  // reproduce.
  SeedZip(w, "C/LEFT/DATA.ZIP", {"BIG.TXT", "SMALL.DOC", "MID.BAT"});
}

// Builds the table afresh on each call. A check may run further commands in its own world, but it
// must not rely on what another row left behind.
std::vector<Case> Cases() {
  return {
      {"add",
       "PKZIP -a  -o D:\\OUT\\NEW @R",
       {"A.TXT", "B.TXT", "QUARTE~1.ODT"},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         // NEW has no extension on the command line. A newly made archive gets .zip and a lower
         // case name on the disk.
         w.ExpectMembers("D/OUT/new.zip", {kMemberA, kMemberB, kMemberQ});
         EXPECT_EQ(w.MTime("D/OUT/new.zip"), kTimeQ);  // -o: dated as its newest member
         ExpectLeftIntact(w);
       }},
      {"add, one file a run",
       "PKZIP -a  -o D:\\OUT\\A C:\\LEFT\\A.TXT",
       {},
       {},
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // The archive name A and the file A.TXT do not get in each other's way: the new archive
         // is a.zip.
         w.ExpectMembers("D/OUT/a.zip", {kMemberA});
       }},
      {"freshen",
       "PKZIP -f  -o D:\\OUT\\X @R",
       {"A.TXT", "B.TXT"},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         // A.TXT is replaced because the file is newer. B.TXT is on the list but not in the
         // archive, and freshening does not add it. The existing file X.ZIP is found from the name
         // X and keeps its upper case name.
         w.ExpectMembers("D/OUT/X.ZIP", {kMemberA, kMemberOld});
         ExpectLeftIntact(w);
       }},
      {"update, one file",
       "PKZIP -u D:\\OUT\\X.ZIP C:\\LEFT\\B.TXT",
       {},
       {},
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // B.TXT has no member to be compared with, so it goes in although its date, 1995, is
         // older than anything in the archive.
         w.ExpectMembers("D/OUT/X.ZIP", {kMemberOldA, kMemberOld, kMemberB});
       }},
      {"update: newer files only",
       "PKZIP -u  -o D:\\OUT\\X @R",
       {"A.TXT", "OLD.TXT", "B.TXT"},
       [](ZipWorld& w) { w.File("C/LEFT/OLD.TXT", "older still\n", kTimeOlder); },
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // Three outcomes in one run: A.TXT of 2020 replaces the member of 2000, OLD.TXT of 1990
         // does not, and B.TXT is new and is added.
         w.ExpectMembers("D/OUT/X.ZIP", {kMemberA, kMemberOld, kMemberB});
       }},
      {"update keeping the archive's date",
       "PKZIP -u -k D:\\OUT\\X.ZIP C:\\LEFT\\B.TXT",
       {},
       [](ZipWorld& w) { w.Date("D/OUT/X.ZIP", LocalTime(2001, 2, 3)); },
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         w.ExpectMembers("D/OUT/X.ZIP", {kMemberOldA, kMemberOld, kMemberB});
         // The setup gave the archive a date that belongs to none of its members, so only a kept
         // date can match here, not one taken from the newest member or from the clock.
         EXPECT_EQ(w.MTime("D/OUT/X.ZIP"), LocalTime(2001, 2, 3));
       }},
      {"move",
       "PKZIP -m  -o D:\\OUT\\NEW @R",
       {"A.TXT", "B.TXT"},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         w.ExpectMembers("D/OUT/new.zip", {kMemberA, kMemberB});
         // Only the two files named are gone. The report and the subdirectory were not on the list
         // and stay.
         EXPECT_EQ(w.Names("C/LEFT"), (std::vector<std::string>{"SUB", "quarterly report.odt"}));
       }},
      {"freshen move",
       "PKZIP -mf -o D:\\OUT\\X @R",
       {"A.TXT", "B.TXT"},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         w.ExpectMembers("D/OUT/X.ZIP", {kMemberA, kMemberOld});
         // A moved file is removed only when the archive really holds it afterwards. A.TXT was
         // freshened and goes; b.txt was skipped by the freshening, so removing it would lose its
         // only copy.
         EXPECT_FALSE(w.tree.Exists("C/LEFT/A.TXT"));
         EXPECT_EQ(w.tree.Read("C/LEFT/b.txt"), kB);
         // The message uses the host name b.txt, not the B.TXT of the list.
         EXPECT_NE(r.err.find("PKZIP: b.txt is not in the archive as it is now; it was not removed."),
                   std::string::npos);
       }},
      {"update move",
       "PKZIP -mu -o D:\\OUT\\X @R",
       {"A.TXT", "OLD.TXT"},
       // An older file of the same size as the archive's OLD.TXT: only its bytes tell them apart.
       [](ZipWorld& w) { w.File("C/LEFT/OLD.TXT", "mod file\n", kTimeOlder); },
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         w.ExpectMembers("D/OUT/X.ZIP", {kMemberA, kMemberOld});
         EXPECT_FALSE(w.tree.Exists("C/LEFT/A.TXT"));
         // The archive keeps its own, newer OLD.TXT: the file is no copy of it and stays.
         EXPECT_EQ(w.tree.Read("C/LEFT/OLD.TXT"), "mod file\n");
         EXPECT_NE(r.err.find("OLD.TXT is not in the archive as it is now"), std::string::npos);
       }},
      {"update move of files the archive holds already",
       "PKZIP -mu -o D:\\OUT\\X @R",
       {"OLD.TXT"},
       [](ZipWorld& w) { w.File("C/LEFT/OLD.TXT", kOld, kTimeOld); },
       [](const ZipWorld& w, const ChildResult& r, const std::string& oldX) {
         EXPECT_EQ(r.status, 0);
         // File and member have the same text and date, so there is nothing to update and the
         // archive stays the same byte for byte.
         EXPECT_EQ(w.tree.Read("D/OUT/X.ZIP"), oldX);
         // The move is still completed: the archive already holds an identical copy, so the file
         // can be removed.
         EXPECT_FALSE(w.tree.Exists("C/LEFT/OLD.TXT"));
       }},
      {"move into an archive beside the files",
       "PKZIP -m  -o C:\\LEFT\\X @R",
       {"A.TXT", "X.ZIP"},
       [](ZipWorld& w) { std::filesystem::copy(w.tree.Path("D/OUT/X.ZIP"), w.tree.Path("C/LEFT/X.ZIP")); },
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         // The tagged list contains the archive itself, which happens when the target lies in the
         // same directory as the files.
         EXPECT_EQ(r.status, 0);
         // Never added to itself, never removed as a moved file.
         w.ExpectMembers("C/LEFT/X.ZIP", {kMemberA, kMemberOld});
         EXPECT_FALSE(w.tree.Exists("C/LEFT/A.TXT"));
       }},
      {"every switch in the builders' order",
       "PKZIP -a -t010180 -ea -jhsr -whs -o -c -z -ei -$C -! -sSecret D:\\OUT\\NEW @R",
       {"A.TXT", "B.TXT"},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         // The filter date 010180 is 1 January 1980, so both files pass it. The members must be
         // readable with the password, even with this many other switches around it.
         w.ExpectMembers("D/OUT/new.zip", {kMemberA, kMemberB}, "Secret");
         // Switches without a counterpart on Linux are reported but do not stop the run, and each
         // note is to appear exactly once.
         for (const char* note : {"PKZIP: no Linux tool writes imploded", "PKZIP: -jhsr has no meaning",
                                  "PKZIP: -$ has no meaning", "PKZIP: -! has no meaning"}) {
           size_t at = r.err.find(note);
           EXPECT_NE(at, std::string::npos) << note;
           // Searching again from one past the first hit finds a repeat. If the note was not found
           // at all, npos + 1 wraps to 0 and the search simply fails once more, so only the
           // expectation above reports it.
           EXPECT_EQ(r.err.find(note, at + 1), std::string::npos) << note;
         }
         // The password must not show up in either output stream, neither in a message nor in an
         // echoed command.
         EXPECT_EQ((r.out + r.err).find("Secret"), std::string::npos);
       },
       "\n\n.\n"},
      {"add changed: newer files of the directory",
       "PKZIP -i  -o D:\\OUT\\X",
       {},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         // No files are named, so those of the current directory, C:\LEFT, are taken: the newer
         // A.TXT replaces its member, and b.txt and the report are added. SUB is not entered.
         w.ExpectMembers("D/OUT/X.ZIP", {kMemberA, kMemberOld, kMemberB, kMemberQ});
         // With no archive bit to read, the user is told that the choice of changed files does not
         // rest on it.
         EXPECT_NE(r.err.find("PKZIP: Linux keeps no archive bit that zip reads"), std::string::npos);
       }},
      {"backup mode with a volume label",
       "PKZIP -i  -o -$C D:\\OUT\\NEW",
       {},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         // The archive does not exist yet, so each file of the directory counts as new and goes
         // in.
         w.ExpectMembers("D/OUT/new.zip", {kMemberA, kMemberB, kMemberQ});
         EXPECT_NE(r.err.find("PKZIP: -$ has no meaning on Linux; Linux drives have no volume label.\n"),
                   std::string::npos);
       }},
      {"delete",
       "PKZIP -d D:\\OUT\\X.ZIP @R",
       {"OLD.TXT"},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         // The A.TXT that remains is the archive's old one; deleting does not refresh other
         // members from the disk.
         w.ExpectMembers("D/OUT/X.ZIP", {kMemberOldA});
       }},
      {"delete with the password",
       "PKZIP -d -sSecret C:\\LEFT\\Y.ZIP @R",
       {"a.txt"},
       [](ZipWorld& w) {
         // Both members are encrypted here, and the list names a.txt in lower case, so the member
         // A.TXT has to be matched without regard to case.
         SeedZip(w, "C/LEFT/Y.ZIP", {"A.TXT", "OLD.TXT"}, {"-P", "Secret"});
       },
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         // The surviving member must still open with the same password: deleting its neighbour
         // leaves its encryption alone.
         w.ExpectMembers("C/LEFT/Y.ZIP", {kMemberOld}, "Secret");
         EXPECT_EQ((r.out + r.err).find("Secret"), std::string::npos);
       }},
      {"test",
       "PKUNZIP -t D:\\OUT\\X.ZIP",
       {},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string& oldX) {
         EXPECT_EQ(r.status, 0);
         EXPECT_NE(r.out.find("No errors detected"), std::string::npos);
         // Testing only reads, so the archive must be unchanged to the byte.
         EXPECT_EQ(w.tree.Read("D/OUT/X.ZIP"), oldX);
       }},
      {"extract with overwrite",
       "PKUNZIP -o D:\\OUT\\X.ZIP D:\\EXT",
       {},
       [](ZipWorld& w) { w.File("D/EXT/A.TXT", "mine\n", kTimeNewer); },
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         // The file on disk is from 2010 and the member from 2000: -o overwrites even a newer
         // file.
         EXPECT_EQ(w.tree.Read("D/EXT/A.TXT"), kOldA);
         EXPECT_EQ(w.tree.Read("D/EXT/OLD.TXT"), kOld);
         // An extracted file gets the date stored in the archive, not the time of extraction.
         EXPECT_EQ(w.MTime("D/EXT/OLD.TXT"), kTimeOld);
       }},
      {"extract keeps what is there",
       "PKUNZIP -en D:\\OUT\\X.ZIP D:\\EXT",
       {},
       [](ZipWorld& w) { w.File("D/EXT/a.txt", "mine\n", kTimeOlder); },
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         // On Linux a.txt and A.TXT could exist side by side. Under DOS they are one name, so the
         // existing file counts as already there and no second one may appear.
         EXPECT_EQ(w.tree.Read("D/EXT/a.txt"), "mine\n");
         EXPECT_EQ(w.Names("D/EXT"), (std::vector<std::string>{"OLD.TXT", "a.txt"}));
         EXPECT_EQ(w.tree.Read("D/EXT/OLD.TXT"), kOld);
         // The file is reported by its DOS path, as the user of the command line would name it.
         EXPECT_NE(r.err.find("PKUNZIP: D:\\EXT\\A.TXT exists; it is not overwritten (-o overwrites).\n"),
                   std::string::npos);
       }},
      {"extract newer",
       "PKUNZIP -n D:\\OUT\\X.ZIP D:\\EXT",
       {},
       [](ZipWorld& w) {
         w.File("D/EXT/A.TXT", "older\n", kTimeOlder);
         w.File("D/EXT/OLD.TXT", "newer\n", kTimeNewer);
       },
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         // 1990 on disk against 2000 in the archive: the member is newer and replaces the file.
         // OLD.TXT is the reverse, 2010 against 2000, and is kept.
         EXPECT_EQ(w.tree.Read("D/EXT/A.TXT"), kOldA);
         EXPECT_EQ(w.tree.Read("D/EXT/OLD.TXT"), "newer\n");
       }},
      {"extract and freshen",
       "PKUNZIP -f D:\\OUT\\X.ZIP D:\\EXT",
       {},
       [](ZipWorld& w) { w.File("D/EXT/A.TXT", "older\n", kTimeOlder); },
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         EXPECT_EQ(w.tree.Read("D/EXT/A.TXT"), kOldA);
         // OLD.TXT is not on the disk, and freshening only renews files that are, so it is not
         // extracted.
         EXPECT_EQ(w.Names("D/EXT"), std::vector<std::string>{"A.TXT"});
       }},
      {"extract with paths and no operation switch",
       "PKUNZIP -d D:\\OUT\\P.ZIP D:\\EXT",
       {},
       [](ZipWorld& w) {
         // Written below SEED so that the member is stored with its path, SUB/C.TXT.
         w.File("SEED/SUB/C.TXT", kC, kTimeC);
         SeedZip(w, "D/OUT/P.ZIP", {"OLD.TXT", "SUB/C.TXT"});
       },
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // In PKUNZIP, -d asks for the stored directories, and extraction is the default when no
         // operation is given.
         EXPECT_EQ(w.tree.Read("D/EXT/SUB/C.TXT"), kC);
         // In PKZIP the same letter deletes members, so this makes sure the archive still has
         // both.
         w.ExpectMembers("D/OUT/P.ZIP", {kMemberOld, {"SUB/C.TXT", kC, kTimeC}});
       }},
      {"one file a run, recursive",
       "PKZIP -a -r  -o D:\\OUT\\C C:\\LEFT\\SUB\\C.TXT",
       {},
       [](ZipWorld& w) { w.File("C/LEFT/SUB/DEEP/C.TXT", "another C\n", kTimeC); },
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         // A file named is that one file: -r searches below only for patterns.
         EXPECT_EQ(r.status, 0);
         w.ExpectMembers("D/OUT/c.zip", {{"C.TXT", kC, kTimeC}});
       }},
      {"extract one archive named in LEFT",
       "PKUNZIP -e  X.ZIP D:\\EXT",
       {},
       [](ZipWorld& w) { std::filesystem::copy(w.tree.Path("D/OUT/X.ZIP"), w.tree.Path("C/LEFT/X.ZIP")); },
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // X.ZIP carries no path and is looked up in the current directory, C:\LEFT, where the
         // setup put a copy.
         EXPECT_EQ(w.Names("D/EXT"), (std::vector<std::string>{"A.TXT", "OLD.TXT"}));
       }},
      {"extract members from the archive window",
       "PKUNZIP -en D:\\OUT\\X.ZIP @R D:\\EXT",
       {"OLD.TXT"},
       {},
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // The list between archive and target limits the extraction to the members it names;
         // A.TXT is left out.
         EXPECT_EQ(w.Names("D/EXT"), std::vector<std::string>{"OLD.TXT"});
       }},
      {"extract members without an operation switch",
       "PKUNZIP D:\\OUT\\X.ZIP @R D:\\EXT",
       {"a.txt"},
       {},
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // The list says a.txt, the member is A.TXT: it is matched without regard to case and
         // written under its stored name.
         EXPECT_EQ(w.Names("D/EXT"), std::vector<std::string>{"A.TXT"});
       }},
      {"extract with the stored paths",
       "PKUNZIP -en -d D:\\OUT\\P.ZIP D:\\EXT",
       {},
       [](ZipWorld& w) {
         w.File("SEED/SUB/C.TXT", kC, kTimeC);
         SeedZip(w, "D/OUT/P.ZIP", {"OLD.TXT", "SUB/C.TXT"});
       },
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         EXPECT_EQ(w.tree.Read("D/EXT/SUB/C.TXT"), kC);
         // The stored directory is made below the target, so SUB appears there beside OLD.TXT.
         EXPECT_EQ(w.Names("D/EXT"), (std::vector<std::string>{"OLD.TXT", "SUB"}));
       }},
      {"extract without the stored paths",
       "PKUNZIP -en D:\\OUT\\P.ZIP D:\\EXT",
       {},
       [](ZipWorld& w) {
         w.File("SEED/SUB/C.TXT", kC, kTimeC);
         SeedZip(w, "D/OUT/P.ZIP", {"OLD.TXT", "SUB/C.TXT"});
       },
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // Without -d the path is dropped and C.TXT lands directly in the target, with no SUB
         // made.
         EXPECT_EQ(w.Names("D/EXT"), (std::vector<std::string>{"C.TXT", "OLD.TXT"}));
       }},
      {"extract with the password",
       "PKUNZIP -en -sSecret D:\\OUT\\SEC.ZIP D:\\EXT",
       {},
       [](ZipWorld& w) {
         SeedZip(w, "D/OUT/SEC.ZIP", {"A.TXT"}, {"-P", "Secret"});
       },
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         // The seed's A.TXT is the old one, so its text proves that the member was really
         // decrypted.
         EXPECT_EQ(w.tree.Read("D/EXT/A.TXT"), kOldA);
         EXPECT_EQ((r.out + r.err).find("Secret"), std::string::npos);
       }},
      {"extract and test without the password",
       "PKUNZIP -en D:\\OUT\\SEC.ZIP D:\\EXT",
       {},
       [](ZipWorld& w) {
         w.File("SEED/PLAIN.TXT", "plain\n", kTimeOld);
         // Two calls make a mixed archive: the first creates it with an encrypted A.TXT, the
         // second finds it there and adds PLAIN.TXT without a password.
         SeedZip(w, "D/OUT/SEC.ZIP", {"A.TXT"}, {"-P", "Secret"});
         SeedZip(w, "D/OUT/SEC.ZIP", {"PLAIN.TXT"});
       },
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         // unzip would ask for the password on the terminal: the member is left alone instead.
         EXPECT_EQ(
             r.err,
             "PKUNZIP: the member A.TXT is encrypted, and no password (-s) is given; it is left alone.\n");
         // The run counts as failed because a member was left out, yet the member that needs no
         // password is still extracted.
         EXPECT_EQ(r.status, 1);
         EXPECT_EQ(w.Names("D/EXT"), std::vector<std::string>{"PLAIN.TXT"});
         // A second run in the same world: testing follows the same rule, checks PLAIN.TXT, passes
         // over A.TXT and ends with status 1.
         ChildResult t = w.Run("PKUNZIP -t D:\\OUT\\SEC.ZIP");
         EXPECT_NE(t.out.find("testing: PLAIN.TXT"), std::string::npos) << t.out;
         EXPECT_EQ(t.out.find("testing: A.TXT"), std::string::npos) << t.out;
         EXPECT_EQ(t.status, 1);
       }},
      {"member view",
       "PKUNZIP -C D:\\OUT\\X.ZIP OLD.TXT",
       {},
       {},
       [](const ZipWorld&, const ChildResult& r, const std::string&) {
         // The output must be the member's bytes and nothing else, with no banner or file name,
         // since it may be piped on.
         EXPECT_EQ(r.out, kOld);
         EXPECT_EQ(r.status, 0);
       }},
      {"member view into the lister",
       "PKUNZIP -C D:\\OUT\\X.ZIP OLD.TXT | LIST /S",
       {},
       [](ZipWorld& w) { w.extraEnv.push_back("PAGER=/bin/cat"); },
       [](const ZipWorld&, const ChildResult& r, const std::string&) { EXPECT_EQ(r.out, kOld); }},
      {"member view with the password into the lister",
       "PKUNZIP -C -sSecret C:\\LEFT\\Y.ZIP A.TXT | LIST /S",
       {},
       [](ZipWorld& w) {
         // The lister is given cat as its pager, so it passes the text straight through and needs
         // no terminal.
         w.extraEnv.push_back("PAGER=/bin/cat");
         SeedZip(w, "C/LEFT/Y.ZIP", {"A.TXT"}, {"-P", "Secret"});
       },
       [](const ZipWorld&, const ChildResult& r, const std::string&) { EXPECT_EQ(r.out, kOldA); }},
      {"file comments",
       "PKZIP -c X.ZIP",
       {},
       [](ZipWorld& w) { std::filesystem::copy(w.tree.Path("D/OUT/X.ZIP"), w.tree.Path("C/LEFT/X.ZIP")); },
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         // The input gives one line for each member in turn: the first becomes the comment of
         // A.TXT, and the empty second line leaves OLD.TXT without one.
         EXPECT_EQ(
             Zipnote(w, "C/LEFT/X.ZIP"),
             "@ A.TXT\ncomment on A\n@ (comment above this line)\n@ OLD.TXT\n@ (comment above this line)\n"
             "@ (zip file comment below this line)\n");
         // Writing comments must not touch the members' contents or dates.
         w.ExpectMembers("C/LEFT/X.ZIP", {kMemberOldA, kMemberOld});
         // The prompts go to standard error, so they do not mix with the normal output.
         EXPECT_NE(r.err.find("Comment for A.TXT: "), std::string::npos);
       },
       "comment on A\n\n"},
      {"comments of members from the archive window",
       "PKZIP -c D:\\OUT\\X.ZIP @R D:\\EXT",
       {"OLD.TXT"},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         // One member is listed, so there is one prompt and one line of input. A.TXT is not asked
         // about and keeps no comment.
         EXPECT_EQ(Zipnote(w, "D/OUT/X.ZIP"),
                   "@ A.TXT\n@ (comment above this line)\n@ OLD.TXT\nabout the old file\n"
                   "@ (comment above this line)\n@ (zip file comment below this line)\n");
       },
       "about the old file\n"},
      {"add with file and archive comments",
       "PKZIP -a  -o -c -z D:\\OUT\\NEW @R",
       {"A.TXT", "B.TXT"},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         // The input answers in order: an empty line for A.TXT, "the b file" for b.txt, then the
         // archive comment, which may have several lines and is ended by a line holding only a
         // dot. The dot itself is not stored.
         EXPECT_EQ(Zipnote(w, "D/OUT/new.zip"),
                   "@ A.TXT\n@ (comment above this line)\n@ b.txt\nthe b file\n@ (comment above this line)\n"
                   "@ (zip file comment below this line)\nfirst line\nsecond line\n");
         w.ExpectMembers("D/OUT/new.zip", {kMemberA, kMemberB});
       },
       "\nthe b file\nfirst line\nsecond line\n.\n"},
      {"view comments",
       "PKZIP -vc C:\\LEFT\\X.ZIP",
       {},
       [](ZipWorld& w) {
         std::filesystem::copy(w.tree.Path("D/OUT/X.ZIP"), w.tree.Path("C/LEFT/X.ZIP"));
         // zipnote -w reads an edited listing from its standard input and writes the comments into
         // the archive, so this gives the view something to show. A listing with only the changed
         // member is enough.
         RunChild("/usr/bin/zipnote", {"-w", w.tree.Path("C/LEFT/X.ZIP")}, {}, w.tree.root,
                  "@ OLD.TXT\nthe old one\n@ (comment above this line)\n");
       },
       [](const ZipWorld&, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         // The comment must stand directly below the name it belongs to.
         EXPECT_NE(r.out.find("OLD.TXT\nthe old one\n"), std::string::npos) << r.out;
       }},
      {"password",
       "PKZIP -a  -o -sSecret D:\\OUT\\NEW @R",
       {"A.TXT", "B.TXT"},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         w.ExpectMembers("D/OUT/new.zip", {kMemberA, kMemberB}, "Secret");
         // The same word in lower case must be refused, which shows both that the members are
         // encrypted and that the password kept its case on the way.
         EXPECT_NE(w.UnzipTest("D/OUT/new.zip", "secret"), 0);
         EXPECT_EQ((r.out + r.err).find("Secret"), std::string::npos);
       }},
      {"recursive with paths",
       "PKZIP -a -p  -o D:\\OUT\\NEW",
       {},
       {},
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // Without a file list the current directory is taken, here with its subdirectories, and
         // the member keeps its path, written with a forward slash as ZIP requires.
         w.ExpectMembers("D/OUT/new.zip", {kMemberA, kMemberB, kMemberQ, {"SUB/C.TXT", kC, kTimeC}});
       }},
      {"recursive without paths",
       "PKZIP -a -r  -o D:\\OUT\\NEW",
       {},
       {},
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // The subdirectory is searched too, but without -p its file is stored under its bare
         // name, C.TXT.
         w.ExpectMembers("D/OUT/new.zip", {kMemberA, kMemberB, {"C.TXT", kC, kTimeC}, kMemberQ});
       }},
      {"date filter, a year of the 1900s",
       "PKZIP -a -t070195  -o D:\\OUT\\NEW @R",
       {"A.TXT", "B.TXT", "QUARTE~1.ODT"},
       {},
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // 070195 is read as month, day, year: 1 July 1995. b.txt is dated 30 June 1995, one day
         // before the limit, and is left out.
         w.ExpectMembers("D/OUT/new.zip", {kMemberA, kMemberQ});
       }},
      {"date filter, a year of the 2000s",
       "PKZIP -a -t010121 -es -o D:\\OUT\\NEW @R",
       {"A.TXT", "B.TXT", "QUARTE~1.ODT"},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         // The two-digit year 21 means 2021, not 1921. With the limit at 1 January 2021, A.TXT of
         // 2020 falls out and only the report of March 2021 is left.
         w.ExpectMembers("D/OUT/new.zip", {kMemberQ});
         EXPECT_NE(
             r.err.find("PKZIP: no Linux tool writes imploded or shrunk members; the files are deflated.\n"),
             std::string::npos);
       }},
      {"Tech View by size to a file",
       "PKZIP -vts DATA > DATA.VTS",
       {},
       TechData,
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         // The redirection takes the whole listing, so nothing may remain on standard output.
         EXPECT_EQ(r.out, "");
         // The target DATA.VTS is created under a lower case name, as new archives are.
         std::string listing = w.tree.Read("C/LEFT/data.vts");
         EXPECT_NE(listing.find("Central directory entry #2:"), std::string::npos);
         // Ascending by size: 1, 203 and 300 bytes.
         EXPECT_EQ(TechOrder(listing), (std::vector<std::string>{"SMALL.DOC", "MID.BAT", "BIG.TXT"}));
       }},
      {"Tech View by extension",
       "PKZIP -vte DATA",
       {},
       TechData,
       [](const ZipWorld&, const ChildResult& r, const std::string&) {
         // By extension: BAT, DOC, TXT.
         EXPECT_EQ(TechOrder(r.out), (std::vector<std::string>{"MID.BAT", "SMALL.DOC", "BIG.TXT"}));
       }},
      {"Tech View by date",
       "PKZIP -vtd DATA",
       {},
       TechData,
       [](const ZipWorld&, const ChildResult& r, const std::string&) {
         // Oldest first: 2001, 2002, 2003.
         EXPECT_EQ(TechOrder(r.out), (std::vector<std::string>{"SMALL.DOC", "MID.BAT", "BIG.TXT"}));
       }},
      {"Tech View by name",
       "PKZIP -vtn DATA",
       {},
       TechData,
       [](const ZipWorld&, const ChildResult& r, const std::string&) {
         EXPECT_EQ(TechOrder(r.out), (std::vector<std::string>{"BIG.TXT", "MID.BAT", "SMALL.DOC"}));
       }},
      {"Tech View by compression",
       "PKZIP -vtp DATA",
       {},
       TechData,
       [](const ZipWorld&, const ChildResult& r, const std::string&) {
         // Least compressed first: a single byte cannot shrink, and the 300 equal letters shrink
         // the most.
         EXPECT_EQ(TechOrder(r.out), (std::vector<std::string>{"SMALL.DOC", "MID.BAT", "BIG.TXT"}));
       }},
      {"Tech View in the order zipped",
       "PKZIP -vto DATA",
       {},
       TechData,
       [](const ZipWorld&, const ChildResult& r, const std::string&) {
         // No sorting: the order in which the setup passed the files to zip.
         EXPECT_EQ(TechOrder(r.out), (std::vector<std::string>{"BIG.TXT", "SMALL.DOC", "MID.BAT"}));
       }},
      {"delete every member from the LEFT window",
       "PKZIP -d D:\\OUT\\X.ZIP @R",
       {"A.TXT", "OLD.TXT"},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         ArchiveTables tables = Tables();
         EXPECT_EQ(w.ReadMembers("D/OUT/X.ZIP", tables), 0);
         // The archive is not removed with its last member. What stays is an empty ZIP, which
         // starts at once with the signature of the end record because no member or directory
         // entry comes before it.
         EXPECT_EQ(w.tree.Read("D/OUT/X.ZIP").substr(0, 4), "PK\x05\x06");
       }},
      {"mend a damaged archive",
       "PKZIPFIX C:\\LEFT\\BAD.ZIP",
       {},
       [](ZipWorld& w) {
         std::string whole = w.tree.Read("D/OUT/X.ZIP");
         // The end record of an archive without a comment takes 22 bytes, so cutting 30 removes it
         // and the last 8 bytes of the central directory. The members themselves stay whole, and
         // that is what makes mending possible.
         w.tree.Write("C/LEFT/BAD.ZIP", whole.substr(0, whole.size() - 30));
       },
       [](const ZipWorld& w, const ChildResult& r, const std::string& oldX) {
         EXPECT_EQ(r.status, 0) << r.err;
         w.ExpectMembers("C/LEFT/pkfixed.zip", {kMemberOldA, kMemberOld});
         // The mended copy is a new file; the damaged archive stays as it was.
         EXPECT_EQ(w.tree.Read("C/LEFT/BAD.ZIP"), oldX.substr(0, oldX.size() - 30));
         EXPECT_NE(r.err.find("PKZIPFIX: C:\\LEFT\\BAD.ZIP is mended into C:\\LEFT\\PKFIXED.ZIP.\n"),
                   std::string::npos);
       }},
      {"add to a self-extracting program",
       "PKZIP -a  -o D:\\OUT\\S.EXE @R",
       {"B.TXT"},
       [](ZipWorld& w) {
         w.tree.Write("D/OUT/S.EXE", "MZ" + std::string(998, 'x') + w.tree.Read("D/OUT/X.ZIP"));
       },
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         w.ExpectMembers("D/OUT/S.EXE", {kMemberOldA, kMemberOld, kMemberB});
         // The program part in front must survive the change byte for byte, or the file would no
         // longer run.
         EXPECT_EQ(w.tree.Read("D/OUT/S.EXE").substr(0, 1000), "MZ" + std::string(998, 'x'));
       }},
      {"extract a self-extracting program",
       "PKUNZIP -en D:\\OUT\\S.EXE D:\\EXT",
       {},
       [](ZipWorld& w) {
         w.tree.Write("D/OUT/S.EXE", "MZ" + std::string(998, 'x') + w.tree.Read("D/OUT/X.ZIP"));
       },
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // The members have to be found although the file starts with a program and not with a ZIP
         // header.
         EXPECT_EQ(w.tree.Read("D/EXT/OLD.TXT"), kOld);
       }},
      {"to the printer, binary",
       "PKUNZIP -pb D:\\OUT\\X.ZIP D:\\EXT",
       {},
       [](ZipWorld& w) { w.extraEnv.push_back("PL44_PRINTER=" + w.tree.Path("prn.txt")); },
       [](const ZipWorld& w, const ChildResult& r, const std::string&) {
         EXPECT_EQ(r.status, 0);
         // The printer variable names a plain file here. The members arrive one after the other
         // with nothing between them and, in binary mode, with their line ends unchanged.
         EXPECT_EQ(w.tree.Read("prn.txt"), kOldA + kOld);
       }},
      {"to a printer command, ASCII",
       "PKUNZIP -pa D:\\OUT\\X.ZIP D:\\EXT",
       {},
       [](ZipWorld& w) { w.extraEnv.push_back("PL44_PRINTER=|/usr/bin/tee " + w.tree.Path("prn.txt")); },
       [](const ZipWorld& w, const ChildResult&, const std::string&) {
         // A value that starts with a bar is a command that receives the text. In ASCII mode each
         // line feed is sent as carriage return and line feed.
         EXPECT_EQ(w.tree.Read("prn.txt"), "old alpha\r\nold file\r\n");
       }},
      {"no printer",
       "PKUNZIP -pa D:\\OUT\\X.ZIP D:\\EXT",
       {},
       {},
       [](const ZipWorld&, const ChildResult& r, const std::string&) {
         // The whole error text is compared, so no second message may come with it.
         EXPECT_EQ(r.err,
                   "PKUNZIP: the printer is not ready (PL44_PRINTER is not set); nothing was changed.\n");
         EXPECT_EQ(r.status, 1);
       }},
      {"self-extracting program",
       "ZIP2EXE -j D:\\OUT\\X.ZIP",
       {},
       {},
       [](const ZipWorld& w, const ChildResult& r, const std::string& oldX) {
         EXPECT_EQ(
             r.err,
             "ZIP2EXE: making a DOS self-extracting program cannot be done on Linux; nothing was changed.\n");
         // The refusal comes without side effects: no program file, whole or partial, appears
         // beside the archive.
         EXPECT_EQ(w.Names("D/OUT"), std::vector<std::string>{"X.ZIP"});
         EXPECT_EQ(w.tree.Read("D/OUT/X.ZIP"), oldX);
       }},
  };
}

// Carries out the table. The order matters: base files, the row's setup, the snapshot of X.ZIP,
// the run, then the check. The scan for leftovers comes last, so it also covers any further
// commands the check ran.
TEST(PkzipStandins, EveryCommandLineFormOnRealFiles) {
  for (const Case& c : Cases()) {
    ZipWorld w;
    w.tree.MakeDir("TMP");
    // Temporary files are directed into the test's own tree, where the scan at the end can see
    // what was not cleaned up.
    w.extraEnv.push_back("TMPDIR=" + w.tree.Path("TMP"));
    Base(w);
    if (c.setup) c.setup(w);
    // Read after the setup, so it is the state the command itself finds.
    std::string oldX = w.tree.Read("D/OUT/X.ZIP");
    std::string line = c.line;
    // List turns the names into the argument that replaces @R. Lines without the mark run as they
    // are.
    if (size_t at = line.find("@R"); at != std::string::npos) line.replace(at, 2, w.List(c.list));
    ChildResult r = w.Run(line, c.input, c.cwd);
    // Placed after the run because it quotes the output, and before the check so that a failure in
    // there names its row.
    SCOPED_TRACE(c.what + ": " + line + "\n--- out:\n" + r.out + "--- err:\n" + r.err);
    c.check(w, r, oldX);
    // No temporary is left behind: none beside the archives, no staging directory.
    for (const char* dir : {"D/OUT", "C/LEFT", "TMP"})
      for (const auto& name : w.Names(dir))
        EXPECT_FALSE(name.starts_with(".pl44") || name.starts_with("pl44")) << name;
  }
}

// The run the archive operations' tmux test makes: three files tagged (one with a long Linux name),
// F9, the name NEW, Add. They are stored under their host names, not the DOS names the line gives.
TEST(PkzipStandins, AddOfThreeTaggedFilesStoresTheirHostNames) {
  ZipWorld w;
  // Base is not used here: with no archive in place beforehand, the command creates one holding
  // just these three.
  w.File("C/LEFT/A.TXT", kA, kTimeA);
  w.File("C/LEFT/b.txt", kB, kTimeB);
  w.File("C/LEFT/quarterly report.odt", kQ, kTimeQ);
  ChildResult r = w.Run("PKZIP -a  -o D:\\OUT\\NEW " + w.List({"A.TXT", "B.TXT", "QUARTE~1.ODT"}));
  EXPECT_EQ(r.status, 0) << r.err;
  // An ordinary add has nothing to report, so standard error stays empty.
  EXPECT_EQ(r.err, "");
  ChildResult list = w.Tool("unzip", {"-l", w.tree.Path("D/OUT/new.zip")});
  // The blank in front and the line end behind make the name fill its whole column, so a stored
  // path or a longer name would not match.
  for (const char* name : {" A.TXT\n", " b.txt\n", " quarterly report.odt\n"})
    EXPECT_NE(list.out.find(name), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("3 files"), std::string::npos) << list.out;
}

// The flags (general purpose bits) of each member's central entry and local header, by name.
std::map<std::string, std::pair<uint16_t, uint16_t>> MemberFlags(const std::string& bytes) {
  auto le16 = [&](size_t at) {
    // ZIP stores numbers with the low byte first: the bytes 00 08 give 0x0800. The casts to
    // unsigned stop a byte above 0x7F from being widened as a negative number.
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
  };
  auto le32 = [&](size_t at) { return static_cast<uint32_t>(le16(at) | static_cast<uint32_t>(le16(at + 2)) << 16); };
  std::map<std::string, std::pair<uint16_t, uint16_t>> out;
  // A central entry has 46 fixed bytes before its name, so a hit closer to the end than that
  // cannot be a whole entry and ends the loop. The next search starts behind the fixed part.
  for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos && at + 46 <= bytes.size();
       at = bytes.find("PK\x01\x02", at + 46)) {
    // The name length is at offset 28. For A.TXT it is 5, so the five bytes from offset 46 are
    // taken.
    const std::string name = bytes.substr(at + 46, le16(at + 28));
    // The flags are at offset 8 of the central entry. Offset 42 holds the position of the local
    // header, which has its own copy of the flags at offset 6.
    out[name] = {le16(at + 8), le16(le32(at + 42) + 6)};
  }
  return out;
}

// Names beyond ASCII get the language-encoding flag in both places; ASCII names never do, in an
// archive of ASCII names alone too.
TEST(PkzipStandins, OnlyNamesBeyondAsciiAreMarkedUtf8) {
  ZipWorld w;
  w.File("C/MIXED/A.TXT", kA, kTimeA);
  // The literal is split before "e.txt" because e is a hex digit and would otherwise be read as
  // part of the escape \x9F.
  w.File("C/MIXED/Gr\xC3\xBC\xC3\x9F" "e.txt", kB, kTimeB);
  w.File("C/PLAIN/A.TXT", kA, kTimeA);
  w.File("C/PLAIN/b.txt", kB, kTimeB);
  for (const char* dir : {"MIXED", "PLAIN"}) {
    ChildResult r = w.Run(std::string("PKZIP -a D:\\OUT\\") + dir + " C:\\" + dir + "\\*.*");
    EXPECT_EQ(r.status, 0) << r.err;
  }
  // Bit 11 of the flags says that the name is in UTF-8.
  constexpr uint16_t kUtf8 = 0x0800;
  auto mixed = MemberFlags(w.tree.Read("D/OUT/mixed.zip"));
  // Has to hold before the lookups below: operator[] would create a missing name with flags of 0,
  // and the checks for an unset flag would then pass for no reason.
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed["A.TXT"].first & kUtf8, 0);
  EXPECT_EQ(mixed["A.TXT"].second & kUtf8, 0);
  // Looked up by the UTF-8 bytes, so this also requires the name to be stored in that form.
  // Readers may use either header, hence the check of both.
  EXPECT_EQ(mixed["Gr\xC3\xBC\xC3\x9F" "e.txt"].first & kUtf8, kUtf8);
  EXPECT_EQ(mixed["Gr\xC3\xBC\xC3\x9F" "e.txt"].second & kUtf8, kUtf8);
  auto plain = MemberFlags(w.tree.Read("D/OUT/plain.zip"));
  ASSERT_EQ(plain.size(), 2u);
  for (const auto& [name, flags] : plain) {
    EXPECT_EQ(flags.first & kUtf8, 0) << name;
    EXPECT_EQ(flags.second & kUtf8, 0) << name;
  }
}

}  // namespace
}  // namespace pl::test
