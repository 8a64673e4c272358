// read_archive_dir [--rows] [--limit N] FILE...
// Reads each archive's directory by the kind rule of its name (ZIP; ARC, PAK, SDN; LZH, and .EXE
// or .COM as self-extracting programs) and prints its kind, member count and totals; with --rows
// also every member row as the archive window shows it. A developer tool: it takes host paths and
// reads them with pread, not through the program's drives.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "catalogue/archive_kind.h"
#include "catalogue/member_text.h"
#include "core/config_record.h"
#include "core/text_format.h"

namespace {

class HostFileSource : public pl::ByteSource {
 public:
  explicit HostFileSource(int fd) : fd_(fd) {
    off_t end = lseek(fd_, 0, SEEK_END);
    size_ = end < 0 ? 0 : end;
  }
  ~HostFileSource() override { close(fd_); }
  int64_t Size() const override { return size_; }
  int64_t ReadAt(int64_t offset, uint8_t* buffer, size_t count) override {
    size_t total = 0;
    while (total < count) {
      ssize_t got =
          pread(fd_, buffer + total, count - total, static_cast<off_t>(offset + static_cast<int64_t>(total)));
      if (got < 0) return -1;
      if (got == 0) break;
      total += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(total);
  }

 private:
  int fd_;
  int64_t size_ = 0;
};

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// The 3 extension characters a DOS name of this file would have.
std::string Extension(std::string_view path) {
  std::string_view base = path.substr(path.find_last_of('/') + 1);
  size_t dot = base.find_last_of('.');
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
  pl::ArchiveTables tables;
  tables.Allocate(static_cast<uint16_t>(limit));
  int status = 0;
  for (int k = first; k < argc; ++k) {
    const char* path = argv[k];
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr, "%s: cannot open: %s\n", path, std::strerror(errno));
      status = 1;
      continue;
    }
    HostFileSource raw(fd);
    pl::BufferedSource file(raw);
    const std::string ext = Extension(path);
    const bool program = ext == "EXE" || ext == "COM";
    const bool com = Upper(path).find(".COM") != std::string::npos;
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
