#include "formats/self_extraction.h"

#include "formats/dos_file_source.h"
#include "formats/lzh_headers.h"
#include "formats/sfx_start.h"
#include "platform/dos/dos_path.h"
#include "platform/text.h"

namespace pl {
namespace {

bool BytesAre(ByteSource& file, int64_t offset, std::string_view want) {
  uint8_t b[8];
  if (want.size() > sizeof b || !ReadExact(file, offset, b, want.size())) return false;
  for (size_t i = 0; i < want.size(); ++i)
    if (b[i] != static_cast<uint8_t>(want[i])) return false;
  return true;
}

// An LZH header whose structure reads.
bool LzhHeaderAt(ByteSource& file, int64_t offset) {
  return ReadLzhHeader(file, offset).step == LzhStep::Member;
}

// An ARC/PAK header: the marker 1Ah and a method that is not the end mark 0.
bool PakHeaderAt(ByteSource& file, int64_t offset) {
  uint8_t b[2];
  return ReadExact(file, offset, b, sizeof b) && b[0] == 0x1A && b[1] != 0;
}

bool IsComName(std::string_view path) {
  std::string upper = UpperCase(path);
  return upper.size() >= 4 && upper.ends_with(".COM");
}

std::string InDirectory(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '\\') out += '\\';
  return out + std::string(name);
}

// The password of a "-sPW" word; nothing for any other word.
std::optional<std::string> PasswordWord(std::string_view word) {
  if (word.size() < 2 || (word[0] != '-' && word[0] != '/') || (word[1] | 0x20) != 's') return std::nullopt;
  return std::string(word.substr(2));
}

// The target directory of a "/eDIR" or "-eDIR" word (the LZH programs' form) or of a bare word;
// nothing for any other switch.
std::optional<std::string> TargetWord(std::string_view word) {
  if (word.empty()) return std::nullopt;
  if (word[0] != '-' && word[0] != '/') return std::string(word);
  if (word.size() > 2 && (word[1] | 0x20) == 'e') return std::string(word.substr(2));
  return std::nullopt;
}

bool PasswordUsable(std::string_view pw) {
  if (pw.empty()) return false;
  for (char c : pw)
    if (static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == '|' || c == '"') return false;
  return true;
}

}  // namespace

ProgramArchive ArchiveInProgram(ByteSource& file, bool comProgram) {
  if (auto at = LzhSfxStart(file, comProgram); at && LzhHeaderAt(file, *at)) return ProgramArchive::Lzh;
  if (auto at = ZipSfxStart(file); at && BytesAre(file, *at, "PK\x03\x04")) return ProgramArchive::Zip;
  if (auto at = PakSfxStart(file); at && PakHeaderAt(file, *at)) return ProgramArchive::Pak;
  return ProgramArchive::None;
}

ProgramArchive ArchiveInProgram(Dos& dos, std::string_view dosPath) {
  auto file = DosFileSource::Open(dos, dosPath);
  if (!file) return ProgramArchive::None;
  BufferedSource buffered(*file);
  return ArchiveInProgram(buffered, IsComName(dosPath));
}

std::optional<SelfExtraction> FindSelfExtraction(Dos& dos, const std::string& hostPath, std::string_view params) {
  std::optional<std::string> program = dos.DosPathOfHost(hostPath);
  std::string target;
  const std::string standins = dos.ProgramDirectory();
  if (!program || standins.empty() || dos.GetCurrentDir(-1, target) != doserr::kOk) return std::nullopt;

  std::string password;
  std::optional<std::string> named;
  for (const std::string& word : SplitParameters(params)) {
    if (auto pw = PasswordWord(word)) {
      password = PasswordUsable(*pw) ? *pw : std::string();
    } else if (auto dir = TargetWord(word)) {
      named = *dir;
    }
  }
  // A target named the programs' way ("DIR", or "/eDIR" for the LZH programs) that is a directory;
  // a word that names none leaves the current directory the target.
  std::string workDir;
  if (named) {
    // The named directory's drive keeps its own current directory, which comes back afterwards.
    const int drive = DriveNumberOf(*named);
    std::string before, there;
    if (dos.GetCurrentDir(drive, before) == doserr::kOk && dos.ChangeDir(*named) == doserr::kOk) {
      if (dos.GetCurrentDir(drive, there) == doserr::kOk && !dos.SameFile(there, target)) {
        target = there;
        workDir = dos.HostPath(there).value_or("");
      }
      dos.ChangeDir(before);
    }
  }

  switch (ArchiveInProgram(dos, *program)) {
    case ProgramArchive::Zip:
      return SelfExtraction{InDirectory(standins, "PKUNZIP.EXE"),
                            (password.empty() ? "" : "-s" + password + " ") + *program + " " + target, {}};
    case ProgramArchive::Lzh:
      // LHARC unpacks into the directory it runs in; its archives hold no password.
      return SelfExtraction{InDirectory(standins, "LHARC.EXE"), "x " + *program, workDir};
    case ProgramArchive::Pak:
      return SelfExtraction{InDirectory(standins, "PAK.EXE"),
                            "E /WP " + (password.empty() ? "" : "/G" + password + " ") + *program + " " + target, {}};
    case ProgramArchive::None:
      break;
  }
  return std::nullopt;
}

}  // namespace pl
