// Deleting members of an ARC-family archive, and the checks every rewrite of one passes.
#include <sys/stat.h>

#include <set>

#include "common/child_process.h"
#include "standins/arc/arc_internal.h"

namespace pl::standin {
namespace {

// arc matches the names it is given as DOS patterns, by case: it may delete exactly the chosen
// members only when no kept member carries a chosen name and no chosen name holds a wildcard.
bool ArcCanDelete(const OpenedArchive& archive, const std::vector<size_t>& chosen) {
  const ArcFile& f = archive.file;
  // Picking every member also goes to our own copy, which can write an archive of no members and
  // just the end marker. The size comparison counts on `chosen` holding no index twice.
  if (f.start != 0 || f.HasUnknownMethods() || f.TrailerStart() != f.size ||
      chosen.size() == f.members.size())
    return false;
  // With no slash in the path, rfind gives npos, and npos + 1 wraps to 0, so the whole string is
  // the base name.
  std::string base = archive.host.substr(archive.host.rfind('/') + 1);
  if (base.find('.') == std::string::npos) return false;  // arc would look for NAME.arc
  std::set<std::string> deleted;
  for (size_t i : chosen) {
    if (f.members[i].name.find_first_of("*?") != std::string::npos) return false;
    deleted.insert(f.members[i].name);
  }
  std::set<size_t> picked(chosen.begin(), chosen.end());
  // Two members may share a name: with A.TXT at 0 and 2 and only 0 chosen, index 2 is not picked
  // but its name is in `deleted`, so arc is ruled out.
  for (size_t i = 0; i < f.members.size(); ++i)
    if (!picked.count(i) && deleted.count(f.members[i].name)) return false;
  return true;
}

}  // namespace

// Only the owner's write bit counts, so a file of mode 0444 is refused even when the user running
// this could write it anyway. A failed stat refuses nothing here.
bool RefuseReadOnly(const Call& call, const OpenedArchive& archive) {
  struct stat st;
  if (!archive.exists || stat(archive.host.c_str(), &st) != 0 || (st.st_mode & S_IWUSR)) return false;
  Fail(call, archive.dos + " is read-only");
  return true;
}

// Compares header fields only, against the member each entry points to; `rename` plays no part.
bool ReadsBackAs(const std::string& path, const std::vector<MemberCopy>& expected) {
  std::string error;
  auto file = ReadArcFile(path, error);
  if (!file || !file->damage.empty() || file->members.size() != expected.size()) return false;
  for (size_t i = 0; i < expected.size(); ++i) {
    const ArcMember& got = file->members[i];
    const ArcMember& want = *expected[i].member;
    if (got.name != want.name || got.method != want.method || got.packed != want.packed ||
        got.unpacked != want.unpacked || got.crc != want.crc || got.DateTime() != want.DateTime())
      return false;
  }
  return true;
}

int DeleteMembers(Call& call, const OpenedArchive& archive, const std::vector<size_t>& chosen, bool byArc) {
  std::set<size_t> picked(chosen.begin(), chosen.end());
  std::vector<MemberCopy> kept;
  // The copies point into `archive.file.members`, so that vector must stay unchanged until the
  // commit below. Archive order is kept, which the check by position needs.
  for (size_t i = 0; i < archive.file.members.size(); ++i)
    if (!picked.count(i)) kept.push_back({&archive.file, &archive.file.members[i], {}});
  byArc = byArc && ArcCanDelete(archive, chosen);
  std::optional<std::string> arc;
  if (byArc && !(arc = RequireTool(call, "arc"))) return 1;

  std::string error;
  auto rewrite = ArchiveRewrite::Begin(archive.host, byArc, error);
  if (!rewrite) return Fail(call, "cannot rewrite " + archive.dos + ": " + InDosTerms(call, error, archive.dos, archive.host));
  if (byArc) {
    BackendRun run;
    run.program = *arc;
    run.workDir = HostDirOf(rewrite->Temp());
    run.env = {"TMPDIR=" + run.workDir};  // arc's own scratch files go with ours
    run.args = {"d", rewrite->Temp()};
    // arc deletes by name, so a name shared by several chosen members is passed once.
    std::set<std::string> names;
    for (size_t i : chosen)
      if (names.insert(archive.file.members[i].name).second) run.args.push_back(archive.file.members[i].name);
    BackendResult ran = RunBackend(run);
    if (!ran.Succeeded())
      return Fail(call, "arc could not delete from " + archive.dos + ": " + WhyNot(ran, "arc"));
  } else {
    for (size_t i : chosen)
      tools::WriteAll(1, "Deleting file: " + ShownName(archive.file.members[i].name) + "\n");
    if (!WriteArcFile(rewrite->Temp(), kept, &archive.file, error))
      return Fail(call, "cannot rewrite " + archive.dos + ": " + error);
  }
  // Both ways end in this check, so arc's result is held to the same list of kept members as our
  // own copy.
  if (!rewrite->Commit([&](const std::string& temp) { return ReadsBackAs(temp, kept); }, error))
    return Fail(call, "cannot rewrite " + archive.dos + ": " + error);
  return 0;
}

int DeleteFromArchive(Call& call, const ArchiveName& name, const std::vector<std::string>& names,
                      bool byArc) {
  WritesFailInsteadOfEnding();
  auto archive = OpenArchive(call, name, true, true);
  if (!archive) return 1;
  // Members past the damage are not listed, so a rewrite from the list would lose them.
  if (!archive->file.damage.empty()) return Fail(call, archive->dos + " is damaged: " + archive->file.damage);
  if (RefuseReadOnly(call, *archive)) return 1;
  auto chosen = ChooseMembers(call, *archive, names, true);
  if (!chosen) return 1;
  if (chosen->empty()) return Fail(call, "nothing to delete from " + archive->dos);
  return DeleteMembers(call, *archive, *chosen, byArc);
}

}  // namespace pl::standin
