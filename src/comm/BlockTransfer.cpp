/*
 * Moves the configuration record and the two parts of the program image between memory and the
 * device through ReadBlock and WriteBlock. Reads land in a local buffer first and are copied out
 * when enough bytes came, so a failed or short read leaves the caller's record or image as it was.
 * The configuration functions ask the device for its model code first, because that code decides
 * the record and its size. DeviceTransfer wraps them with the port test, the busy pointer and the
 * byte order. The ladder read must come before the function-block read, since it is the one that
 * opens the port.
 */
#include "comm/BlockTransfer.h"

#include "comm/MonitorRequests.h"
#include "comm/PortReady.h"
#include "comm/RequestHelpers.h"
#include "platform/Prompts.h"

#include <algorithm>

namespace mirvane {
using namespace requests;
namespace {

QString ShortBlockText(int got, int want) {
  return QStringLiteral("The device sent %1 of the %2 bytes of its block.").arg(got).arg(want);
}

// A read that failed with a fault of its own shows it; a failed transaction
// has been reported by the link.
void ReportReadFault(const QString& fault) {
  if (!fault.isEmpty()) Warn(fault);
}

// Reads `item` and requires `want` bytes; the first `want` are taken.
bool ReadWholeBlock(DeviceLink& link, uint8_t item, int want, QByteArray& bytes, TransferProgress* progress) {
  QString fault;
  const int n = ReadBlock(link, item, bytes, progress, &fault);
  if (n <= 0) {
    ReportReadFault(fault);
    return false;
  }
  // More than `want` bytes passes, and the callers copy just their own size; 2,999 of the 3,000
  // ladder bytes are refused with a message.
  if (n < want) {
    Warn(ShortBlockText(n, want));
    return false;
  }
  return true;
}

}  // namespace

bool ReadConfigBlock(DeviceLink& link, ConfigRecord8& record8, ConfigRecord11& record11) {
  const int code = ReadDeviceModelCode(link);
  if (code == kModelCodeUnknown) return false;
  if (Serial(link)) OpenCommPort(link);
  const int size = ConfigRecordSize(code);
  QByteArray bytes;
  const bool ok = ReadWholeBlock(link, kItemConfig, size, bytes, nullptr);
  if (ok) std::copy_n(reinterpret_cast<const uint8_t*>(bytes.constData()), size, ConfigRecordFor(record8, record11, code));
  if (Serial(link)) CloseCommPort(link);
  return ok;
}

bool WriteConfigBlock(DeviceLink& link, const ConfigRecord8& record8, const ConfigRecord11& record11) {
  // Unlike the read, this leaves the serial port alone; DeviceTransfer opens it before the call
  // and closes it after.
  const int code = ReadDeviceModelCode(link);
  if (code == kModelCodeUnknown) return false;
  const QByteArray bytes = ConfigRecordSize(code) == 11
                               ? QByteArray(reinterpret_cast<const char*>(record11.data()), 11)
                               : QByteArray(reinterpret_cast<const char*>(record8.data()), 8);
  return WriteBlock(link, kItemConfig, bytes, static_cast<int>(bytes.size()));
}

bool ReadLadderBlock(DeviceLink& link, DeviceImageBytes& image, TransferProgress* progress) {
  if (Serial(link)) OpenCommPort(link);
  QByteArray bytes;
  // No path here closes the port, so the caller has that to do after a failed read as well.
  if (!ReadWholeBlock(link, kItemLadder, kDeviceLadderBytes, bytes, progress)) return false;
  std::copy_n(reinterpret_cast<const uint8_t*>(bytes.constData()), kDeviceLadderBytes, image.begin());
  return true;
}

bool ReadSfbBlock(DeviceLink& link, DeviceImageBytes& image, TransferProgress* progress) {
  QByteArray bytes;
  if (!ReadWholeBlock(link, kItemSfb, kDeviceSfbBytes, bytes, progress)) return false;
  std::copy_n(reinterpret_cast<const uint8_t*>(bytes.constData()), kDeviceSfbBytes,
              image.begin() + kDeviceLadderBytes);
  return true;
}

bool WriteLadderBlock(DeviceLink& link, const DeviceImageBytes& image, TransferProgress* progress) {
  const QByteArray bytes(reinterpret_cast<const char*>(image.data()), kDeviceLadderBytes);
  SetTransferProgressRange(progress, 0, kWriteProgressMax);
  return WriteBlock(link, kItemLadder, bytes, kDeviceLadderBytes, progress);
}

bool WriteSfbBlock(DeviceLink& link, const DeviceImageBytes& image, TransferProgress* progress) {
  const QByteArray bytes(reinterpret_cast<const char*>(image.data()) + kDeviceLadderBytes, kDeviceSfbBytes);
  SetTransferProgressRange(progress, 0, kWriteProgressMax);
  return WriteBlock(link, kItemSfb, bytes, kDeviceSfbBytes, progress);
}

bool DeviceTransfer(DeviceLink& link, ConfigRecord8& record8, bool read, ConfigRecord11& record11,
                    const std::function<void(bool busy)>& busyCursor) {
  auto busy = [&](bool on) {
    if (busyCursor) busyCursor(on);
  };
  busy(true);
  const int code = ReadDeviceModelCode(link);
  if (code == kModelCodeUnknown) {
    if (Serial(link)) CloseCommPort(link);
    busy(false);
    return false;
  }
  if (!CheckPortReady(link)) {
    busy(false);
    return false;
  }
  bool ok = false;
  if (!Serial(link) || OpenCommPort(link)) {
    link.StopRequest = false;
    const bool endianBig = link.settings.EndianBig;
    if (read) {
      ok = ReadConfigBlock(link, record8, record11);
      // A failed read left the records untouched, in the order they already had, so they must not
      // be converted then.
      if (ok) SwapImageHeaderBytes(record8, record11, endianBig, code);
    } else {
      // The conversion works on the caller's own records and a failed write does not undo it, so
      // sending the same records again needs them back in the PC's order first.
      SwapImageHeaderBytes(record8, record11, endianBig, code);
      ok = WriteConfigBlock(link, record8, record11);
    }
  }
  if (Serial(link)) CloseCommPort(link);
  busy(false);
  return ok;
}

}  // namespace mirvane
