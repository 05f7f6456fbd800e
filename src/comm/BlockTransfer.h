#pragma once
// The three program blocks between the PC and the device: block 2 (the
// ladder part of the program image), block 3 (its function-block part) and
// block 4 (the configuration record in the size that fits the model code the
// device reports). Conversions happen in memory; a block that does not arrive
// whole fails the read, so a short block is never taken for a program.

#include "comm/DeviceRecord.h"
#include "comm/DeviceRequests.h"
#include "comm/Modbus.h"

#include <functional>

namespace mirvane {

// Block 4 into the record of the device's model (the other record is not
// touched): exactly as the device sent it. The serial port is opened and closed.
bool ReadConfigBlock(DeviceLink& link, ConfigRecord8& record8, ConfigRecord11& record11);
// Block 4 from the record of the device's model, exactly as the caller left it.
bool WriteConfigBlock(DeviceLink& link, const ConfigRecord8& record8, const ConfigRecord11& record11);

// Block 2 into image bytes 0..2999; the serial port is opened and left open
// for ReadSfbBlock. Nothing of the image changes unless all 3,000 bytes came.
bool ReadLadderBlock(DeviceLink& link, DeviceImageBytes& image, TransferProgress* progress = nullptr);
// Block 3 into image bytes 3000..4189, on the port ReadLadderBlock left open.
bool ReadSfbBlock(DeviceLink& link, DeviceImageBytes& image, TransferProgress* progress = nullptr);
// Image bytes 0..2999 as block 2 and 3000..4189 as block 3; the bar's range is
// 0..4390 for both.
bool WriteLadderBlock(DeviceLink& link, const DeviceImageBytes& image, TransferProgress* progress = nullptr);
bool WriteSfbBlock(DeviceLink& link, const DeviceImageBytes& image, TransferProgress* progress = nullptr);

// One read (`read` true) or write of block 4 with the port test, the busy
// pointer and the byte order: a read delivers the 16-bit fields in the PC's
// order; a write converts the caller's records to the device's order first
// (they stay so after the call).
bool DeviceTransfer(DeviceLink& link, ConfigRecord8& record8, bool read, ConfigRecord11& record11,
                    const std::function<void(bool busy)>& busyCursor = {});

}  // namespace mirvane
