#pragma once
// Standard Modbus requests of the device: discrete and analog inputs and the
// outputs of the on-line monitoring, the monitoring start and error-flag items,
// Report Slave ID (model code and firmware text), and the clock and
// daylight-saving holding registers.

#include "comm/Modbus.h"
#include "model/AnalogScaling.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace mirvane {

inline constexpr int kModelCodeUnknown = 100;

// What the clock dialog takes from a register reply.
class ClockDialogReceiver {
 public:
  virtual ~ClockDialogReceiver() = default;
  // A clock-register reply; `dataPosition` is the index of the first data byte.
  virtual void SetClockSettings(const QByteArray& RxBuff, int dataPosition) = 0;
  // A daylight-saving reply; true when its values were accepted.
  virtual bool SetDSTSettings(const QByteArray& RxBuff) = 0;
};

// Function 2: copies reply bytes 3 .. 3+n-1 into `buffer` (n bytes).
bool ReadDiscreteInputs(DeviceLink& link, uint16_t start, uint16_t quantity, int n, uint8_t* buffer);
// Function 4, registers 64..71: every channel range-checked against its
// scaling and stored as its raw count.
bool ReadAnalogInputs(DeviceLink& link, const ScalingRows& scaling, std::array<int16_t, 8>& raw);
// Function 15 with k (1..255) data bytes.
bool WriteCoils(DeviceLink& link, uint16_t start, uint16_t quantity, const QByteArray& data);
bool SendMonitorStartItem(DeviceLink& link);
inline bool SendMonitorStartCommand(DeviceLink& link) { return SendMonitorStartItem(link); }
// True when the exchange succeeded and the device reports an error.
bool ReadDeviceErrorFlag(DeviceLink& link);

// Function 17: reply byte 2 (the byte count), 0 when the exchange fails.
uint8_t ReadSlaveIdBytes(DeviceLink& link, QByteArray& reply);
// Model code 0..15, or 100 after its message. Sets `reportedFirmwareText` to
// the 9 firmware characters of a good reply.
int ReadDeviceModelCode(DeviceLink& link, QString& reportedFirmwareText);
inline int ReadDeviceModelCode(DeviceLink& link) { return ReadDeviceModelCode(link, link.state.ReportedFirmwareText); }

bool ReadClockRegisters(DeviceLink& link, ClockDialogReceiver& dialog);
bool WriteClockRegisters(DeviceLink& link, uint8_t quantity, uint8_t byteCount, const std::vector<uint16_t>& words);
bool ReadDstRegisters(DeviceLink& link, ClockDialogReceiver& dialog);
bool WriteDstRegisters(DeviceLink& link, uint8_t quantity, uint8_t byteCount, const std::vector<uint16_t>& words);
// Register 390 := 0 (daylight saving off).
bool WriteDstRegister(DeviceLink& link, uint8_t quantity, uint8_t byteCount);

}  // namespace mirvane
