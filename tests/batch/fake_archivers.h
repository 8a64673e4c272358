// Archivers played by the test's recorder, for the conversion and scan scenarios: an unpack line
// writes the files the test chose into the directory it runs in; a compress line moves the files of
// its scratch directory into a real archive (built by the byte builders) in the directory it runs
// in, as the archivers' move does; the scanner's line answers with a status.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/archive_builders.h"
#include "drivers/builder_host.h"
#include "platform/text.h"

namespace pl::test {

struct FakeArchivers {
  explicit FakeArchivers(BuilderHost& b) : b(b) {
    b.host.exec.onRun = [this](const ExecRecord& r) { Act(r); };
    b.host.exec.statusOf = [this](const ExecRecord&) { return scanStatus; };
    for (uint8_t system = 0; system <= 5; ++system) b.s.config.Set(ArchiverPresentField(system), true);
  }

  // What every unpack writes: host names and contents; a symbolic link when `link` is set.
  std::map<std::string, std::string> unpacked = {{"A.TXT", "alpha"}, {"B.TXT", "bravo!"}};
  std::string link;          // name of a link the unpack makes too, pointing at linkTarget
  std::string linkTarget;
  bool compressWrites = true;  // false: the compress run leaves everything as it was
  int scanStatus = 0;
  std::vector<std::string> scratchSeen;  // the host directory of every unpack
  std::vector<std::string> keysOnFirstRun;  // typed while the first program runs

  void Act(const ExecRecord& r) {
    for (const std::string& k : keysOnFirstRun) b.host.QueueKeys(k);
    keysOnFirstRun.clear();
    const std::string line = r.Line();
    const std::filesystem::path here = *b.host.dos->HostPath(r.currentDir);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) return;
    const std::string program = UpperCase(w[0]);
    const bool compress = (program == "PKZIP" || program == "PKPAK" || program == "ARCA" || program == "LHARC" ||
                           program == "PAK" || program == "ARC") &&
                          line.find("*.*") != std::string::npos;
    if (program == "SCAN.EXE" || program == "SCAN") return;
    if (compress) {
      if (!compressWrites) return;
      // The new archive's name stands before the scratch directory's "\*.*".
      size_t files = 0;
      while (files < w.size() && w[files].find("*.*") == std::string::npos) ++files;
      const std::string name = w[files - 1];
      const std::string work = w[files].substr(0, w[files].size() - 4);
      const std::filesystem::path dir = *b.host.dos->HostPath(work);
      Bytes archive;
      std::vector<ZipMember> zip;
      std::vector<LzhMember> lzh;
      std::vector<ArcMember> arc;
      for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (!e.is_regular_file() || e.is_symlink()) continue;
        std::ifstream f(e.path(), std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        Bytes data(content.begin(), content.end());
        const std::string member = UpperCase(e.path().filename().string());
        zip.push_back({member, data, 0, 0x4800, 0x1E21});
        lzh.push_back({member, data, 0x4800, 0x1E21});
        arc.push_back({member, data, 2, 0x4800, 0x1E21});
        std::filesystem::remove(e.path());
      }
      const std::string ext = UpperCase(name.substr(name.size() - 3));
      archive = ext == "ZIP" ? BuildZip(zip) : ext == "LZH" ? BuildLzh(lzh) : BuildArc(arc);
      std::ofstream(here / LowerName(name), std::ios::binary) << std::string(archive.begin(), archive.end());
      return;
    }
    scratchSeen.push_back(here.string());
    for (const auto& [n, content] : unpacked) std::ofstream(here / n, std::ios::binary) << content;
    if (!link.empty()) std::filesystem::create_symlink(linkTarget, here / link);
  }

  static std::string LowerName(std::string n) {
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
  }

  BuilderHost& b;
};

}  // namespace pl::test
