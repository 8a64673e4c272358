// PKZIP, PKUNZIP, ZIP2EXE and PKZIPFIX: ZIP archives, through Info-ZIP zip, unzip, zipinfo and zipnote
// (the pieces are in pkzip_*.cpp). ZIP2EXE would make a DOS program, which cannot be done here.
#include <cstdlib>

#include "common/child_process.h"
#include "standins/pkzip/pkzip.h"

namespace pl::standin {
namespace pkzip {
namespace {

constexpr std::string_view kSelfExtracting = "making a DOS self-extracting program";
constexpr std::string_view kFixedName = "PKFIXED.ZIP";
constexpr std::string_view kOneArchive = "one ZIP file to mend is named, no more";
constexpr std::string_view kNoArchive = "no ZIP file to mend is named";
constexpr std::string_view kFixOverInput = " is the archive to mend; the mended copy cannot take its place";
constexpr std::string_view kUnknownSwitch = "unknown switch ";
constexpr std::string_view kNothingSaved = "nothing could be saved from ";
constexpr std::string_view kMended = " is mended into ";
constexpr std::string_view kCouldNotBeSaved = " could not be saved: it is damaged; it is not in the mended copy.";
constexpr std::string_view kCopyDoesNotRead = "the mended copy ";

// Options the Info-ZIP tools take from the environment would change what a command line means.
constexpr const char* kToolOptionVariables[] = {"ZIPOPT",   "ZIP",     "UNZIP",
                                                "UNZIPOPT", "ZIPINFO", "ZIPINFOOPT"};

}  // namespace

int RunPkzip(Call& call) {
  std::string complaint;
  auto cmd = ParseZipCommand(call, complaint);
  if (!cmd) return Fail(call, complaint);
  cmd->notes.SayAll(call);
  switch (cmd->op) {
    case ZipOp::Delete: {
      auto archive = FindArchive(call, cmd->archive, true, complaint);
      if (!archive) return Fail(call, complaint);
      if (!HoldForChange(call, *archive)) return 1;
      return RunZipDelete(call, *archive, cmd->operands, cmd->password, cmd->newestDate, cmd->keepDate);
    }
    case ZipOp::Comments:
      return RunZipComments(call, *cmd);
    case ZipOp::View:
    case ZipOp::TechView:
      return RunZipView(call, *cmd);
    default:
      return RunZipCompress(call, *cmd);
  }
}

int RunPkzipfix(Call& call) {
  std::string input;
  for (const auto& word : call.words) {
    if (IsSwitch(word)) return Fail(call, std::string(kUnknownSwitch) + word);
    if (!input.empty()) return Fail(call, kOneArchive);
    input = word;
  }
  if (input.empty()) return Fail(call, kNoArchive);
  std::string complaint;
  auto archive = FindArchive(call, input, true, complaint);
  if (!archive) return Fail(call, complaint);
  auto fixed = FindArchive(call, kFixedName, false, complaint);
  if (!fixed) return Fail(call, complaint);
  if (fixed->exists && tools::SameHostFile(fixed->hostPath, archive->hostPath))
    return Fail(call, archive->dosPath + std::string(kFixOverInput));
  auto found = FindTools(call, true, true, false, false);
  if (!found) return 1;
  std::string error;
  auto rewrite = ArchiveRewrite::Begin(fixed->hostPath, false, error);
  if (!rewrite) return Fail(call, error);
  BackendResult result;
  if (!SalvageCopy(found->zip, archive->hostPath, rewrite->Temp(), &result))
    return Fail(call, BackendFailure("zip", result));
  auto mended = ReadZipMembers(rewrite->Temp(), error);
  if (!mended) return Fail(call, std::string(kCopyDoesNotRead) + error);
  // zip -FF keeps what it can find, cut or spoiled members too: every member is tested (by our own
  // reader where it can, by unzip where not), the ones that fail are taken out of the copy and
  // named, and the copy must test good as a whole.
  auto tests = [&](const ZipDirectory& dir, const std::vector<size_t>& which) {
    std::string said;
    return TestMembers(*found, rewrite->Temp(), dir, which, std::nullopt, said);
  };
  auto everyMember = [](const ZipDirectory& dir) {
    std::vector<size_t> all(dir.members.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
  };
  std::vector<std::string> lost;
  if (!tests(*mended, everyMember(*mended))) {
    for (size_t i = 0; i < mended->members.size(); ++i)
      if (!tests(*mended, {i})) lost.push_back(mended->members[i].name);
    if (lost.size() == mended->members.size()) return Fail(call, std::string(kNothingSaved) + archive->dosPath);
    BackendRun drop;
    drop.program = found->zip;
    drop.args = {"-q", "-d", rewrite->Temp()};
    for (const auto& name : lost) drop.args.push_back(UnzipPattern(name));
    std::optional<ZipDirectory> kept;
    if (RunBackend(drop).Succeeded()) kept = ReadZipMembers(rewrite->Temp(), error);
    if (!kept || !tests(*kept, everyMember(*kept)))
      return Fail(call, std::string(kCopyDoesNotRead) + std::string(kFailsTheTest));
  }
  if (mended->members.empty()) return Fail(call, std::string(kNothingSaved) + archive->dosPath);
  if (!rewrite->Commit({}, error, false)) return Fail(call, error);
  for (const auto& name : lost) Say(call, Shown(name) + std::string(kCouldNotBeSaved));
  std::string here;
  call.dos().GetCurrentDir(-1, here);
  Say(call, archive->dosPath + std::string(kMended) + here + (here.ends_with('\\') ? "" : "\\") +
                std::string(kFixedName) + ".");
  return 0;
}

}  // namespace pkzip

int RunPkzipFamily(Call& call) {
  for (const char* name : pkzip::kToolOptionVariables) unsetenv(name);
  if (SameText(call.name, "PKUNZIP")) return pkzip::RunPkunzip(call);
  if (SameText(call.name, "PKZIPFIX")) return pkzip::RunPkzipfix(call);
  if (SameText(call.name, "ZIP2EXE")) return CannotBeDoneHere(call, pkzip::kSelfExtracting);
  return pkzip::RunPkzip(call);
}

}  // namespace pl::standin
