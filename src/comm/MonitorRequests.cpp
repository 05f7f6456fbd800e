/*
 * Reads a device's inputs, clock and identity over the link and writes its coils and holding
 * registers, one transaction per call. Request builds the frame for the current ModbusId, Exchange
 * makes room for the CRC and runs the transaction, and the readers check the reply's length before
 * they index into it. While another transaction waits, ExecuteTransaction refuses a new one, so a
 * failed call need not mean that the device was asked.
 */
#include "comm/MonitorRequests.h"

#include "comm/DeviceRequests.h"
#include "comm/RequestHelpers.h"
#include "model/Language.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <initializer_list>

namespace mirvane {
using namespace requests;
namespace {

void Plain(const QString& text) { AppPrompts().Message(text, PromptIcon::None, PromptButtons::Ok, kProductTitle); }

// High byte first, the Modbus register order: 384 goes out as 1, 128.
void PutWord(QByteArray& q, uint16_t v) {
  q.append(static_cast<char>(v >> 8));
  q.append(static_cast<char>(v & 0xFF));
}

// address, function, then the given bytes, then room for the CRC.
QByteArray Request(const DeviceLink& link, uint8_t function, std::initializer_list<int> bytes) {
  QByteArray q;
  q.append(static_cast<char>(link.settings.ModbusId));
  q.append(static_cast<char>(function));
  for (int b : bytes) q.append(static_cast<char>(b));
  return q;
}

// Takes the query by value, so the CRC bytes and what a retry changes stay in this copy. The two
// bytes added bring even a bare function 17 request to the 4 that ExecuteTransaction demands.
// `reply` is overwritten on failure too; test the result first.
bool Exchange(DeviceLink& link, QByteArray q, QByteArray* reply = nullptr) {
  q.append(2, '\0');
  QByteArray r;
  const bool ok = ExecuteTransaction(link, q, r, Gap());
  if (reply) *reply = r;
  return ok;
}

bool WriteHoldingBlock(DeviceLink& link, int start, uint8_t quantity, uint8_t byteCount,
                       const std::vector<uint16_t>& words) {
  QByteArray q = Request(link, 16, {start >> 8, start & 0xFF, 0, quantity, byteCount});
  // The frame carries the byte count the caller gave; the words fill it.
  QByteArray data;
  for (uint16_t w : words) PutWord(data, w);
  // A byteCount of 12 needs six words. With fewer, nothing is sent; surplus words are cut off
  // below.
  if (data.size() < byteCount) {
    Plain(QStringLiteral("Subscript out of range"));
    return false;
  }
  q.append(data.left(byteCount));
  return Exchange(link, q);
}

}  // namespace

// `buffer` needs room for `n` bytes, and `n` should fit `quantity`: 16 inputs fill 2 bytes. The
// data starts at byte 3, behind address, function and byte count; on failure `buffer` stays
// untouched.
bool ReadDiscreteInputs(DeviceLink& link, uint16_t start, uint16_t quantity, int n, uint8_t* buffer) {
  if (Serial(link) && !OpenCommPort(link)) return false;
  const QByteArray q = Request(link, 2, {start >> 8, start & 0xFF, quantity >> 8, quantity & 0xFF});
  if (Serial(link) && !OpenCommPort(link)) return false;
  QByteArray reply;
  if (!Exchange(link, q, &reply)) return false;
  if (n < 0 || !Holds(reply, 3 + n)) {
    Warn(kShortReply);
    return false;
  }
  for (int i = 0; i < n; ++i) buffer[i] = U(reply, 3 + i);
  return true;
}

// Stops at the first channel that fails, so `raw` may already hold new values for the channels
// before it.
bool ReadAnalogInputs(DeviceLink& link, const ScalingRows& scaling, std::array<int16_t, 8>& raw) {
  QByteArray reply;
  if (!Exchange(link, Request(link, 4, {0, 64, 0, 8}), &reply)) return false;
  if (!Holds(reply, 3 + 16)) {
    Warn(kShortReply);
    return false;
  }
  for (int i = 0; i < 8; ++i) {
    const int16_t v = static_cast<int16_t>((U(reply, 3 + 2 * i) << 8) | U(reply, 4 + 2 * i));
    QString error;
    const auto max = ReadScalingBound(scaling, i, kScalingColMaxSign, &error);
    const auto min = max ? ReadScalingBound(scaling, i, kScalingColMinSign, &error) : std::nullopt;
    if (!max || !min) {
      Warn(error);
      return false;
    }
    // The scaling may run downwards, with its minimum above its maximum, so the bounds are ordered
    // before the test.
    const int low = std::min(*min, *max);
    const int high = std::max(*min, *max);
    if (v < low || v > high) {
      // Two channels share a text: 0 and 1 give 4252, 6 and 7 give 4255.
      Warn(ResText(4252 + i / 2, link.settings.LanguageOffset));
      return false;
    }
    raw[static_cast<size_t>(i)] = static_cast<int16_t>(UnscaleAnalogValue(scaling, i, v));
  }
  return true;
}

bool WriteCoils(DeviceLink& link, uint16_t start, uint16_t quantity, const QByteArray& data) {
  // The byte count travels in a single byte, hence the limit of 255.
  if (data.isEmpty() || data.size() > 255) return false;
  QByteArray q = Request(link, 15, {start >> 8, start & 0xFF, quantity >> 8, quantity & 0xFF,
                                    static_cast<int>(data.size())});
  q.append(data);
  return Exchange(link, q);
}

bool SendMonitorStartItem(DeviceLink& link) {
  return Exchange(link, Request(link, kFnWriteItem, {kPhaseSingle, kItemMonitorStart, 0, 0}));
}

// False means either a clear flag or a failed read; the result alone does not tell them apart.
bool ReadDeviceErrorFlag(DeviceLink& link) {
  if (Serial(link) && !OpenCommPort(link)) return false;
  QByteArray reply;
  const bool ok = Exchange(link, Request(link, kFnReadItem, {kPhaseSingle, kItemErrorFlag, 0, 0}), &reply);
  // The monitoring loop goes on with an open port and empty buffers.
  if (Serial(link)) OpenCommPort(link);
  if (!ok) return false;
  if (!Holds(reply, 5)) {
    Warn(kShortReply);
    return false;
  }
  return U(reply, 4) != 0;
}

// Returns the reply's byte count field, 0 on failure; the data itself is left in `reply`.
uint8_t ReadSlaveIdBytes(DeviceLink& link, QByteArray& reply) {
  if (!Exchange(link, Request(link, 17, {}), &reply)) return 0;
  return Holds(reply, 3) ? U(reply, 2) : 0;
}

int ReadDeviceModelCode(DeviceLink& link, QString& reportedFirmwareText) {
  if (Serial(link)) OpenCommPort(link);
  QByteArray reply;
  int code = kModelCodeUnknown;
  const bool ok = Exchange(link, Request(link, 17, {}), &reply);
  if (!ok || !Holds(reply, 48)) {
    // No reply, or one too short for the model digits: the type was not read.
    Warn(ResText(521, link.settings.LanguageOffset));
  } else {
    const uint8_t tens = U(reply, 46);
    const uint8_t ones = U(reply, 47);
    reportedFirmwareText = QString::fromLatin1(reply.mid(35, 9));
    // The digit test is needed beside the range test: bytes 47 and 60 would compute to 2, a
    // valid-looking code. Digits "12" give 12, while "16" is rejected.
    const bool digits = tens >= '0' && tens <= '9' && ones >= '0' && ones <= '9';
    code = (tens - 48) * 10 + (ones - 48);
    if (!digits || code >= 16) {
      Warn(ResText(520, link.settings.LanguageOffset));
      code = kModelCodeUnknown;
    }
  }
  if (Serial(link)) CloseCommPort(link);
  return code;
}

// Bytes 1, 128 address register 384, the block WriteClockRegisters writes; six registers make 12
// data bytes.
bool ReadClockRegisters(DeviceLink& link, ClockDialogReceiver& dialog) {
  QByteArray reply;
  if (!Exchange(link, Request(link, 3, {1, 128, 0, 6}), &reply)) return false;
  if (!Holds(reply, 3 + 12)) {
    Warn(kShortReply);
    return false;
  }
  dialog.SetClockSettings(reply, 4);
  return true;
}

bool WriteClockRegisters(DeviceLink& link, uint8_t quantity, uint8_t byteCount, const std::vector<uint16_t>& words) {
  return WriteHoldingBlock(link, 384, quantity, byteCount, words);
}

// Starts at 390 (1 x 256 + 134), right behind the six clock registers. False can also come from
// the dialog turning the values down.
bool ReadDstRegisters(DeviceLink& link, ClockDialogReceiver& dialog) {
  QByteArray reply;
  if (!Exchange(link, Request(link, 3, {1, 134, 0, 13}), &reply)) return false;
  if (!Holds(reply, 3 + 26)) {
    Warn(kShortReply);
    return false;
  }
  return dialog.SetDSTSettings(reply);
}

bool WriteDstRegisters(DeviceLink& link, uint8_t quantity, uint8_t byteCount, const std::vector<uint16_t>& words) {
  return WriteHoldingBlock(link, 390, quantity, byteCount, words);
}

// Writes zeros. The extra word covers an odd byteCount: 5 gives three words, 6 bytes, cut to 5.
bool WriteDstRegister(DeviceLink& link, uint8_t quantity, uint8_t byteCount) {
  return WriteHoldingBlock(link, 390, quantity, byteCount, std::vector<uint16_t>(byteCount / 2 + 1, 0));
}

}  // namespace mirvane
