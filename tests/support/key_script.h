// Queues keys on a fake keyboard the way TestHost::Keys does, for tests that run a widget over a
// bare Screen and FakeKeyboard: each argument is a key name ("F1", "Enter", "Alt-X") or text typed
// key by key.
#pragma once

#include <string_view>

#include "platform/term/screen.h"
#include "support/fakes.h"

namespace pl::test {

void QueueKey(FakeKeyboard& keyboard, std::string_view nameOrText);

template <class... Names>
void QueueKeys(FakeKeyboard& keyboard, const Names&... names) {
  (QueueKey(keyboard, std::string_view(names)), ...);
}

// A fake keyboard that keeps a copy of the screen from the moment the program waited for a key
// that was not queued. Widgets that put the screen back while the KeysExhausted exception passes
// (a framed window closing) can still be read as they were at the wait.
class PeekingKeyboard : public FakeKeyboard {
 public:
  explicit PeekingKeyboard(const Screen& screen) : screen_(screen) {}
  KeyCode ReadKey() override;
  // The screen at the last unqueued wait (a blank screen before there was one).
  Screen AtWait() const;

 private:
  const Screen& screen_;
  ScreenSnapshot atWait_;
  bool waited_ = false;
};

}  // namespace pl::test
