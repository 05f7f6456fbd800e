/*
 * Narrows the link module's serial ports down to the device cable's bridges and returns them
 * sorted by port path.
 */
#include "platform/UsbBridgeEnumerator.h"

#include "platform/LinkModule.h"

#include <algorithm>

namespace mirvane {

std::vector<UsbBridgeInfo> SystemUsbBridgeEnumerator::Bridges() {
  std::vector<UsbBridgeInfo> bridges;
  for (const SystemSerialPort& port : LinkModule::Program().SerialPorts()) {
    if (!port.hasVendorId || port.vendorId != kBridgeVendorId) continue;
    UsbBridgeInfo b;
    b.vendorId = port.vendorId;
    b.productId = port.hasProductId ? port.productId : 0;
    b.serialNumber = port.serialNumber;
    b.portPath = port.path;
    bridges.push_back(b);
  }
  // The order is plain string comparison, so a path ending in 10 comes before one ending in 2.
  std::sort(bridges.begin(), bridges.end(),
            [](const UsbBridgeInfo& a, const UsbBridgeInfo& b) { return a.portPath < b.portPath; });
  return bridges;
}

}  // namespace mirvane
