/*
 * Connects the archive readers, which work on an open byte source, to files named by a DOS path.
 * WithFile opens and buffers the file, lends it to a reader for one call and supplies a fallback
 * result when the open fails. The directory readers fill the session's single set of archive
 * tables, so each load replaces the one before. The entry functions at the end first consult the
 * extension rule and open the file only when that rule calls for it.
 */
#include "catalogue/archive_files.h"

#include <cctype>
#include <string>

#include "catalogue/directory_readers.h"
#include "formats/sfx_start.h"
#include "platform/text.h"

namespace pl {

bool IsComPath(std::string_view path) {
  return UpperCase(path).find(".COM") != std::string::npos;
}

namespace {

// Runs `read` over the opened, buffered file; `otherwise` when it cannot be opened.
template <class Read, class Result>
Result WithFile(Dos& dos, std::string_view path, Result otherwise, Read read) {
  // `raw` must outlive `file`, which reads through it, and both end with this call, so `read` must
  // not keep the source. Result is deduced from `otherwise`, which is why callers pass a typed
  // empty optional.
  auto raw = DosFileSource::Open(dos, path);
  if (!raw) return otherwise;
  BufferedSource file(*raw);
  return read(file);
}

}  // namespace

int ReadZipDirectory(Session& session, std::string_view path) {
  // Done before the open, so the tables are started for this kind even when the file cannot be
  // opened and no reader runs.
  session.archive.BeginLoad(ZipKind, true);
  return WithFile(session.platform.dos, path, 0,
                  [&](ByteSource& f) { return ReadZipDirectory(f, session.archive); });
}

int ReadLzhDirectory(Session& session, std::string_view path) {
  session.archive.BeginLoad(LzhKind, true);
  // The reader sees only bytes, so what the path tells about the program type has to be passed
  // along.
  const bool com = IsComPath(path);
  return WithFile(session.platform.dos, path, 0,
                  [&](ByteSource& f) { return ReadLzhDirectory(f, com, session.archive); });
}

int ReadArcDirectory(Session& session, std::string_view path) {
  // The ARC reader begins the load itself as well; this call covers the file that does not open.
  session.archive.BeginLoad(ArcKind, false);
  return WithFile(session.platform.dos, path, 0,
                  [&](ByteSource& f) { return ReadArcDirectory(f, session.archive); });
}

int ReadZipDirectory(Session& session, ByteSource& file) {
  session.archive.BeginLoad(ZipKind, true);
  // The argument types select the reader over a byte source and tables, so this is no recursion.
  return ReadZipDirectory(file, session.archive);
}

int ReadLzhDirectory(Session& session, ByteSource& file, bool comProgram) {
  session.archive.BeginLoad(LzhKind, true);
  return ReadLzhDirectory(file, comProgram, session.archive);
}

int ReadArcDirectory(Session& session, ByteSource& file) {
  session.archive.BeginLoad(ArcKind, false);
  return ReadArcDirectory(file, session.archive);
}

std::optional<int64_t> ZipSfxStart(Dos& dos, std::string_view path) {
  // A file that does not open gives the same empty result as one in which no archive start is
  // found.
  return WithFile(dos, path, std::optional<int64_t>{}, [](ByteSource& f) { return ZipSfxStart(f); });
}

std::optional<int64_t> LzhSfxStart(Dos& dos, std::string_view path) {
  const bool com = IsComPath(path);
  return WithFile(dos, path, std::optional<int64_t>{}, [com](ByteSource& f) { return LzhSfxStart(f, com); });
}

std::optional<int64_t> PakSfxStart(Dos& dos, std::string_view path) {
  return WithFile(dos, path, std::optional<int64_t>{}, [](ByteSource& f) { return PakSfxStart(f); });
}

std::optional<ArchiveKind> ArchiveKindByContent(Session& session, std::string_view path) {
  return WithFile(session.platform.dos, path, std::optional<ArchiveKind>{},
                  [](ByteSource& f) { return ArchiveKindByContent(f); });
}

// Without an archive rule, or when the file does not open, the session's tables are left untouched
// and may still describe an earlier archive, so callers must go by the returned count.
ArchiveRead ReadArchiveOfEntry(Session& session, std::string_view path, std::string_view extension,
                               bool selfExtracting) {
  const KindRule rule = ArchiveKindRule(extension, selfExtracting);
  if (rule == KindRule::None) return {};
  // The fallback keeps the kind that the extension settles: a ZIP that cannot be opened returns
  // ZipKind with 0 members, while a file that needs the readers returns no kind.
  ArchiveRead none;
  if (rule == KindRule::Zip) none.kind = ZipKind;
  if (rule == KindRule::Arc) none.kind = ArcKind;
  const bool com = IsComPath(path);
  return WithFile(session.platform.dos, path, none, [&](ByteSource& f) {
    return ReadArchiveByKind(f, com, extension, selfExtracting, session.archive);
  });
}

// ZIP and ARC are answered without opening the file, so a kind does not prove that it can be read.
// Only the TryReaders case loads the tables.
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
  // The view spans the whole extension field, padding included; the kind rule stops at the first
  // NUL.
  return ArchiveKindOfEntry(session, path, std::string_view(entry.ext.data(), entry.ext.size()),
                            selfExtracting);
}

}  // namespace pl
