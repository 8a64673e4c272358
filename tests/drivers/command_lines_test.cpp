// Every form of command line the families hand their archivers, built by the pure builders from a
// settings block, a choice and a request, with no keys, no menus and no session: one table per
// family, the form of the run beside its lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/config_record.h"
#include "drivers/arc.h"
#include "drivers/archive_command.h"
#include "drivers/archive_request.h"
#include "drivers/lharc.h"
#include "drivers/pak.h"
#include "drivers/pkpak.h"
#include "drivers/pkzip.h"
#include "drivers/run_plan.h"
#include "drivers/unarchive_command.h"

namespace pl {
namespace {

// Each table row carries a function that builds a plan, and Check calls it on a fresh settings
// block, then compares the plan's form, its lines and the names for its response file. Files and
// Members make the request, Named and Separate the archive name, and Pick the choice. No archiver
// is started, since the plans are only read as data. This path goes into each request and is
// written again by WithResponse, so requests and expected lines must keep sharing this one
// constant.
constexpr const char* kResponse = "C:\\PL\\PL44RESP.$!$";

// A: the tagged LEFT files A.TXT and B.TXT of C:\LEFT, the target D:\OUT.
ArchiveRequest Files(std::vector<std::string> names = {"A.TXT", "B.TXT"}, uint8_t family = kPkzip) {
  // The family matters where the builder serves several archivers: UpdatePlan gets no program
  // name, so its rows pass kArc, kPkpak and so on. The builders of a single family are called with
  // the default kPkzip here and are still expected to write their own program's name.
  ArchiveRequest r;
  r.family = family;
  // The LEFT directory ends in a backslash and the target does not. The expected lines depend on
  // both: "C:\LEFT\A.TXT" joins the first as it is, while "D:\OUT\A" needs a separator put in.
  r.leftDir = "C:\\LEFT\\";
  r.targetDir = "D:\\OUT";
  // This copy must come before the loop below, which moves the strings out of `names`. An empty
  // list gives an empty cursor name, because front() may not be called on an empty vector.
  r.leftCursorName = names.empty() ? "" : names.front();
  r.responseFile = kResponse;
  for (std::string& n : names) r.names.push_back({std::move(n), 0});
  return r;
}

// The members A.TXT and B.TXT tagged in the archive window of `shown`.
ArchiveRequest Members(const std::string& shown, uint8_t family) {
  // Starts from the same two names as Files, so a row on members differs from a row on LEFT files
  // only in where the names come from. `shown` is a full path, and the expected lines repeat it in
  // full.
  ArchiveRequest r = Files({"A.TXT", "B.TXT"}, family);
  r.from = NamesFrom::ShownArchive;
  r.shownArchive = shown;
  return r;
}

// Holds the archive both without and with its extension: Named(".ZIP") gives "D:\OUT\NEW" and
// "D:\OUT\NEW.ZIP". The PKZIP, ARC and LHARC lines expect the short form, while the PAK lines and
// the date reset expect the extension.
ArchiveName Named(const std::string& extension) {
  ArchiveName a;
  a.name = "D:\\OUT\\NEW";
  a.file = "D:\\OUT\\NEW" + extension;
  return a;
}

ArchiveName Separate() {
  ArchiveName a;
  a.separate = true;
  return a;
}

// Choice appears in no parameter, so the caller has to write it, while Item is deduced. A choice
// type must have the members item, archive and password to be used here; its other members keep
// their defaults until the caller sets them.
template <class Choice, class Item>
Choice Pick(Item item, ArchiveName archive = {}, std::string password = {}) {
  Choice c;
  c.item = item;
  c.archive = std::move(archive);
  c.password = std::move(password);
  return c;
}

// Ends the line at the response file. Rows whose program wants the target after it add " D:\OUT"
// to the result themselves.
std::string WithResponse(const std::string& line) {
  return line + " @" + kResponse;
}

// Rows are filled by position, so a new member belongs at the end with a default, or the existing
// rows change meaning. A row that leaves out responseNames still claims something: the plan must
// have none.
struct Case {
  const char* what;
  // A function and not a finished plan, because the row's settings have to be in the block before
  // the plan is built from it.
  std::function<RunPlan(const ConfigRecord&)> build;
  RunForm form;
  std::vector<std::string> lines;
  std::vector<std::string> responseNames = {};
  std::function<void(ConfigRecord&)> settings = {};
};

// Uses EXPECT and not ASSERT, so that one wrong row does not hide the rows after it; `what` tells
// which row failed.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A new block for each row keeps one row's settings from reaching the next, so rows can be
    // added or moved freely.
    ConfigRecord config;
    // An empty std::function throws when called, so rows without settings skip the call and run on
    // the defaults.
    if (c.settings) c.settings(config);
    const RunPlan plan = c.build(config);
    EXPECT_EQ(plan.form, c.form) << c.what;
    EXPECT_EQ(plan.Lines(), c.lines) << c.what;
    EXPECT_EQ(plan.responseNames, c.responseNames) << c.what;
  }
}

// The names Files() and Members() put into a request, in the same order. The vectors are compared
// in order, so a plan that swapped the two names would fail.
const std::vector<std::string> kBoth = {"A.TXT", "B.TXT"};

// The rows cover both directions: PkzipArchivePlan for making archives and PkunzipUnarchivePlan
// for reading them. The second also writes PKZIP and ZIP2EXE lines, so the program's name does not
// tell which builder made a line.
TEST(CommandLines, Pkzip) {
  using C = PkzipChoice;
  // The inner function captures by value because it runs later, inside Check, when the parameters
  // of the outer one are gone. The other helpers of this kind in these tests rely on the same
  // thing.
  auto zip = [](PkzipItem item, ArchiveName a = Named(".ZIP"), std::string pw = {}, bool recursive = false) {
    return [=](const ConfigRecord& config) {
      C c = Pick<C>(item, a, pw);
      c.recursive = recursive;
      return PkzipArchivePlan(config, c, Files());
    };
  };
  auto unzip = [](PkunzipItem item, ArchiveRequest request, std::string pw = {}) {
    return [=](const ConfigRecord& config) { return PkunzipUnarchivePlan(config, Pick<PkunzipChoice>(item, {}, pw), request); };
  };
  // Sets every value the row "every switch in its order" needs, except the password, which comes
  // through the choice and ends up as "-sPW".
  auto every = [](ConfigRecord& c) {
    c.Set(cfg::kZipDate, "123190");
    c.Set(cfg::kZipMethod, "-eb");
    c.Set(cfg::kZipAttrMask, "-jhsr");
    c.Set(cfg::kZipHiddenSystem, "-whs");
    // With these two flags the expected line has "-k" where the lines on default settings have
    // "-o".
    c.Set(cfg::kUpdateDate, false);
    c.Set(cfg::kRetainDate, true);
    for (FlagField f : {cfg::kFileComments, cfg::kZipFileComment, cfg::kImplodeOnly, cfg::kVolumeLabel, cfg::kAuthenticate})
      c.Set(f, true);
  };
  const ArchiveRequest shownZip = Members("C:\\LEFT\\X.ZIP", kPkzip);
  // Lines are compared as whole strings, so the doubled blanks count: "PKZIP -a  -o" keeps the
  // place of a method that wrote nothing. The method "-ex" is expected to give that same line. In
  // the rows with a response list the names stand in kBoth and not in the line.
  Check({
      {"add", zip(PkzipItem::Add), RunForm::ResponseList, {WithResponse("PKZIP -a  -o D:\\OUT\\NEW")}, kBoth},
      {"freshen", zip(PkzipItem::Freshen), RunForm::ResponseList, {WithResponse("PKZIP -f  -o D:\\OUT\\NEW")}, kBoth},
      {"update", zip(PkzipItem::Update), RunForm::ResponseList, {WithResponse("PKZIP -u  -o D:\\OUT\\NEW")}, kBoth},
      {"move", zip(PkzipItem::Move), RunForm::ResponseList, {WithResponse("PKZIP -m  -o D:\\OUT\\NEW")}, kBoth},
      {"freshen move", zip(PkzipItem::Move), RunForm::ResponseList, {WithResponse("PKZIP -mf  -o D:\\OUT\\NEW")}, kBoth,
       [](ConfigRecord& c) { c.Set(cfg::kFreshenMove, true); }},
      {"update move", zip(PkzipItem::Move), RunForm::ResponseList, {WithResponse("PKZIP -mu  -o D:\\OUT\\NEW")}, kBoth,
       [](ConfigRecord& c) { c.Set(cfg::kUpdateMove, true); }},
      {"every switch in its order", zip(PkzipItem::Add, Named(".ZIP"), "PW"), RunForm::ResponseList,
       {WithResponse("PKZIP -a -t123190 -eb -jhsr -whs -k -c -z -ei -$C -! -sPW D:\\OUT\\NEW")}, kBoth, every},
      {"implode is no switch", zip(PkzipItem::Add), RunForm::ResponseList, {WithResponse("PKZIP -a  -o D:\\OUT\\NEW")},
       kBoth, [](ConfigRecord& c) { c.Set(cfg::kZipMethod, "-ex"); }},
      {"add changed, no list", zip(PkzipItem::AddChanged), RunForm::Direct, {"PKZIP -i  -o D:\\OUT\\NEW"}},
      // Backup Mode puts its own "-i" before the switches, whose method blank follows.
      {"backup, no list", zip(PkzipItem::Backup), RunForm::Direct, {"PKZIP -i   -o D:\\OUT\\NEW"}},
      {"recursive", zip(PkzipItem::Add, Named(".ZIP"), {}, true), RunForm::Recursive, {"PKZIP -a -r  -o D:\\OUT\\NEW"}},
      {"paths", zip(PkzipItem::Add), RunForm::Recursive, {"PKZIP -a -p  -o D:\\OUT\\NEW"}, {},
       [](ConfigRecord& c) { c.Set(cfg::kZipPaths, true); }},
      {"one file a run, before backup and recursion", zip(PkzipItem::Backup, Separate(), {}, true), RunForm::EachFile,
       {"PKZIP -i -r  -o D:\\OUT\\A C:\\LEFT\\A.TXT", "PKZIP -i -r  -o D:\\OUT\\B C:\\LEFT\\B.TXT"}},
      {"update into the RIGHT archives",
       [](const ConfigRecord& c) { return UpdatePlan(c, Files({"A.TXT"}), {"X.ZIP"}); }, RunForm::Updates,
       {"PKZIP -u D:\\OUT\\X.ZIP C:\\LEFT\\A.TXT"}},
      {"delete members", unzip(PkunzipItem::Erase, shownZip, "PW"), RunForm::ResponseList,
       {WithResponse("PKZIP -d -sPW C:\\LEFT\\X.ZIP")}, kBoth},
      {"comments of the cursor's archive", unzip(PkunzipItem::Comments, Files({"X.ZIP"})), RunForm::Direct,
       {"PKZIP -c X.ZIP"}},
      {"comments of the archive shown", unzip(PkunzipItem::Comments, shownZip), RunForm::ResponseList,
       {WithResponse("PKZIP -c C:\\LEFT\\X.ZIP") + " D:\\OUT"}, kBoth},
      {"view comments", unzip(PkunzipItem::ViewComments, Files({"X.ZIP", "Y.ZIP"})), RunForm::EachFileView,
       {"PKZIP -vc C:\\LEFT\\X.ZIP", "PKZIP -vc C:\\LEFT\\Y.ZIP"}},
      {"view comments of the archive shown", unzip(PkunzipItem::ViewComments, shownZip), RunForm::Once,
       {"PKZIP -vc C:\\LEFT\\X.ZIP"}},
      {"technical listing",
       [](const ConfigRecord& c) {
         PkunzipChoice choice = Pick<PkunzipChoice>(PkunzipItem::TechView);
         // The listing text is used twice: as the switch, and without its dash as the extension of
         // the output file. "-vts" with the base "DATA" gives "PKZIP -vts DATA > DATA.vts".
         choice.listing = "-vts";
         choice.listingBase = "DATA";
         return PkunzipUnarchivePlan(c, choice, Files({"DATA.ZIP"}));
       },
       RunForm::Listing, {"PKZIP -vts DATA > DATA.vts"}},
      {"extract each archive", unzip(PkunzipItem::Extract, Files({"X.ZIP", "Y.ZIP"})), RunForm::EachArchive,
       {"PKUNZIP -en X.ZIP D:\\OUT", "PKUNZIP -en Y.ZIP D:\\OUT"}},
      {"overwrite, newer, print, test, freshen",
       [](const ConfigRecord& c) {
         // Joins six plans of one run each into a single plan, so that one row can check them all.
         // The expected lines must follow the order of the items in this loop.
         RunPlan all;
         for (PkunzipItem item : {PkunzipItem::Overwrite, PkunzipItem::Newer, PkunzipItem::PrintAscii,
                                  PkunzipItem::PrintBinary, PkunzipItem::Test, PkunzipItem::FreshenExtract}) {
           RunPlan one = PkunzipUnarchivePlan(c, Pick<PkunzipChoice>(item), Files({"X.ZIP"}));
           // Each pass overwrites the form, so the row compares the form of the last item,
           // FreshenExtract.
           all.form = one.form;
           all.runs.insert(all.runs.end(), one.runs.begin(), one.runs.end());
         }
         return all;
       },
       RunForm::EachArchive,
       {"PKUNZIP -o X.ZIP D:\\OUT", "PKUNZIP -n X.ZIP D:\\OUT", "PKUNZIP -pa X.ZIP D:\\OUT", "PKUNZIP -pb X.ZIP D:\\OUT",
        "PKUNZIP -t X.ZIP D:\\OUT", "PKUNZIP -f X.ZIP D:\\OUT"}},
      {"the tail switches",
       [](const ConfigRecord& c) {
         PkunzipChoice choice = Pick<PkunzipChoice>(PkunzipItem::Extract, {}, "PW");
         // This gives the "-J" of the expected line. The "-$" and "-d" come from the two flags in
         // the row's settings and "-sPW" from the password, so the row mixes all three sources to
         // fix their order.
         choice.maskAttributes = true;
         return PkunzipUnarchivePlan(c, choice, Files({"X.ZIP"}));
       },
       RunForm::EachArchive, {"PKUNZIP -en -$ -d -J -sPW X.ZIP D:\\OUT"}, {},
       [](ConfigRecord& c) {
         c.Set(cfg::kVolumeLabel, true);
         c.Set(cfg::kUnzipPaths, true);
       }},
      {"members from the archive window", unzip(PkunzipItem::Extract, shownZip), RunForm::ResponseList,
       {WithResponse("PKUNZIP -en C:\\LEFT\\X.ZIP") + " D:\\OUT"}, kBoth},
      {"ZIP2EXE", unzip(PkunzipItem::FullSfx, Files({"X.ZIP", "A.TXT"})), RunForm::Conversion,
       {"ZIP2EXE C:\\LEFT\\X.ZIP"}},
      {"ZIP2EXE -j on the archive shown", unzip(PkunzipItem::MiniSfx, shownZip), RunForm::Conversion,
       {"ZIP2EXE -j C:\\LEFT\\X.ZIP"}},
  });
}

// The password is glued to a "g" behind the command: "-a" with "PW" becomes "-agPW", and "e"
// becomes "egPW". The ARC lines that add carry a dash, while those that extract, and the update of
// the RIGHT archives, do not.
TEST(CommandLines, ArcAndArcaArce) {
  auto arc = [](ArcCompressItem item, ArchiveName a, std::string pw = {}) {
    return [=](const ConfigRecord& c) { return ArcArchivePlan(c, Pick<ArcCompressChoice>(item, a, pw), Files()); };
  };
  auto arcX = [](ArcExtractItem item, ArchiveRequest r, std::string pw = {}) {
    return [=](const ConfigRecord& c) { return ArcUnarchivePlan(c, Pick<ArcExtractChoice>(item, {}, pw), r); };
  };
  // The request can be replaced here because some rows need one file or none. The default is made
  // anew at each call, so no row sees another's request.
  auto arca = [](ArcaItem item, ArchiveName a, ArchiveRequest r = Files()) {
    return [=](const ConfigRecord& c) { return ArcaArchivePlan(c, Pick<ArcaChoice>(item, a), r); };
  };
  auto arce = [](ArceItem item, ArchiveRequest r) {
    return [=](const ConfigRecord& c) { return ArceUnarchivePlan(c, Pick<ArceChoice>(item), r); };
  };
  const ArchiveRequest shown = Members("C:\\LEFT\\X.ARC", kArc);
  // One request can lead to different forms: ARC takes the tagged members in batches for an
  // extract but through a response file for a delete. ARCA's blanks matter too: each name is
  // followed by one, so "/D" comes after two.
  Check({
      {"ARC add with the password", arc(ArcCompressItem::Add, Named(".ARC"), "PW"), RunForm::ResponseList,
       {WithResponse("ARC -agPW D:\\OUT\\NEW")}, kBoth},
      {"ARC freshen", arc(ArcCompressItem::Freshen, Named(".ARC")), RunForm::ResponseList,
       {WithResponse("ARC -f D:\\OUT\\NEW")}, kBoth},
      {"ARC update", arc(ArcCompressItem::Update, Named(".ARC")), RunForm::ResponseList,
       {WithResponse("ARC -u D:\\OUT\\NEW")}, kBoth},
      {"ARC move", arc(ArcCompressItem::Move, Named(".ARC")), RunForm::ResponseList,
       {WithResponse("ARC -m D:\\OUT\\NEW")}, kBoth},
      {"ARC one file a run", arc(ArcCompressItem::Add, Separate()), RunForm::EachFile,
       {"ARC -a D:\\OUT\\A C:\\LEFT\\A.TXT", "ARC -a D:\\OUT\\B C:\\LEFT\\B.TXT"}},
      {"ARC update into the RIGHT archives",
       [](const ConfigRecord& c) { return UpdatePlan(c, Files({"A.TXT"}, kArc), {"X.ARC"}); }, RunForm::Updates,
       {"ARC u D:\\OUT\\X.ARC C:\\LEFT\\A.TXT"}},
      {"ARC extract each archive", arcX(ArcExtractItem::Extract, Files({"X.ARC"}), "PW"), RunForm::EachArchive,
       {"ARC egPW X.ARC D:\\OUT\\*.*"}},
      {"ARC eo t p d",
       [](const ConfigRecord& c) {
         // The four items differ only in the command letter, so their runs are joined and checked
         // as one row. Test and delete are expected to keep the target "D:\OUT\*.*" as well.
         RunPlan all;
         for (ArcExtractItem item : {ArcExtractItem::Overwrite, ArcExtractItem::Test, ArcExtractItem::StdOut,
                                     ArcExtractItem::Delete}) {
           RunPlan one = ArcUnarchivePlan(c, Pick<ArcExtractChoice>(item), Files({"X.ARC"}));
           all.form = one.form;
           all.runs.insert(all.runs.end(), one.runs.begin(), one.runs.end());
         }
         return all;
       },
       RunForm::EachArchive,
       {"ARC eo X.ARC D:\\OUT\\*.*", "ARC t X.ARC D:\\OUT\\*.*", "ARC p X.ARC D:\\OUT\\*.*", "ARC d X.ARC D:\\OUT\\*.*"}},
      {"ARC members, each behind the target", arcX(ArcExtractItem::Extract, shown), RunForm::MemberBatches,
       {"ARC e C:\\LEFT\\X.ARC D:\\OUT\\A.TXT D:\\OUT\\B.TXT"}},
      {"ARC delete members", arcX(ArcExtractItem::Delete, shown), RunForm::ResponseList,
       {WithResponse("ARC d C:\\LEFT\\X.ARC")}, kBoth},
      {"ARCA add", arca(ArcaItem::Add, Named(".ARC")), RunForm::NameBatches, {"ARCA D:\\OUT\\NEW A.TXT B.TXT "}},
      {"ARCA move", arca(ArcaItem::Move, Named(".ARC")), RunForm::NameBatches, {"ARCA D:\\OUT\\NEW A.TXT B.TXT  /D"}},
      {"ARCA one file a run", arca(ArcaItem::Add, Separate(), Files({"A.TXT"})), RunForm::EachFile,
       {"ARCA  D:\\OUT\\A C:\\LEFT\\A.TXT"}},
      {"ARCA one file a run, moved", arca(ArcaItem::Move, Separate(), Files({"A.TXT"})), RunForm::EachFile,
       {"ARCA  D:\\OUT\\A C:\\LEFT\\A.TXT /D"}},
      {"ARCA update into the RIGHT archives",
       [](const ConfigRecord& c) { return UpdatePlan(c, Files({"A.TXT"}, kArca), {"X.ARC"}); }, RunForm::Updates,
       {"ARCA D:\\OUT\\X.ARC C:\\LEFT\\A.TXT"}},
      // A line without a name is not run (the whole directory with nothing tagged).
      {"ARCA with no names", arca(ArcaItem::Add, Named(".ARC"), Files({})), RunForm::NameBatches, {}},
      {"ARCE reuse", arce(ArceItem::Reuse, Files({"X.ARC"})), RunForm::EachArchive, {"ARCE X.ARC D:\\OUT /R"}},
      {"ARCE extract", arce(ArceItem::Extract, Files({"X.ARC"})), RunForm::EachArchive, {"ARCE X.ARC D:\\OUT"}},
      {"ARCE test members", arce(ArceItem::Test, Members("C:\\LEFT\\X.ARC", kArca)), RunForm::MemberBatches,
       {"ARCE C:\\LEFT\\X.ARC A.TXT B.TXT D:\\OUT /T"}},
      {"ARCE standard out", arce(ArceItem::StdOut, Files({"X.ARC"})), RunForm::EachArchive, {"ARCE X.ARC D:\\OUT /P"}},
  });
}

// Erase shows how the request picks the program: with members of the archive shown the line is
// "PKPAK -d" and names them, with LEFT archives it is "PKUNPAK -d" for each archive.
TEST(CommandLines, PkpakAndPkunpak) {
  auto pak = [](PkpakItem item, ArchiveName a, std::string pw = {}) {
    return [=](const ConfigRecord& c) { return PkpakArchivePlan(c, Pick<PkpakChoice>(item, a, pw), Files()); };
  };
  auto unpak = [](PkunpakItem item, ArchiveRequest r, std::string pw = {}) {
    return [=](const ConfigRecord& c) { return PkunpakUnarchivePlan(c, Pick<PkunpakChoice>(item, {}, pw), r); };
  };
  const ArchiveRequest shown = Members("C:\\LEFT\\X.ARC", kPkpak);
  // A vector and not a list in the call to Check, so that the loops below can add a row for each
  // plain switch.
  std::vector<Case> cases = {
      {"add with the password", pak(PkpakItem::Add, Named(".ARC"), "PW"), RunForm::ResponseList,
       {WithResponse("PKPAK -agPW D:\\OUT\\NEW")}, kBoth},
      {"one file a run", pak(PkpakItem::Add, Separate()), RunForm::EachFile,
       {"PKPAK -a D:\\OUT\\A C:\\LEFT\\A.TXT", "PKPAK -a D:\\OUT\\B C:\\LEFT\\B.TXT"}},
      {"update into the RIGHT archives",
       [](const ConfigRecord& c) { return UpdatePlan(c, Files({"A.TXT"}, kPkpak), {"X.ARC"}); }, RunForm::Updates,
       {"PKPAK -u D:\\OUT\\X.ARC C:\\LEFT\\A.TXT"}},
      {"erase members", unpak(PkunpakItem::Erase, shown, "PW"), RunForm::MemberBatches,
       {"PKPAK -dgPW C:\\LEFT\\X.ARC A.TXT B.TXT"}},
      {"view comments", unpak(PkunpakItem::ViewComments, Files({"X.ARC"})), RunForm::EachFileView,
       {"PKPAK -vc C:\\LEFT\\X.ARC"}},
      {"view comments of the archive shown", unpak(PkunpakItem::ViewComments, shown), RunForm::Once,
       {"PKPAK -vc C:\\LEFT\\X.ARC"}},
      {"extract with the password", unpak(PkunpakItem::Extract, Files({"X.ARC"}), "PW"), RunForm::EachArchive,
       {"PKUNPAK -xgPW X.ARC D:\\OUT"}},
      {"members from the archive window", unpak(PkunpakItem::Extract, shown), RunForm::ResponseList,
       {WithResponse("PKUNPAK -x C:\\LEFT\\X.ARC") + " D:\\OUT"}, kBoth},
  };
  // Every compress switch, "-axk" writing "-axc".
  const std::pair<PkpakItem, const char*> compress[] = {
      {PkpakItem::AddComment, "-ax"}, {PkpakItem::AddComments, "-ac"}, {PkpakItem::AddBothComments, "-axc"},
      {PkpakItem::Freshen, "-f"},     {PkpakItem::Update, "-u"},       {PkpakItem::AddChanged, "-i"},
      {PkpakItem::Move, "-m"}};
  // The switch serves as the row's label too. Case keeps only the pointer, which stays valid
  // because the table holds string literals.
  for (const auto& [item, sw] : compress)
    cases.push_back({sw, pak(item, Named(".ARC")), RunForm::ResponseList,
                     {WithResponse("PKPAK " + std::string(sw) + " D:\\OUT\\NEW")}, kBoth});
  const std::pair<PkunpakItem, const char*> extract[] = {{PkunpakItem::Replace, "-r"},    {PkunpakItem::Newer, "-n"},
                                                         {PkunpakItem::PrintAscii, "-pa"}, {PkunpakItem::PrintBinary, "-pb"},
                                                         {PkunpakItem::Test, "-t"},       {PkunpakItem::Erase, "-d"}};
  for (const auto& [item, sw] : extract)
    cases.push_back({sw, unpak(item, Files({"X.ARC"})), RunForm::EachArchive,
                     {"PKUNPAK " + std::string(sw) + " X.ARC D:\\OUT"}});
  Check(cases);
}

TEST(CommandLines, Pak) {
  // Fills the choice by hand because includeSubdirs has to be set as well. That flag turns the run
  // from a response list into a direct one, unless each file gets its own archive.
  auto pak = [](PakItem item, ArchiveName a, std::string pw = {}, bool subdirs = false) {
    return [=](const ConfigRecord& c) {
      PakChoice choice;
      choice.item = item;
      choice.archive = a;
      choice.password = pw;
      choice.includeSubdirs = subdirs;
      return PakArchivePlan(c, choice, Files());
    };
  };
  auto unpak = [](UnpakItem item, ArchiveRequest r, std::string pw = {}) {
    return [=](const ConfigRecord& c) { return PakUnarchivePlan(c, Pick<UnpakChoice>(item, {}, pw), r); };
  };
  auto remarks = [](ConfigRecord& c) { c.Set(cfg::kPakAddRemarks, true); };
  // The password is written in two ways, "/G=PW" when adding and "/GPW" when extracting. Case
  // counts as well: the self-extracting row expects "/exe", the conversion below "/EXE".
  std::vector<Case> cases = {
      {"add with remarks and the password", pak(PakItem::Add, Named(".PAK"), "PW"), RunForm::ResponseList,
       {WithResponse("PAK a /R /G=PW D:\\OUT\\NEW.PAK")}, kBoth, remarks},
      {"self-extracting", pak(PakItem::SelfExtracting, Named(".PAK")), RunForm::ResponseList,
       {WithResponse("PAK a /exe D:\\OUT\\NEW.PAK")}, kBoth},
      {"include subdirectories, no list", pak(PakItem::Add, Named(".PAK"), {}, true), RunForm::Direct,
       {"PAK a /R /I D:\\OUT\\NEW.PAK"}, {}, remarks},
      {"one file a run, no .PAK", pak(PakItem::Add, Separate(), {}, true), RunForm::EachFile,
       {"PAK a /I D:\\OUT\\A C:\\LEFT\\A.TXT", "PAK a /I D:\\OUT\\B C:\\LEFT\\B.TXT"}},
      {"update into the RIGHT archives",
       [](const ConfigRecord& c) { return UpdatePlan(c, Files({"A.TXT"}, kPak), {"X.PAK"}); }, RunForm::Updates,
       {"PAK U D:\\OUT\\X.PAK C:\\LEFT\\A.TXT"}},
      {"extract with path restore and the password", unpak(UnpakItem::Extract, Files({"X.PAK"}), "PW"),
       RunForm::EachArchive, {"PAK E /WP /PATH /GPW X.PAK D:\\OUT"}, {},
       [](ConfigRecord& c) { c.Set(cfg::kPakPathRestore, true); }},
      {"members each behind the target, no stored paths", unpak(UnpakItem::Extract, Members("C:\\LEFT\\X.PAK", kPak)),
       RunForm::MemberBatches, {"PAK E /WP C:\\LEFT\\X.PAK D:\\OUT\\A.TXT D:\\OUT\\B.TXT"}, {},
       [](ConfigRecord& c) { c.Set(cfg::kPakPathRestore, true); }},
  };
  const std::pair<PakItem, const char*> compress[] = {
      {PakItem::Freshen, "f"}, {PakItem::Update, "u"}, {PakItem::Move, "m"}};
  for (const auto& [item, letter] : compress)
    cases.push_back({letter, pak(item, Named(".PAK")), RunForm::ResponseList,
                     {WithResponse("PAK " + std::string(letter) + " D:\\OUT\\NEW.PAK")}, kBoth});
  // Each text is the command letter with its own switches, so "X /WP" stands whole between "PAK "
  // and the archive's name.
  const std::pair<UnpakItem, const char*> extract[] = {
      {UnpakItem::ExtractMove, "X /WP"}, {UnpakItem::Newer, "E /WO"}, {UnpakItem::Overwrite, "E /WA"},
      {UnpakItem::ViewRemarks, "V /R"},  {UnpakItem::Test, "T"},      {UnpakItem::Delete, "D"},
      {UnpakItem::ToSfx, "C /EXE"}};
  for (const auto& [item, command] : extract)
    cases.push_back({command, unpak(item, Files({"X.PAK"})), RunForm::EachArchive,
                     {"PAK " + std::string(command) + " X.PAK D:\\OUT"}});
  Check(cases);
}

TEST(CommandLines, Lharc) {
  auto lharc = [](LharcCompressItem item, ArchiveName a) {
    return [=](const ConfigRecord& c) { return LharcArchivePlan(c, Pick<LharcCompressChoice>(item, a), Files()); };
  };
  auto unlharc = [](LharcExtractItem item, ArchiveRequest r) {
    return [=](const ConfigRecord& c) { return LharcUnarchivePlan(c, Pick<LharcExtractChoice>(item), r); };
  };
  // The rows that expect "/t" turn the setting on themselves, and the row without it turns it off,
  // so none of them leans on the default.
  auto update113 = [](ConfigRecord& c) { c.Set(cfg::kLharcUpdate113, true); };
  // The row of self-extracting programs gives X.LZH and A.TXT but expects one line: a name that is
  // no .LZH archive gets no run.
  std::vector<Case> cases = {
      {"add with 1.13 Update", lharc(LharcCompressItem::Add, Named(".LZH")), RunForm::NameBatches,
       {"LHARC a /n /t /a D:\\OUT\\NEW A.TXT B.TXT "}, {}, update113},
      {"add without 1.13 Update", lharc(LharcCompressItem::Add, Named(".LZH")), RunForm::NameBatches,
       {"LHARC a /n /a D:\\OUT\\NEW A.TXT B.TXT "}, {}, [](ConfigRecord& c) { c.Set(cfg::kLharcUpdate113, false); }},
      {"one file a run", lharc(LharcCompressItem::Add, Separate()), RunForm::EachFile,
       {"LHARC a /n  D:\\OUT\\A C:\\LEFT\\A.TXT", "LHARC a /n  D:\\OUT\\B C:\\LEFT\\B.TXT"}},
      {"update into the RIGHT archives",
       [](const ConfigRecord& c) { return UpdatePlan(c, Files({"A.TXT"}, kLharc), {"X.LZH"}); }, RunForm::Updates,
       {"LHARC u D:\\OUT\\X.LZH C:\\LEFT\\A.TXT"}},
      {"members of the archive shown", unlharc(LharcExtractItem::Extract, Members("C:\\LEFT\\X.LZH", kLharc)),
       RunForm::MemberBatches, {"LHARC x /c /n C:\\LEFT\\X.LZH A.TXT B.TXT"}},
      {"a program of each archive", unlharc(LharcExtractItem::SelfExtracting, Files({"X.LZH", "A.TXT"})),
       RunForm::EachProgram, {"LHARC s /n C:\\LEFT\\X.LZH"}},
      {"an .EXE program", unlharc(LharcExtractItem::ForceExe, Files({"X.LZH"})), RunForm::EachProgram,
       {"LHARC s /x /n C:\\LEFT\\X.LZH"}},
  };
  const std::pair<LharcCompressItem, const char*> compress[] = {
      {LharcCompressItem::Freshen, "f"}, {LharcCompressItem::Update, "u"}, {LharcCompressItem::Move, "m"}};
  for (const auto& [item, letter] : compress)
    cases.push_back({letter, lharc(item, Named(".LZH")), RunForm::NameBatches,
                     {"LHARC " + std::string(letter) + " /n /t /a D:\\OUT\\NEW A.TXT B.TXT "}, {}, update113});
  const std::pair<LharcExtractItem, const char*> extract[] = {{LharcExtractItem::Extract, "x /c /n"},
                                                              {LharcExtractItem::Overwrite, "x /m /c /n"},
                                                              {LharcExtractItem::Newer, "x /m /n"},
                                                              {LharcExtractItem::Delete, "d /n"},
                                                              {LharcExtractItem::Test, "t /n"}};
  // The archive is named with its full path, unlike the bare "X.ARC" or "X.PAK" of the other
  // families. These plans run in D:\OUT, where a bare name would not lead to C:\LEFT.
  for (const auto& [item, command] : extract)
    cases.push_back({command, unlharc(item, Files({"X.LZH"})), RunForm::EachArchive,
                     {"LHARC " + std::string(command) + " C:\\LEFT\\X.LZH"}});
  Check(cases);

  // LHARC writes into the current directory: every extract plan runs in the target.
  ConfigRecord config;
  // Check does not compare the working directory, nor a run's `made` and `source`, so they are
  // tested here by themselves.
  EXPECT_EQ(LharcUnarchivePlan(config, Pick<LharcExtractChoice>(LharcExtractItem::Test), Files({"X.LZH"})).workingDir,
            "D:\\OUT");
  const RunPlan program =
      LharcUnarchivePlan(config, Pick<LharcExtractChoice>(LharcExtractItem::SelfExtracting), Files({"X.LZH"}));
  // The program made is the archive's name in the target directory with .COM in place of .LZH.
  // at(0) throws on an empty plan, so a plan without runs fails the test and is not read past its
  // end.
  EXPECT_EQ(program.runs.at(0).made, "D:\\OUT\\X.COM");
  EXPECT_EQ(program.runs.at(0).source, "C:\\LEFT\\X.LZH");
}

TEST(CommandLines, SelfExtractingProgramsRunDirectlyWithThePassword) {
  ConfigRecord config;
  // A.TXT lies between the two programs to show that it is skipped and the order of the others
  // kept.
  const RunPlan plan = SelfExtractorPlan(config, Files({"X.EXE", "A.TXT", "Y.COM"}), "PW");
  EXPECT_EQ(plan.form, RunForm::SelfExtractors);
  EXPECT_FALSE(plan.throughInterpreter);
  EXPECT_EQ(plan.workingDir, "D:\\OUT");
  EXPECT_EQ(plan.Lines(), (std::vector<std::string>{"C:\\LEFT\\X.EXE -sPW", "C:\\LEFT\\Y.COM -sPW"}));
  // An empty password must leave neither a "-s" nor a blank at the end of the line.
  EXPECT_EQ(SelfExtractorPlan(config, Files({"X.EXE"}), "").Lines(), std::vector<std::string>{"C:\\LEFT\\X.EXE"});
}

TEST(CommandLines, ThePlanSaysWhatTheLoopReadsAgainAndWhenTheArchiveIsDated) {
  ConfigRecord config;
  config.Set(cfg::kTimeDateReset, true);
  ArchiveRequest files = Files();
  // The two values are chosen so that the halves disagree: 0x1A2C is above 0x1A2B, but 0x0100 is
  // below 0x0300. Only a comparison led by the high half finds the second file newer.
  files.names[0].dateTime = 0x1A2B0300;
  files.names[1].dateTime = 0x1A2C0100;  // the newer one
  const RunPlan move = ArcArchivePlan(config, Pick<ArcCompressChoice>(ArcCompressItem::Move, Named(".ARC")), files);
  EXPECT_TRUE(move.result.rereadRight);
  EXPECT_TRUE(move.result.rereadLeft);
  EXPECT_FALSE(move.result.leaveArchiveWindow);
  // ASSERT stops the test here, because the next line reads the optional's value and may not do so
  // when it is empty.
  ASSERT_TRUE(move.dateReset);
  EXPECT_EQ(*move.dateReset, (DateReset{"D:\\OUT\\NEW.ARC", 0x1A2C0100}));
  // Separate archives are never dated; nor is anything with the setting off.
  EXPECT_FALSE(ArcArchivePlan(config, Pick<ArcCompressChoice>(ArcCompressItem::Add, Separate()), files).dateReset);
  // The call before this ran with the setting still on, so only the separate archives could stop
  // the dating there. From here the archive has a name again and only the setting can.
  config.Set(cfg::kTimeDateReset, false);
  EXPECT_FALSE(ArcArchivePlan(config, Pick<ArcCompressChoice>(ArcCompressItem::Add, Named(".ARC")), files).dateReset);

  // Reading members out of the archive shown has to leave the archive window, and an extract does
  // not change the LEFT directory, so LEFT is not read again. The move above is the opposite case
  // in both.
  const RunPlan members =
      ArcUnarchivePlan(config, Pick<ArcExtractChoice>(ArcExtractItem::Extract), Members("C:\\LEFT\\X.ARC", kArc));
  EXPECT_TRUE(members.result.leaveArchiveWindow);
  EXPECT_FALSE(members.result.rereadLeft);
  config.Set(cfg::kPauseAfterOps, true);
  EXPECT_TRUE(ArcUnarchivePlan(config, Pick<ArcExtractChoice>(ArcExtractItem::Extract), Files({"X.ARC"})).pause);
}

TEST(CommandLines, BatchesSplitTheNamesButEveryLineHoldsOne) {
  ConfigRecord config;
  std::vector<std::string> names;
  // Counting from 10 to 21 keeps each name at ten characters, eleven with its blank, so the
  // lengths below can be worked out.
  for (int i = 0; i < 12; ++i) names.push_back("FILE" + std::to_string(10 + i) + ".TXT");
  const RunPlan plan = ArcaArchivePlan(config, Pick<ArcaChoice>(ArcaItem::Add, Named(".ARC")), Files(names, kArca));
  // All twelve names on one line would take 16 + 12 * 11 = 148 characters, so the plan has to
  // split them.
  ASSERT_GT(plan.runs.size(), 1u);
  std::string all;
  for (const std::string& line : plan.Lines()) {
    // The bound is 101: a line that is still under 90 may take one more name of 11. Seven names
    // make 16 + 77 = 93 and pass, eight make 104 and fail.
    EXPECT_LT(line.size(), 90u + 11u) << line;  // below the limit but for the last name
    ASSERT_TRUE(line.starts_with("ARCA D:\\OUT\\NEW ")) << line;
    // The start of the line, "ARCA D:\OUT\NEW ", is 16 characters long, as the ASSERT above has
    // made sure, so this keeps only the names. Joined over all lines they must equal the full
    // list, which shows that no name is lost, doubled or moved.
    all += line.substr(16);
  }
  std::string expected;
  for (const std::string& n : names) expected += n + " ";
  EXPECT_EQ(all, expected);
  // Counts the names and not the runs, so splitting them over several lines does not change it.
  EXPECT_EQ(plan.processed, 12);
}

}  // namespace
}  // namespace pl
