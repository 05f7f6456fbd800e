#pragma once
// Reply tests of the transaction engine: pure functions over byte arrays.

#include <QByteArray>

#include <optional>

namespace mirvane {

// Result codes of the send, wait and test steps of one try.
enum LinkCode : int {
  kLinkOk = 0,
  kLinkRefused = 1,       // device refusal 0xE4, not sent, or a failure inside a step
  kLinkStopped = 2,
  kLinkWrongAddress = 4,
  kLinkException = 5,
  kLinkCrcError = 6,
  kLinkTooShort = 7,      // fewer than 4 bytes
  kLinkOneByte = 8,
  kLinkTimeout = 9,
};

inline constexpr uint8_t kRefusalFunction = 0xE4;  // exception form of device function 100

// The longest reply the protocol has; a receive buffer never holds more.
inline constexpr int kMaxReplyBytes = 256;
// The shortest: address, function and CRC.
inline constexpr int kMinReplyBytes = 4;

// 7 (fewer than 4 bytes), 6 (CRC wrong) or 0. Leaves the computed CRC in the
// last two bytes of `reply`.
int CheckCrc(QByteArray& reply);

// The whole reply test: 0, 1, 4, 5, 6 or 7. A 12-byte refusal of the
// firmware-compatibility item copies the device's values into `query`
// (bytes 6..9) so that the next try carries them.
int CheckResponse(QByteArray& reply, QByteArray& query);

// The length of the reply frame that begins with `bytes`, when its first bytes
// tell it; nullopt when they do not (yet).
std::optional<int> ExpectedReplyLength(const QByteArray& bytes);

// True when `bytes` hold a whole reply: the length its header announces, or,
// for a frame whose length the header does not tell, a valid CRC (looked at
// only while the bytes could be one frame, kMinReplyBytes..kMaxReplyBytes).
bool IsWholeReply(const QByteArray& bytes);

// The silence gap in ms at `baudText` for a gap of `gapMs` at 9600 baud:
// gapMs at 9600 and above, 9600 / baud x gapMs below (halves to even).
int FrameGapInterval(int gapMs, const QString& baudText);

}  // namespace mirvane
