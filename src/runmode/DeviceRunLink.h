#pragma once
// The device exchanges of a device run over the application's device link:
// the gates before the run (expansion modules, monitoring start, version),
// the error flag, the inputs, analog values and outputs of every pass, and
// the stop command at the end.

#include "comm/DeviceCommands.h"
#include "comm/Modbus.h"
#include "model/ProgramData.h"
#include "runmode/RunControl.h"

namespace mirvane {

class LinkDeviceRun : public DeviceRunLink {
 public:
  LinkDeviceRun(DeviceLink& link, const ProgramData& program, const DeviceCommandHooks& hooks)
      : link_(link), program_(program), hooks_(hooks) {}

  bool Ethernet() const override;
  bool CheckExtensionModulesInDevice() override;
  bool SendMonitorStart() override;
  bool CheckDeviceVersionAbove2() override;
  bool ReadDeviceErrorFlag() override;
  bool OpenCommPort() override;
  void CloseCommPort() override;
  bool ReadDigitalStates(std::array<uint8_t, 5>& bytes) override;
  bool ReadAnalogValues(std::array<int16_t, 8>& raw) override;
  bool WriteOutputCoils(uint8_t byte0, uint8_t byte1) override;
  bool SendDeviceStop() override;

 private:
  DeviceLink& link_;
  PortHold hold_{link_};  // the run opens the serial device once
  const ProgramData& program_;
  const DeviceCommandHooks& hooks_;
};

}  // namespace mirvane
