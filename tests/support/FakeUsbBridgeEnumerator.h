#pragma once
// A USB bridge list that tests set up directly.

#include "platform/UsbBridgeEnumerator.h"

#include <vector>

namespace mirvane::test {

class FakeUsbBridgeEnumerator final : public UsbBridgeEnumerator {
 public:
  std::vector<UsbBridgeInfo> Bridges() override {
    ++calls;
    return bridges;
  }
  std::vector<UsbBridgeInfo> bridges;
  int calls = 0;
};

}  // namespace mirvane::test
