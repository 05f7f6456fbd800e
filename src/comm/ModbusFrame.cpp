#include "comm/ModbusFrame.h"

#include "comm/Crc.h"
#include "comm/LinkState.h"

#include <QString>

#include <cmath>

namespace mirvane {
namespace {
uint8_t At(const QByteArray& b, int i) { return static_cast<uint8_t>(b[i]); }
}  // namespace

int CheckCrc(QByteArray& reply) {
  if (reply.size() < 4) return kLinkTooShort;
  const int n = static_cast<int>(reply.size());
  const char lo = reply[n - 2];
  const char hi = reply[n - 1];
  AppendCrc(reply);
  return (reply[n - 2] == lo && reply[n - 1] == hi) ? kLinkOk : kLinkCrcError;
}

int CheckResponse(QByteArray& reply, QByteArray& query) {
  const int crc = CheckCrc(reply);
  if (crc != kLinkOk) return crc;
  if (query.isEmpty() || reply[0] != query[0]) return kLinkWrongAddress;
  if (At(reply, 1) == kRefusalFunction) {
    // The device's own compatibility values, for the retry of the item-14 query.
    if (reply.size() == 12 && At(reply, 5) == 4 && (At(reply, 3) == 14 || At(reply, 3) == 142) &&
        query.size() >= 10) {
      query[6] = reply[6];
      query[7] = reply[7];
      if (At(reply, 7) <= 15) query[8] = static_cast<char>(DeviceSeriesTable[At(reply, 7)]);
      query[9] = reply[9];
    }
    return kLinkRefused;
  }
  // A reply to another function (a late answer to an earlier request) is no
  // answer to this one.
  if (query.size() >= 2 && (At(reply, 1) & 0x7F) != (At(query, 1) & 0x7F)) return kLinkRefused;
  if (At(reply, 1) & 0x80) return kLinkException;
  return kLinkOk;
}

std::optional<int> ExpectedReplyLength(const QByteArray& bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const uint8_t fn = At(bytes, 1);
  if (fn == kRefusalFunction) return std::nullopt;  // 5 bytes or a 12-byte refusal with data
  if (fn & 0x80) return 5;
  switch (fn) {
    case 1: case 2: case 3: case 4: case 17:
      if (bytes.size() < 3) return std::nullopt;
      return 5 + At(bytes, 2);
    case 5: case 6: case 15: case 16:
      return 8;
    case 100:
      if (bytes.size() < 6) return std::nullopt;
      return 8 + At(bytes, 5);
    default:
      return std::nullopt;
  }
}

bool IsWholeReply(const QByteArray& bytes) {
  if (const auto len = ExpectedReplyLength(bytes)) return bytes.size() >= *len;
  if (bytes.size() < kMinReplyBytes || bytes.size() > kMaxReplyBytes) return false;
  return HasValidCrc(bytes);
}

int FrameGapInterval(int gapMs, const QString& baudText) {
  const int baud = baudText.trimmed().toInt();
  // An unreadable baud text counts as 9600 rather than dividing by zero.
  if (baud <= 0 || baud >= 9600) return gapMs;
  return static_cast<int>(std::nearbyint(9600.0 / baud * gapMs));
}

}  // namespace mirvane
