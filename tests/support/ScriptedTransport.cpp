/*
 * Plays the far end of a link: a write is recorded, the responder's parts are put on timers, and
 * they gather in a buffer until ReadAll() empties it.
 */
#include "support/ScriptedTransport.h"

#include <QPointer>
#include <QTimer>

namespace mirvane::test {

bool ScriptedTransport::Open() {
  ++opens;
  open_ = !openFails_;
  return open_;
}

bool ScriptedTransport::SetSettingsText(const QString& text) {
  if (!ParseSerialSettingsText(text).valid) return false;
  settingsText = text;
  return true;
}

bool ScriptedTransport::Write(const QByteArray& bytes) {
  if (!open_) return false;
  written.push_back(bytes);
  if (!responder_) return true;
  const QList<QByteArray> parts = responder_(bytes);
  int delay = 0;
  QPointer<ScriptedTransport> self(this);
  for (const QByteArray& part : parts) {
    // Three parts get delays of 0, 1 and 2 ms. A part due after the transport is closed or
    // destroyed is dropped.
    QTimer::singleShot(delay, [self, part] {
      if (!self || !self->open_) return;
      self->pending_ += part;
      Q_EMIT self->BytesArrived();
    });
    delay += 1;
  }
  return true;
}

QByteArray ScriptedTransport::ReadAll() {
  QByteArray out;
  out.swap(pending_);
  return out;
}

}  // namespace mirvane::test
