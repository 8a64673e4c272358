#include "catalogue/archive_files.h"

#include <cctype>
#include <string>

#include "catalogue/directory_readers.h"
#include "catalogue/sfx_start.h"
#include "platform/text.h"

namespace pl {

std::unique_ptr<DosFileSource> DosFileSource::Open(Dos& dos, std::string_view path) {
  // Deny-none lets a file another program holds open be read; DOS before 3.00 knows no sharing.
  const int mode = dos.Version() > 0x0300 ? (openmode::kRead | openmode::kDenyNone) : openmode::kRead;
  FileHandle handle = -1;
  if (dos.Open(path, mode, handle) != doserr::kOk) return nullptr;
  int64_t size = 0;
  if (dos.FileSize(handle, size) != doserr::kOk || size < 0) {
    dos.Close(handle);
    return nullptr;
  }
  return std::unique_ptr<DosFileSource>(new DosFileSource(dos, handle, size));
}

DosFileSource::~DosFileSource() {
  dos_.Close(handle_);
}

int64_t DosFileSource::ReadAt(int64_t offset, uint8_t* buffer, size_t count) {
  if (offset < 0) return -1;
  int64_t position = 0;
  if (dos_.Seek(handle_, offset, SeekFrom::Start, position) != doserr::kOk || position != offset) return -1;
  size_t total = 0;
  while (total < count) {
    size_t got = 0;
    if (dos_.Read(handle_, buffer + total, count - total, got) != doserr::kOk) return -1;
    if (got == 0) break;
    total += got;
  }
  return static_cast<int64_t>(total);
}

bool IsComPath(std::string_view path) {
  return UpperCase(path).find(".COM") != std::string::npos;
}

namespace {

// Runs `read` over the opened, buffered file; `otherwise` when it cannot be opened.
template <class Read, class Result>
Result WithFile(Dos& dos, std::string_view path, Result otherwise, Read read) {
  auto raw = DosFileSource::Open(dos, path);
  if (!raw) return otherwise;
  BufferedSource file(*raw);
  return read(file);
}

}  // namespace

int ReadZipDirectory(Session& session, std::string_view path) {
  session.archive.BeginLoad(ZipKind, true);
  return WithFile(session.platform.dos, path, 0,
                  [&](ByteSource& f) { return ReadZipDirectory(f, session.archive); });
}

int ReadLzhDirectory(Session& session, std::string_view path) {
  session.archive.BeginLoad(LzhKind, true);
  const bool com = IsComPath(path);
  return WithFile(session.platform.dos, path, 0,
                  [&](ByteSource& f) { return ReadLzhDirectory(f, com, session.archive); });
}

int ReadArcDirectory(Session& session, std::string_view path) {
  session.archive.BeginLoad(ArcKind, false);
  return WithFile(session.platform.dos, path, 0,
                  [&](ByteSource& f) { return ReadArcDirectory(f, session.archive); });
}

std::optional<int64_t> ZipSfxStart(Dos& dos, std::string_view path) {
  return WithFile(dos, path, std::optional<int64_t>{}, [](ByteSource& f) { return ZipSfxStart(f); });
}

std::optional<int64_t> LzhSfxStart(Dos& dos, std::string_view path) {
  const bool com = IsComPath(path);
  return WithFile(dos, path, std::optional<int64_t>{}, [com](ByteSource& f) { return LzhSfxStart(f, com); });
}

std::optional<int64_t> PakSfxStart(Dos& dos, std::string_view path) {
  return WithFile(dos, path, std::optional<int64_t>{}, [](ByteSource& f) { return PakSfxStart(f); });
}

ArchiveRead ReadArchiveOfEntry(Session& session, std::string_view path, std::string_view extension,
                               bool selfExtracting) {
  const KindRule rule = ArchiveKindRule(extension, selfExtracting);
  if (rule == KindRule::None) return {};
  ArchiveRead none;
  if (rule == KindRule::Zip) none.kind = ZipKind;
  if (rule == KindRule::Arc) none.kind = ArcKind;
  const bool com = IsComPath(path);
  return WithFile(session.platform.dos, path, none, [&](ByteSource& f) {
    return ReadArchiveByKind(f, com, extension, selfExtracting, session.archive);
  });
}

std::optional<ArchiveKind> ArchiveKindOfEntry(Session& session, std::string_view path,
                                              std::string_view extension, bool selfExtracting) {
  switch (ArchiveKindRule(extension, selfExtracting)) {
    case KindRule::Zip:
      return ZipKind;
    case KindRule::Arc:
      return ArcKind;
    case KindRule::TryReaders:
      return ReadArchiveOfEntry(session, path, extension, selfExtracting).kind;
    case KindRule::None:
      break;
  }
  return std::nullopt;
}

std::optional<ArchiveKind> ArchiveKindOfEntry(Session& session, std::string_view path, const FileEntry& entry,
                                              bool selfExtracting) {
  return ArchiveKindOfEntry(session, path, std::string_view(entry.ext.data(), entry.ext.size()),
                            selfExtracting);
}

}  // namespace pl
