// What the ARC-family operations share among their files: the archive as opened, scratch
// directories, and the unpacking of chosen members by arc and unar.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "standins/arc/arc_container.h"
#include "standins/arc/arc_operations.h"

namespace pl::standin {

struct OpenedArchive {
  std::string dos;   // the DOS path, extension added
  std::string host;  // its host path
  ArcFile file;      // empty when the archive does not exist yet
  bool exists = false;
};

// The archive a request names. Nothing, with the failure reported, when its name cannot be a
// file's, or when it exists and holds no ARC archive; `mustExist` also fails on a missing archive.
// `forChange` holds it against every other writer, before it is read, until this run ends.
std::optional<OpenedArchive> OpenArchive(Call& call, const ArchiveName& name, bool mustExist,
                                         bool forChange = false);

// A private directory (mode 0700) in `parent`, removed with everything in it at the end of its
// scope, links removed and never followed.
class ScratchDir {
 public:
  static std::unique_ptr<ScratchDir> Create(const std::string& parent, std::string& error);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }
  // A new empty subdirectory `name`; its path, or nothing with `error` set.
  std::optional<std::string> Subdir(const std::string& name, std::string& error) const;

 private:
  explicit ScratchDir(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// The word arc takes: the letters, then 'g' and the password when there is one ("xogSECRET").
std::string ArcCommandWord(std::string_view letters, const std::optional<std::string>& password);

// While a stand-in writes, a file-size limit makes a write fail (as a full disk does) instead of
// ending the program: the old archive stays and the scratch files are removed. Backends inherit it.
void WritesFailInsteadOfEnding();

// True when the file holds exactly `member`'s unpacked data (its size and CRC).
bool HoldsMember(const std::string& hostPath, const ArcMember& member);

// Unpacks the `chosen` members (indices into archive.file.members) into subdirectories of
// `scratch`: arc for methods 1 to 9, unar for the others, each from a copy of only its members,
// so that neither meets a member it cannot read. For each chosen member, the host path of its
// unpacked file when that passed its check; nothing when it did not (reported, one line each).
// Nothing at all when a needed tool is missing (reported). `quiet`: the backends' own output is
// not shown (it would mix with members sent to standard output). `showProgress`: a big member
// shows how far its file has grown while it is unpacked (not for members sent elsewhere than files).
std::optional<std::vector<std::optional<std::string>>> UnpackMembers(
    Call& call, const OpenedArchive& archive, const std::vector<size_t>& chosen, const ScratchDir& scratch,
    const std::optional<std::string>& password, bool quiet, bool showProgress);

// Refuses (reported) to change an archive whose owner may not write it: DOS's read-only file.
bool RefuseReadOnly(const Call& call, const OpenedArchive& archive);

// True when the archive file at `path` holds exactly the `expected` members, in order (names,
// methods, sizes, CRCs, dates), and reads to its end marker.
bool ReadsBackAs(const std::string& path, const std::vector<MemberCopy>& expected);

// Deletes the `chosen` members (indices) from the archive, through arc when `byArc` and arc can
// (a plain archive of methods it knows, with nothing after its end marker), else by our own copy
// without them. The new archive must read back with exactly the other members.
int DeleteMembers(Call& call, const OpenedArchive& archive, const std::vector<size_t>& chosen, bool byArc);

// Says why a member's stored name may not be written, and returns true, when it may not.
bool RefuseUnsafeName(const Call& call, const OpenedArchive& archive, const ArcMember& member);

// The members picked by `names` (all when there are none); the names that match none are
// reported. `exactOnce`: a plain name matching more than one member is refused (reported) and
// nothing is picked.
std::optional<std::vector<size_t>> ChooseMembers(const Call& call, const OpenedArchive& archive,
                                                 const std::vector<std::string>& names, bool exactOnce);

// A backend ended by a signal (or by a status that says so): whatever it wrote is not trusted.
bool Killed(const BackendResult& result);
// Why a backend run did not succeed, for the failure line: its error, its end, or its status.
std::string WhyNot(const BackendResult& result, std::string_view tool);

// The DOS date-time of a host modification time, date in the high half.
uint32_t DosDateTimeOf(time_t t);

}  // namespace pl::standin
