#include "support/key_script.h"

namespace pl::test {

void QueueKey(FakeKeyboard& keyboard, std::string_view nameOrText) {
  if (auto k = KeyFromName(nameOrText)) {
    keyboard.Push(*k);
    return;
  }
  for (unsigned char c : nameOrText) keyboard.Push(KeyForChar(c));
}

}  // namespace pl::test
