#pragma once
// Small pieces that the device request files share: reading a reply byte, the
// test that a reply holds the data it announces and the warning it gives, the
// link kind and the frame gap.

#include "comm/Modbus.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace mirvane::requests {

inline uint8_t U(const QByteArray& b, int i) { return static_cast<uint8_t>(b[i]); }
inline bool Serial(const DeviceLink& link) { return !link.state.EthernetLink; }
inline int Gap() { return Timing().FrameGapMs; }
inline void Warn(const QString& text) {
  AppPrompts().Message(text, PromptIcon::Warning, PromptButtons::Ok, kProductTitle);
}

// A reply must hold `bytes` bytes before its CRC.
inline bool Holds(const QByteArray& reply, int bytes) { return reply.size() >= bytes + 2; }
inline const QString kShortReply = QStringLiteral("The device's reply is shorter than the data it announces.");

}  // namespace mirvane::requests
