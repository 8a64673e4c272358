// The machine's clock: local time of day, real delays, and a steady millisecond count.
#pragma once

#include "platform/term/clock.h"

namespace pl {

class RealClock final : public Clock {
 public:
  LocalTime Now() override;
  void Delay(int ms) override;
  int64_t MonotonicMs() override;
};

}  // namespace pl
