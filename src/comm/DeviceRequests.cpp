/*
 * Carries out the device's item reads and writes: ItemRequest lays out a frame, ExecuteTransaction
 * exchanges it, and callers take the data from reply byte 6 onward. ReadBlock and WriteBlock join
 * single segments of up to 200 bytes into a whole program block, advance the progress bar and give
 * up when StopRequest is set. Configuration flags are changed by reading the record, altering one
 * byte and writing the record back. Dates and times are shown through the installed
 * DateFormatProvider, or the system's when none is installed.
 */
#include "comm/DeviceRequests.h"

#include "comm/RequestHelpers.h"
#include "model/Language.h"
#include "platform/Prompts.h"

#include <QLocale>

#include <algorithm>

namespace mirvane {
using namespace requests;
namespace {

// Not owned: an installed provider must live as long as it is in use. Null selects the system's.
const DateFormatProvider* g_dateFormats = nullptr;

}  // namespace

void SetTransferProgressRange(TransferProgress* bar, int16_t minimum, int16_t maximum) {
  // A null bar is allowed and means no progress display. Value is left alone here;
  // StepTransferProgress lifts it to the new minimum.
  if (!bar || !bar->TransferDialogOpen) return;
  bar->Min = minimum;
  bar->Max = maximum;
  if (bar->changed) bar->changed();
}

void StepTransferProgress(TransferProgress* bar, int16_t step) {
  if (!bar || !bar->TransferDialogOpen) return;
  if (bar->Value < bar->Min) bar->Value = bar->Min;
  // Stops at the maximum: with Max 400 and Value 300, a step of 200 ends at 400.
  if (bar->Value + step <= bar->Max) bar->Value += step;
  else bar->Value = bar->Max;
  if (bar->changed) bar->changed();
}

// Bytes 4 and 5 stay zero for reads. Writes put the segment number and data count there and insert
// the data at byte 6, which pushes the two CRC bytes to the end.
QByteArray ItemRequest(uint8_t address, uint8_t function, uint8_t phase, uint8_t item) {
  QByteArray q(8, '\0');
  q[0] = static_cast<char>(address);
  q[1] = static_cast<char>(function);
  q[2] = static_cast<char>(phase);
  q[3] = static_cast<char>(item);
  return q;
}

uint8_t ReadBlockSegmentCount(DeviceLink& link, uint8_t item, QByteArray& query, QByteArray& reply) {
  query = ItemRequest(link.settings.ModbusId, kFnReadItem, kPhaseSingle, item);
  if (!ExecuteTransaction(link, query, reply, Gap())) return 0;
  return Holds(reply, 5) ? U(reply, 4) : 0;
}

// Hands the reply back as well as the count, because ReadBlock checks it and copies the data out
// of it.
uint8_t ReadBlockSegment(DeviceLink& link, uint8_t phase, uint8_t item, QByteArray& query, QByteArray& reply) {
  query = ItemRequest(link.settings.ModbusId, kFnReadItem, phase, item);
  if (!ExecuteTransaction(link, query, reply, Gap())) return 0;
  return Holds(reply, 6) ? U(reply, 5) : 0;
}

// A stop or a plain failure inside the segment loop sets *fault to an empty text, while a
// malformed reply sets a description, so a caller can tell which of them needs a message.
int16_t ReadBlock(DeviceLink& link, uint8_t item, QByteArray& buffer, TransferProgress* progress, QString* fault) {
  auto fail = [&](const QString& why) -> int16_t {
    if (fault) *fault = why;
    buffer.clear();
    return 0;
  };
  QByteArray query;
  QByteArray reply;
  buffer.clear();
  const int segments = ReadBlockSegmentCount(link, item, query, reply);
  // *fault is not written on this path and keeps what the caller passed in.
  if (segments == 0) return 0;
  // Counts and offsets are 16-bit: a device announcing more cannot be held.
  if (segments > kMaxSegments) return fail(QStringLiteral("The device announced %1 segments.").arg(segments));
  // The limit of 163 segments makes this at most 32,600, which an int16_t holds; 164 segments
  // would make 32,800 and overflow it.
  SetTransferProgressRange(progress, 0, static_cast<int16_t>(segments * kSegmentBytes));
  // The device cannot tell a repeated next-segment request from a request for
  // the following segment, so a retried one may have skipped a segment: the
  // read then starts again from the first segment, once.
  for (int pass = 0; pass < 2; ++pass) {
    // A fresh zeroed buffer for each pass, so no bytes of an abandoned pass remain after the data
    // of the new one.
    buffer = QByteArray(segments * kSegmentBytes, '\0');
    if (pass > 0 && progress && progress->TransferDialogOpen) {
      progress->Value = progress->Min;
      if (progress->changed) progress->changed();
    }
    int received = 0;
    int segment = 1;
    bool restart = false;
    int n = ReadBlockSegment(link, kPhaseFirst, item, query, reply);
    for (;;) {
      StepTransferProgress(progress, static_cast<int16_t>(n));
      if (n == 0) return fail(QString());
      if (n > kSegmentBytes) return fail(QStringLiteral("The device sent %1 bytes in one segment.").arg(n));
      if (!Holds(reply, 6 + n)) return fail(kShortReply);
      if (received + n > buffer.size()) return fail(QStringLiteral("The device sent more data than its block holds."));
      // Data is packed by the bytes received, not by segment number: after segments of 200 and 50
      // bytes the next one starts at 250. Replacing n bytes by n bytes keeps the buffer at its
      // full size.
      buffer.replace(received, n, reply.mid(6, n));
      received += n;
      // The block ends at the announced count or at a reply marked as last, whichever comes first.
      // The stop test follows, so a stop during the final segment still returns the complete
      // block.
      if (segment == segments || U(reply, 2) == kPhaseLast) return static_cast<int16_t>(received);
      if (link.StopRequest) return fail(QString());
      n = ReadBlockSegment(link, kPhaseNext, item, query, reply);
      ++segment;
      // Only an answered request that needed a retry restarts the read. With n == 0 the loop goes
      // round and fails at its top.
      if (n != 0 && link.state.LastFailedTries > 0) {
        restart = true;
        break;
      }
      // A device that has no further segment answers the third and later
      // requests with phase 1, item 2, count 2.
      if (segment >= 3 && Holds(reply, 5) && U(reply, 2) == 1 && U(reply, 3) == 2 && U(reply, 4) == 2)
        return fail(QString());
    }
    if (!restart) break;
  }
  // Reached when the second pass also needed a retried request.
  return fail(QStringLiteral("The device's block could not be read without a lost segment."));
}

bool WriteBlockSegment(DeviceLink& link, uint8_t item, const QByteArray& data, int n, int offset, uint8_t phase,
                       uint8_t segment) {
  // Keeps the count within the frame's single length byte and the slice inside data; a bad range
  // sends nothing.
  if (n < 0 || n > kSegmentBytes || offset < 0 || offset + n > data.size()) return false;
  QByteArray q = ItemRequest(link.settings.ModbusId, kFnWriteItem, phase, item);
  q[4] = static_cast<char>(segment);
  q[5] = static_cast<char>(n);
  // A full segment makes a frame of 208 bytes: 6 of header, 200 of data and 2 for the CRC.
  q.insert(6, data.mid(offset, n));
  if (Serial(link) && !OpenCommPort(link)) return false;
  QByteArray reply;
  const bool ok = ExecuteTransaction(link, q, reply, Gap(), true);
  if (Serial(link)) CloseCommPort(link);
  return ok;
}

// For 450 bytes there are (450 + 199) / 200 = 3 segments and a rest of 50: 200 bytes at offset 0
// as first, 200 at 200 as next and 50 at 400 as last. A block of up to 200 bytes goes as a single
// first segment with no last one after it.
bool WriteBlock(DeviceLink& link, uint8_t item, const QByteArray& data, int count, TransferProgress* progress) {
  if (count < 1 || count > kMaxSegments * kSegmentBytes || count > data.size()) return false;
  const int segments = (count + kSegmentBytes - 1) / kSegmentBytes;
  const int rest = count % kSegmentBytes;
  int written = std::min(count, kSegmentBytes);
  bool ok = WriteBlockSegment(link, item, data, written, 0, kPhaseFirst, 1);
  int s = 1;
  while (ok) {
    // written still holds the size of the segment just sent, so the bar advances only for segments
    // that succeeded.
    StepTransferProgress(progress, static_cast<int16_t>(written));
    ++s;
    if (s > segments) return true;
    const int offset = (s - 1) * kSegmentBytes;
    if (s < segments) {
      written = kSegmentBytes;
      ok = WriteBlockSegment(link, item, data, written, offset, kPhaseNext, static_cast<uint8_t>(s));
    } else {
      // A rest of 0 means the last segment is full: 400 bytes make two segments of 200.
      written = rest == 0 ? kSegmentBytes : rest;
      ok = WriteBlockSegment(link, item, data, written, offset, kPhaseLast, static_cast<uint8_t>(s));
    }
    // First tested after the second segment. A stop seen here makes the result false even when the
    // last segment has gone out.
    if (link.StopRequest) return false;
  }
  return false;
}

bool UpdateConfigFlags(DeviceLink& link, uint8_t mode) {
  if (Serial(link) && !OpenCommPort(link)) return false;
  QByteArray q = ItemRequest(link.settings.ModbusId, kFnReadItem, kPhaseFirst, kItemConfig);
  QByteArray reply;
  const bool ok = ExecuteTransaction(link, q, reply, Gap());
  if (Serial(link)) CloseCommPort(link);
  // 19 bytes are 6 of header, the 11-byte record and 2 for the CRC; an 8-byte record would make 16
  // and is refused.
  if (!ok || reply.size() != 19) return false;
  QByteArray record = reply.mid(6, U(reply, 5));
  if (record.size() != 11) return false;
  // Clears bits 6 and 7 and keeps the rest, including the expansion module bits. With mode 2, 0xC5
  // becomes 0x05 and then 0x45; a mode other than 1 or 2 leaves both bits clear.
  uint8_t b = U(record, 4) & 0x3F;
  if (mode == 1) b |= 0x80;
  else if (mode == 2) b |= 0x40;
  record[4] = static_cast<char>(b);
  return WriteConfigRecordItem(link, record);
}

// The record must hold at least 11 bytes; WriteBlockSegment refuses a shorter one without sending.
bool WriteConfigRecordItem(DeviceLink& link, const QByteArray& record) {
  // The record goes as the first (and only) segment of its item.
  return WriteBlockSegment(link, kItemConfig, record, 11, 0, kPhaseFirst, 1);
}

bool SetConfigFlags(DeviceLink& link, uint8_t mode) {
  if (UpdateConfigFlags(link, mode)) return true;
  Warn(QStringLiteral("Error in setting data in device."));
  return false;
}

QString SystemDateFormatProvider::ShortDateFormat() const {
  return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString SystemDateFormatProvider::LongTimeText(const QTime& time) const {
  return QLocale::system().toString(time, QLocale::LongFormat);
}

const DateFormatProvider& DateFormats() {
  static const SystemDateFormatProvider system;
  return g_dateFormats ? *g_dateFormats : system;
}

void SetDateFormats(const DateFormatProvider* provider) { g_dateFormats = provider; }

QString DeviceDateText(uint8_t day, uint8_t month, uint8_t year, int languageOffset) {
  static const QStringList dayFirst = {
      "dd/MMM/yy",   "dd-MMM-yy",  "dd.MMM.yy",   "dd-MM-yyyy", "dd/MM/yyyy", "dd.MM.yyyy",
      "dd-MMM-yyyy", "dd/MMM/yyyy", "dd.MMM.yyyy", "dd-MM-yy",   "dd/MM/yy",   "dd.MM.yy"};
  static const QStringList monthFirst = {"M/d/yyyy",   "M-d-yyyy",   "M.d.yyyy",   "M-d-yy",   "M/d/yy",
                                         "M.d.yy",     "MM-dd-yyyy", "MM/dd/yyyy", "MM.dd.yyyy", "MM-dd-yy",
                                         "MM/dd/yy",   "MM.dd.yy"};
  static const QStringList yearFirst = {"yy-MM-dd", "yy/MM/dd", "yy.MM.dd", "yyyy/MM/dd", "yyyy-MM-dd", "yyyy.MM.dd"};
  // The format must match a listed text exactly and decides only the order. Day 5, month 3, year
  // 24 gives 05/03/2024 for "dd-MM-yy", with slashes and a four-digit year although the format has
  // neither.
  const QString format = DateFormats().ShortDateFormat();
  const QString d = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
  const QString m = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
  const QString y = QString::number(2000 + year);
  if (dayFirst.contains(format)) return d + '/' + m + '/' + y;
  if (monthFirst.contains(format)) return m + '/' + d + '/' + y;
  if (yearFirst.contains(format)) return y + '/' + m + '/' + d;
  AppPrompts().Message(ResText(4225, languageOffset), PromptIcon::None, PromptButtons::Ok, kProductTitle);
  return QString();
}

std::optional<std::array<uint8_t, 3>> ReadDateOrTimeItem(DeviceLink& link, uint8_t item) {
  QByteArray q = ItemRequest(link.settings.ModbusId, kFnReadItem, kPhaseSingle, item);
  QByteArray reply;
  if (!ExecuteTransaction(link, q, reply, Gap())) return std::nullopt;
  // Six header bytes and three data bytes.
  if (!Holds(reply, 9)) {
    Warn(kShortReply);
    return std::nullopt;
  }
  return std::array<uint8_t, 3>{U(reply, 6), U(reply, 7), U(reply, 8)};
}

QString ReadDeviceDateOrTime(DeviceLink& link, uint8_t item) {
  const auto b = ReadDateOrTimeItem(link, item);
  if (!b) return QString();
  if (item == kItemDate) return DeviceDateText((*b)[0], (*b)[1], (*b)[2], link.settings.LanguageOffset);
  const QTime t((*b)[0], (*b)[1], (*b)[2]);
  if (!t.isValid()) {
    // Not a time of day: show the device's numbers as they came.
    return QStringLiteral("%1:%2:%3")
        .arg((*b)[0], 2, 10, QLatin1Char('0'))
        .arg((*b)[1], 2, 10, QLatin1Char('0'))
        .arg((*b)[2], 2, 10, QLatin1Char('0'));
  }
  return DateFormats().LongTimeText(t);
}

bool WriteDateOrTimeItem(DeviceLink& link, const QDateTime& value, uint8_t item) {
  QByteArray q = ItemRequest(link.settings.ModbusId, kFnWriteItem, kPhaseSingle, item);
  q[5] = 3;
  QByteArray d(3, '\0');
  if (item == kItemDate) {
    d[0] = static_cast<char>(value.date().day());
    d[1] = static_cast<char>(value.date().month());
    // Only the last two digits are sent, and DeviceDateText adds 2000 again, so just the years
    // 2000 to 2099 come back unchanged.
    d[2] = static_cast<char>(value.date().year() % 100);
  } else {
    d[0] = static_cast<char>(value.time().hour());
    d[1] = static_cast<char>(value.time().minute());
    d[2] = static_cast<char>(value.time().second());
  }
  q.insert(6, d);
  QByteArray reply;
  return ExecuteTransaction(link, q, reply, Gap());
}

bool WriteRunStopItem(DeviceLink& link, uint8_t value) {
  QByteArray q = ItemRequest(link.settings.ModbusId, kFnWriteItem, kPhaseSingle, kItemRunStop);
  q[5] = 1;
  q.insert(6, QByteArray(1, static_cast<char>(value)));
  QByteArray reply;
  return ExecuteTransaction(link, q, reply, Gap());
}

}  // namespace mirvane
