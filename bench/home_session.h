// A home directory as users have them (tests/support/home_tree.h) as drive C: of a session over the
// real Dos, its devices doing nothing (the keyboard answers Esc when asked): for the benchmarks of
// the directory tree and of the file finder. The tree lies under $TMPDIR (or /tmp), the drive's log
// in a cache directory beside it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/home_tree.h"
#include "core/session.h"
#include "platform/term/real_clock.h"

namespace pl::bench {

class EscKeys : public Keyboard {
 public:
  KeyCode ReadKey() override { return key::kEsc; }
  bool KeyPressed() override { return false; }
  bool MousePresent() const override { return false; }
  MousePosition LastMousePosition() const override { return {}; }
};
class NoExec : public Exec {
 public:
  int Execute(const std::string&, const std::string&) override { return 2; }
};
class NoDosScreen : public DosScreen {
 public:
  void Enter() override {}
  void Leave() override {}
  bool Active() const override { return false; }
  void Write(std::string_view) override {}
  void Clear() override {}
};
class NoPrinter : public Printer {
 public:
  bool Ready() override { return false; }
  bool Print(std::string_view) override { return false; }
};
class NoSound : public Sound {
 public:
  void Play(std::initializer_list<Tone>) override {}
};

// A session of the program over drive C: = `root` (its log in `cache`, none when empty), its
// devices doing nothing.
class DriveSession {
 public:
  DriveSession(const std::filesystem::path& root, const std::filesystem::path& cache) {
    PosixDosOptions o;
    o.drives = {{'C', root.string()}};
    o.hostPath = "";
    o.programPath = (root / "pl44").string();
    o.cacheDir = cache.string();
    dos_ = MakePosixDos(o);
    platform_ = std::make_unique<Platform>(
        Platform{screen_, keys_, *dos_, exec_, dosScreen_, printer_, sound_, clock_, {}});
    session = std::make_unique<Session>(*platform_);
    session->left.SetPath("C:\\*.*");
  }
  ~DriveSession() {
    session.reset();
    dos_.reset();
  }
  DriveSession(const DriveSession&) = delete;
  DriveSession& operator=(const DriveSession&) = delete;

  std::unique_ptr<Session> session;

 private:
  Screen screen_;
  EscKeys keys_;
  std::unique_ptr<Dos> dos_;
  NoExec exec_;
  NoDosScreen dosScreen_;
  NoPrinter printer_;
  NoSound sound_;
  RealClock clock_;
  std::unique_ptr<Platform> platform_;
};

class HomeSession {
 public:
  // `moreFiles`: files added to each directory of the tree beside the two it has.
  explicit HomeSession(const char* name, int moreFiles = 0) {
    namespace fs = std::filesystem;
    std::string templ = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!mkdtemp(templ.data())) std::abort();
    base_ = templ;
    fs::create_directories(Home());
    fs::create_directories(base_ / "cache");
    directories = test::MakeHomeLikeTree(Home());
    files = 2 * directories;
    if (moreFiles > 0) AddFiles(moreFiles);
    drive_ = std::make_unique<DriveSession>(Home(), base_ / "cache");
    session = drive_->session.get();
  }
  ~HomeSession() {
    drive_.reset();
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
  HomeSession(const HomeSession&) = delete;
  HomeSession& operator=(const HomeSession&) = delete;

  std::filesystem::path Home() const { return base_ / "home"; }
  // The drive's log and the tree of the run forgotten: the next load scans the drive.
  void ForgetLog() {
    std::error_code ec;
    std::filesystem::remove_all(base_ / "cache" / "pelicrate", ec);
    session->tree = {};
  }

  int directories = 0;  // the plain directories, those the tree lists
  int files = 0;        // the files in them
  Session* session = nullptr;  // the drive's, while this lives

 private:
  // The files go into the plain directories only, those the tree lists: no link is followed.
  void AddFiles(int moreFiles) {
    namespace fs = std::filesystem;
    std::vector<fs::path> dirs;
    for (auto it = fs::recursive_directory_iterator(Home()); it != fs::recursive_directory_iterator(); ++it) {
      if (it->path().filename().string().starts_with(".")) {
        it.disable_recursion_pending();
      } else if (it->is_directory() && !it->is_symlink()) {
        dirs.push_back(it->path());
      }
    }
    for (const fs::path& dir : dirs) {
      for (int k = 0; k < moreFiles; ++k) {
        char file[32];
        std::snprintf(file, sizeof file, "data%02d.dat", k);
        test::MakeHomeFile(dir / file);
      }
      files += moreFiles;
    }
  }

  std::filesystem::path base_;
  std::unique_ptr<DriveSession> drive_;
};

}  // namespace pl::bench
