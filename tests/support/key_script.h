// Queues keys on a fake keyboard the way TestHost::Keys does, for tests that run a widget over a
// bare Screen and FakeKeyboard: each argument is a key name ("F1", "Enter", "Alt-X") or text typed
// key by key.
#pragma once

#include <string_view>

#include "support/fakes.h"

namespace pl::test {

void QueueKey(FakeKeyboard& keyboard, std::string_view nameOrText);

template <class... Names>
void QueueKeys(FakeKeyboard& keyboard, const Names&... names) {
  (QueueKey(keyboard, std::string_view(names)), ...);
}

}  // namespace pl::test
