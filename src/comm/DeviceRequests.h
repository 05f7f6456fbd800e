#pragma once
// The device's own functions: 100 read item, 101 write item (program blocks in
// segments of at most 200 bytes, the date, time and run/stop items, the
// configuration record), with the transfer progress they advance and the
// device date written in the order of the PC's short-date format.

#include "comm/Modbus.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace mirvane {

inline constexpr uint8_t kFnReadItem = 100;
inline constexpr uint8_t kFnWriteItem = 101;
inline constexpr uint8_t kFnSave = 102;

enum DevicePhase : uint8_t { kPhaseSingle = 0, kPhaseNext = 1, kPhaseRepeat = 2, kPhaseLast = 3, kPhaseFirst = 4 };

enum DeviceItem : uint8_t {
  kItemDeviceInfo = 1,
  kItemLadder = 2,
  kItemSfb = 3,
  kItemConfig = 4,
  kItemDate = 5,
  kItemTime = 6,
  kItemMonitorStart = 8,
  kItemRunStop = 9,
  kItemBootLoader = 11,
  kItemErrorFlag = 13,
  kItemCompat = 14,
};

inline constexpr int kSegmentBytes = 200;
inline constexpr int kMaxSegments = 163;  // segment numbers are one byte; counts 16-bit

// The transfer dialog's progress bar as the block operations see it. They
// touch it only while `TransferDialogOpen`; `changed` lets the dialog repaint.
struct TransferProgress {
  bool TransferDialogOpen = false;
  double Min = 0;
  double Max = 100;
  double Value = 0;
  std::function<void()> changed;
};

void SetTransferProgressRange(TransferProgress* bar, int16_t minimum, int16_t maximum);
void StepTransferProgress(TransferProgress* bar, int16_t step);

// An 8-byte item request (6 bytes + room for the CRC).
QByteArray ItemRequest(uint8_t address, uint8_t function, uint8_t phase, uint8_t item);

// Function 100 phase 0 on a block item: reply byte 4; 0 on failure.
uint8_t ReadBlockSegmentCount(DeviceLink& link, uint8_t item, QByteArray& query, QByteArray& reply);
// One segment: reply byte 5 (its data count); 0 on failure.
uint8_t ReadBlockSegment(DeviceLink& link, uint8_t phase, uint8_t item, QByteArray& query, QByteArray& reply);

// Reads a whole block into `buffer` (N x 200 bytes, zero after the data).
// Result: bytes read, 0 on failure or stop. A reply that does not hold what
// it announces (more than 163 segments, more than 200 data bytes, fewer bytes
// than its count, data beyond N x 200) ends the read with 0 and `*fault` set
// to a description the calling operation reports. A next-segment request that
// needed more than one try restarts the read from its first segment, once.
// The buffer is emptied on every failure.
int16_t ReadBlock(DeviceLink& link, uint8_t item, QByteArray& buffer, TransferProgress* progress = nullptr,
                  QString* fault = nullptr);

// One segment frame of a block write (the port opened and closed around it on
// the serial link).
bool WriteBlockSegment(DeviceLink& link, uint8_t item, const QByteArray& data, int n, int offset, uint8_t phase,
                       uint8_t segment);
// Writes `count` (1..32,600) bytes of `data` as segments 4, 1 .. 1, 3.
bool WriteBlock(DeviceLink& link, uint8_t item, const QByteArray& data, int count,
                TransferProgress* progress = nullptr);

// Reset-function password bits of the configuration record: mode 1 level 1,
// 2 level 2, 3 none. Read, change bits 6 and 7 of byte 4, write back.
bool UpdateConfigFlags(DeviceLink& link, uint8_t mode);
bool WriteConfigRecordItem(DeviceLink& link, const QByteArray& record);
// UpdateConfigFlags with its warning on failure.
bool SetConfigFlags(DeviceLink& link, uint8_t mode);

// The PC's date and time formats; the program asks the system locale, tests
// give their own.
class DateFormatProvider {
 public:
  virtual ~DateFormatProvider() = default;
  virtual QString ShortDateFormat() const = 0;
  virtual QString LongTimeText(const QTime& time) const = 0;
};

class SystemDateFormatProvider final : public DateFormatProvider {
 public:
  QString ShortDateFormat() const override;
  QString LongTimeText(const QTime& time) const override;
};

// The provider in use (the system's unless a test installed one).
const DateFormatProvider& DateFormats();
void SetDateFormats(const DateFormatProvider* provider);

// "dd/mm/yyyy", "mm/dd/yyyy" or "yyyy/mm/dd" by the short-date format's order;
// empty (after string 4225) for a format of another kind.
QString DeviceDateText(uint8_t day, uint8_t month, uint8_t year, int languageOffset = 0);

// Item 5 (day, month, year - 2000) or item 6 (hour, minute, second) as the
// device sent it; nullopt when the exchange failed or the reply was short.
std::optional<std::array<uint8_t, 3>> ReadDateOrTimeItem(DeviceLink& link, uint8_t item);
// Item 5: the device date as DeviceDateText; item 6: hh:mm:ss in the long
// time format. Empty on failure.
QString ReadDeviceDateOrTime(DeviceLink& link, uint8_t item);
bool WriteDateOrTimeItem(DeviceLink& link, const QDateTime& value, uint8_t item);
// 1 Run, 3 Stop.
bool WriteRunStopItem(DeviceLink& link, uint8_t value);

inline QString ReadDeviceDateOrTimeText(DeviceLink& link, uint8_t item) { return ReadDeviceDateOrTime(link, item); }
inline bool WriteDeviceDateOrTime(DeviceLink& link, const QDateTime& value, uint8_t item) {
  return WriteDateOrTimeItem(link, value, item);
}
inline bool SetDeviceRunStop(DeviceLink& link, uint8_t value) { return WriteRunStopItem(link, value); }

}  // namespace mirvane
