// PKZIP's views: -v and -vc list the members with their comments (unzip -lv); -vt and its sort
// letter give the technical listing of every member (zipinfo -v), ordered as the letter says, on
// standard output, where the Tech View command redirects it into a file.
#include <algorithm>

#include "common/child_process.h"
#include "standins/pkzip/pkzip.h"

namespace pl::standin::pkzip {
namespace {

constexpr std::string_view kEntryHeading = "Central directory entry #";
constexpr std::string_view kUnsorted = "the listing could not be sorted; it is in the archive's order.";

std::string Extension(std::string_view name) {
  std::string key = MemberKey(name);
  size_t dot = key.rfind('.');
  return dot == std::string::npos ? std::string() : key.substr(dot + 1);
}

// Saved space in thousandths, as a ratio column shows it: 0 for a member that did not shrink.
int64_t Saved(const ZipMember& m) {
  if (m.unpacked == 0 || m.packed >= m.unpacked) return 0;
  return static_cast<int64_t>((m.unpacked - m.packed) * 1000 / m.unpacked);
}

// The order of the members for a sort letter; equal keys keep the archive's order.
std::vector<size_t> SortedOrder(const ZipDirectory& dir, char letter) {
  std::vector<size_t> order(dir.members.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto by = [&](auto key) {
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return key(dir.members[a]) < key(dir.members[b]); });
  };
  switch (letter) {
    case 'd':
      by([](const ZipMember& m) { return m.DateTime(); });
      break;
    case 'e':
      by([](const ZipMember& m) { return std::make_pair(Extension(m.name), MemberKey(m.name)); });
      break;
    case 'n':
      by([](const ZipMember& m) { return MemberKey(m.name); });
      break;
    case 'p':
      by([](const ZipMember& m) { return Saved(m); });
      break;
    case 's':
      by([](const ZipMember& m) { return m.unpacked; });
      break;
    default:  // 'o': the order they were zipped in
      break;
  }
  return order;
}

// zipinfo -v's text: what comes before the first member's section, and one section a member.
struct Sections {
  std::string head;
  std::vector<std::string> members;
};

Sections SplitSections(const std::string& text) {
  Sections out;
  std::string marker = "\n" + std::string(kEntryHeading);
  size_t at = text.find(marker);
  out.head = text.substr(0, at == std::string::npos ? text.size() : at + 1);
  while (at != std::string::npos) {
    size_t next = text.find(marker, at + 1);
    out.members.push_back(text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return out;
}

int TechView(Call& call, const ZipCommand& cmd, const ArchiveFile& archive, const Tools& tools) {
  auto dir = ReadArchive(call, archive);
  if (!dir) return 1;
  BackendRun run;
  run.program = tools.zipinfo;
  run.args = {"-v", archive.hostPath};
  std::string text;
  run.output = &text;
  BackendResult result = RunBackend(run);
  if (!result.started) return Fail(call, result.error);
  if (!result.Succeeded()) {
    tools::WriteAll(1, text);
    return Fail(call, BackendFailure("zipinfo", result));
  }
  Sections sections = SplitSections(text);
  if (sections.members.size() != dir->members.size()) {
    tools::WriteAll(1, text);
    Say(call, kUnsorted);
    return 0;
  }
  std::string sorted = sections.head;
  for (size_t i : SortedOrder(*dir, cmd.techSort)) sorted += sections.members[i];
  return tools::WriteAll(1, sorted) ? 0 : 1;
}

}  // namespace

int RunZipView(Call& call, const ZipCommand& cmd) {
  std::string complaint;
  auto archive = FindArchive(call, cmd.archive, true, complaint);
  if (!archive) return Fail(call, complaint);
  bool tech = cmd.op == ZipOp::TechView;
  auto tools = FindTools(call, false, !tech, tech, false);
  if (!tools) return 1;
  if (tech) return TechView(call, cmd, *archive, *tools);
  BackendRun run;
  run.program = tools->unzip;
  run.args = {"-lv", archive->hostPath};
  BackendResult result = RunBackend(run);
  if (!result.started) return Fail(call, result.error);
  return result.status;
}

}  // namespace pl::standin::pkzip
