#include "platform/UsbBridgeEnumerator.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace mirvane {

std::vector<UsbBridgeInfo> SystemUsbBridgeEnumerator::Bridges() {
  std::vector<UsbBridgeInfo> bridges;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    if (!info.hasVendorIdentifier() || info.vendorIdentifier() != kBridgeVendorId) continue;
    UsbBridgeInfo b;
    b.vendorId = info.vendorIdentifier();
    b.productId = info.hasProductIdentifier() ? info.productIdentifier() : 0;
    b.serialNumber = info.serialNumber();
    b.portPath = info.systemLocation();
    bridges.push_back(b);
  }
  std::sort(bridges.begin(), bridges.end(),
            [](const UsbBridgeInfo& a, const UsbBridgeInfo& b) { return a.portPath < b.portPath; });
  return bridges;
}

}  // namespace mirvane
