/*
 * Carries out each exchange of a device run by passing it to the matching link function, together
 * with the link and whatever program data or hooks it needs. The results go back to the caller
 * unchanged, so reacting to a failure is left to the run.
 */
#include "runmode/DeviceRunLink.h"

#include "comm/MonitorRequests.h"

namespace mirvane {

bool LinkDeviceRun::Ethernet() const { return link_.state.EthernetLink; }

bool LinkDeviceRun::CheckExtensionModulesInDevice() {
  return mirvane::CheckExtensionModulesInDevice(link_, program_.ExtModuleSelected);
}

bool LinkDeviceRun::SendMonitorStart() { return SendDeviceCommand08(link_); }

bool LinkDeviceRun::CheckDeviceVersionAbove2() { return mirvane::CheckDeviceVersionAbove2(link_); }

bool LinkDeviceRun::ReadDeviceErrorFlag() { return mirvane::ReadDeviceErrorFlag(link_); }

bool LinkDeviceRun::OpenCommPort() { return mirvane::OpenCommPort(link_); }

void LinkDeviceRun::CloseCommPort() { mirvane::CloseCommPort(link_); }

bool LinkDeviceRun::ReadDigitalStates(std::array<uint8_t, 5>& bytes) {
  // Asks for 40 inputs from address 0, which packed eight to a byte fill the array's five bytes
  // exactly.
  return ReadDiscreteInputs(link_, 0, 40, 5, bytes.data());
}

bool LinkDeviceRun::ReadAnalogValues(std::array<int16_t, 8>& raw) {
  return ReadAnalogInputs(link_, program_.ScalingTable, raw);
}

bool LinkDeviceRun::WriteOutputCoils(uint8_t byte0, uint8_t byte1) {
  QByteArray data;
  // byte0 has to go first, as it holds the first eight of the 16 coils.
  data.append(static_cast<char>(byte0));
  data.append(static_cast<char>(byte1));
  return WriteCoils(link_, 0, 16, data);
}

bool LinkDeviceRun::SendDeviceStop() { return mirvane::SendDeviceStop(link_, hooks_); }

}  // namespace mirvane
