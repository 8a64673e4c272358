// read_archive_dir [--rows] [--limit N] FILE...
// Reads each archive's directory by the kind rule of its name (ZIP; ARC, PAK, SDN; LZH, and .EXE
// or .COM as self-extracting programs) and prints its kind, member count and totals; with --rows
// also every member row as the archive window shows it. Files are read as the program reads them:
// through Dos (the whole host tree as drive Z:), by their DOS names.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/archive_files.h"
#include "catalogue/archive_kind.h"
#include "catalogue/member_text.h"
#include "core/config_record.h"
#include "core/text_format.h"
#include "platform/dos/dos.h"

namespace {

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// The 3 extension characters of a DOS path's name.
std::string Extension(std::string_view dosPath) {
  std::string_view base = dosPath.substr(dosPath.find_last_of('\\') + 1);
  size_t dot = base.find('.');
  return dot == std::string_view::npos ? std::string() : Upper(base.substr(dot + 1, 3));
}

int Usage() {
  std::fprintf(stderr, "usage: read_archive_dir [--rows] [--limit N] FILE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool rows = false;
  long limit = pl::ConfigRecord().Get(pl::cfg::kArchiveLimitInUse);
  int first = 1;
  for (; first < argc && argv[first][0] == '-'; ++first) {
    std::string_view a = argv[first];
    if (a == "--rows") {
      rows = true;
    } else if (a == "--limit" && first + 1 < argc) {
      char* end = nullptr;
      limit = std::strtol(argv[++first], &end, 10);
      if (*end || limit < 1 || limit > 65535) return Usage();
    } else if (a == "--") {
      ++first;
      break;
    } else {
      return Usage();
    }
  }
  if (first >= argc) return Usage();

  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  pl::PosixDosOptions options;
  options.drives = {{'Z', "/"}};
  std::unique_ptr<pl::Dos> dos = pl::MakePosixDos(options);
  pl::ArchiveTables tables;
  tables.Allocate(static_cast<uint16_t>(limit));
  int status = 0;
  for (int k = first; k < argc; ++k) {
    const char* path = argv[k];
    std::error_code ec;
    std::optional<std::string> dosPath =
        dos->DosPathOfHost(std::filesystem::absolute(path, ec).lexically_normal().string());
    std::unique_ptr<pl::DosFileSource> raw;
    if (dosPath) raw = pl::DosFileSource::Open(*dos, *dosPath);
    if (!raw) {
      std::fprintf(stderr, "%s: cannot open\n", path);
      status = 1;
      continue;
    }
    pl::BufferedSource file(*raw);
    const std::string ext = Extension(*dosPath);
    const bool program = ext == "EXE" || ext == "COM";
    const bool com = pl::IsComPath(*dosPath);
    pl::ArchiveRead read = pl::ReadArchiveByKind(file, com, ext, program, tables);
    if (!read.kind) {
      std::printf("%s: not an archive\n", path);
      continue;
    }
    std::printf("%s: %s, %d members, %s packed, %s unpacked\n", path, pl::ArchiveKindName(*read.kind),
                read.count, pl::FormatNumber(tables.PackedTotal(), 0).c_str(),
                pl::FormatNumber(tables.UnpackedTotal(), 0).c_str());
    if (rows) {
      for (int i = 1; i <= read.count; ++i) {
        std::string row = pl::MemberRow(tables, i);
        row += '\n';
        std::fwrite(row.data(), 1, row.size(), stdout);
      }
    }
  }
  std::fflush(stdout);
  return status;
}
