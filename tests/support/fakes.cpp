/*
 * Scripted and recording devices that let a test drive the program without a terminal. The
 * keyboard serves a queue, and an empty one throws KeysExhausted, which takes control out of a
 * loop waiting for keys. The other fakes note what they were asked to do.
 */
#include "support/fakes.h"

namespace pl::test {

KeyCode FakeKeyboard::ReadKey() {
  for (;;) {
    if (queue.empty()) throw KeysExhausted();
    // Copied and removed before its hook runs, so the hook can push further entries and is not run
    // twice.
    Queued q = queue.front();
    queue.pop_front();
    if (q.timeout) {
      if (q.meanwhile) q.meanwhile();
      continue;
    }
    ++reads;
    if (q.key >= 0xE900 && q.key <= 0xEFFF) {
      lastMouse = q.at;
      lastDouble = q.doubleClick;
    }
    return q.key;
  }
}

std::optional<KeyCode> FakeKeyboard::ReadKeyWithin(int ms) {
  waits.push_back(ms);
  // Only a time-out at the front ends the wait; with an empty queue ReadKey throws instead of
  // reporting a time-out.
  if (!queue.empty() && queue.front().timeout) {
    Queued q = queue.front();
    queue.pop_front();
    if (q.meanwhile) q.meanwhile();
    return std::nullopt;
  }
  return ReadKey();
}

bool FakeKeyboard::KeyPressed() {
  if (!typeAhead) return false;
  for (const Queued& q : queue)
    if (!q.timeout) return true;
  return false;
}

void FakeSound::Play(std::initializer_list<Tone> t) {
  ++sounds;
  tones.insert(tones.end(), t.begin(), t.end());
}

void FakeClock::Delay(int ms) {
  delays.push_back(ms);
  // `now` stays as the test set it.
  monotonicMs += ms;
}

bool FakePrinter::Print(std::string_view bytes) {
  if (!ready) return false;
  output += bytes;
  return true;
}

void FakeDosScreen::Enter() {
  if (active) return;
  active = true;
  ++enters;
}

void FakeDosScreen::Leave() {
  if (!active) return;
  active = false;
  ++leaves;
}

int FakeExec::Execute(const std::string& program, const std::string& params) {
  ExecRecord rec{program, params, {}, {}};
  if (dos_) {
    dos_->GetCurrentDir(-1, rec.currentDir);
    FileHandle h;
    std::string path = responseFilePath;
    if (path.empty() && sessionResponseFile) path = *sessionResponseFile;
    if (!path.empty() && dos_->Open(path, openmode::kRead, h) == 0) {
      char buf[4096];
      size_t got = 0;
      while (dos_->Read(h, buf, sizeof buf, got) == 0 && got > 0) rec.responseFile.append(buf, got);
      dos_->Close(h);
    }
  }
  // Recorded before `onRun`, so files the hook changes do not alter this record.
  runs.push_back(rec);
  if (onRun) onRun(runs.back());
  return result;
}

int FakeExec::ExecuteForStatus(const std::string& program, const std::string& params, int& status) {
  int rc = Execute(program, params);
  status = statusOf ? statusOf(runs.back()) : exitStatus;
  return rc;
}

}  // namespace pl::test
