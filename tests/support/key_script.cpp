/*
 * Turns key names or text into queued keys, and saves the screen just before a read that finds the
 * queue empty, for AtWait to rebuild later.
 */
#include "support/key_script.h"

namespace pl::test {

void QueueKey(FakeKeyboard& keyboard, std::string_view nameOrText) {
  // A key name wins over text: "F1" queues one key, not two characters.
  if (auto k = KeyFromName(nameOrText)) {
    keyboard.Push(*k);
    return;
  }
  for (unsigned char c : nameOrText) keyboard.Push(KeyForChar(c));
}

KeyCode PeekingKeyboard::ReadKey() {
  if (queue.empty()) {
    atWait_ = screen_.SaveAll();
    waited_ = true;
  }
  return FakeKeyboard::ReadKey();
}

Screen PeekingKeyboard::AtWait() const {
  Screen copy(screen_.Rows());
  if (waited_) copy.RestoreAll(atWait_);
  return copy;
}

}  // namespace pl::test
