#pragma once
// The display's two timers (the end of the Z-key mode and the return to the
// top message) at 40 ms, so tests see them run out without waiting seconds.

#include "platform/TimingProfile.h"

#include <gtest/gtest.h>

namespace mirvane::test {

class ShortDisplayTimers : public ::testing::Test {
 protected:
  void SetUp() override {
    timing.ZKeyModeMs = 40;
    timing.ReturnToTopMessageMs = 40;
    SetTiming(&timing);
  }
  void TearDown() override { SetTiming(nullptr); }
  TimingProfile timing;
};

}  // namespace mirvane::test
