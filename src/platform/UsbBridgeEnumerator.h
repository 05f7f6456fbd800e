#pragma once
// Lists the USB-to-UART bridges of the device cable (vendor id 0x10C4) with
// their ids, serial number and serial device path.

#include <QString>

#include <cstdint>
#include <vector>

namespace mirvane {

struct UsbBridgeInfo {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  QString serialNumber;
  QString portPath;  // empty when the system gave the bridge no serial device
};

class UsbBridgeEnumerator {
 public:
  static constexpr uint16_t kBridgeVendorId = 0x10C4;
  virtual ~UsbBridgeEnumerator() = default;
  // The bridges plugged in now, in a stable order.
  virtual std::vector<UsbBridgeInfo> Bridges() = 0;
};

// The system's list, from the link module (none when it cannot be loaded).
class SystemUsbBridgeEnumerator final : public UsbBridgeEnumerator {
 public:
  std::vector<UsbBridgeInfo> Bridges() override;
};

}  // namespace mirvane
