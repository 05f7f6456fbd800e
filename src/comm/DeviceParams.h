#pragma once
// The serial parameters a device without a display keeps in its holding
// registers 1000..1003 (slave ID, baud, parity and stop codes), always at slave
// address 1 and 9600 baud, no parity, 8 data bits, 1 stop bit; and the Read
// and Write Parameters commands of the port settings dialog.

#include "comm/DeviceCommands.h"
#include "comm/Modbus.h"
#include "comm/PortSettings.h"

#include <QString>

#include <array>
#include <cstdint>

namespace mirvane {

inline constexpr uint8_t kParamsSlaveId = 1;
inline constexpr uint16_t kParamsFirstRegister = 1000;
inline const QString kParamsSerialSettings = QStringLiteral("9600,N,8,1");

// Reads the four registers; on success stores them into ModbusId, BaudIndex,
// ParityIndex and StopBitIndex. A code outside its list is refused with a
// message and changes nothing.
bool ReadDeviceCommParams(DeviceLink& link);
// Writes the four codes; changes nothing of the settings.
bool WriteDeviceCommParams(DeviceLink& link, uint8_t id, uint8_t baud, uint8_t parity, uint8_t stop);

// The dialog as the two commands use it.
class CommParamsView {
 public:
  virtual ~CommParamsView() = default;
  virtual PortOption Option() const = 0;
  virtual int ComEntryCount() const = 0;
  virtual QString SelectedComEntry() const = 0;  // empty when none is selected
  virtual QString ModbusIdText() const = 0;
  virtual std::array<int, 3> ListPositions() const = 0;  // baud, parity, stop
  // The ID box and the three lists show these values.
  virtual void ShowParams(int id, int baud, int parity, int stop) = 0;
  virtual void EnableFrames(bool enable) = 0;
  virtual void SetOkEnabled(bool enable) = 0;
  virtual void DisableEthernetBoxes() = 0;
  virtual void FocusModbusId() = 0;
  virtual void SetBusy(bool busy) { (void)busy; }
};

// btnReadPara and btnWritePara.
void ReadParametersCommand(DeviceLink& link, CommParamsView& view);
void WriteParametersCommand(DeviceLink& link, CommParamsView& view, const DeviceCommandHooks& hooks);

}  // namespace mirvane
