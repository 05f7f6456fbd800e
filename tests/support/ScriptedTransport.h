#pragma once
// A serial or TCP transport for tests without any port: records what is
// written and answers each write with the scripted reply (delivered on the
// event loop, optionally in parts).

#include "platform/LinkTransport.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <vector>

namespace mirvane::test {

class ScriptedTransport final : public SerialLinkPort {
  Q_OBJECT
 public:
  // The reply to one written frame; empty: silence. Parts arrive as separate events.
  using Responder = std::function<QList<QByteArray>(const QByteArray& written)>;

  explicit ScriptedTransport(bool startOpen = false) : open_(startOpen) {}

  void SetResponder(Responder r) { responder_ = std::move(r); }
  void SetOpenFails(bool fails) { openFails_ = fails; }

  bool Open() override;
  void Close() override { open_ = false; pending_.clear(); }
  bool IsOpen() const override { return open_; }
  bool Write(const QByteArray& bytes) override;
  QByteArray ReadAll() override;
  void Discard() override { pending_.clear(); }

  void SetPortNumber(int n) override { port_ = n; }
  int PortNumber() const override { return port_; }
  bool SetSettingsText(const QString& text) override;
  QString SettingsText() const override { return settingsText; }

  std::vector<QByteArray> written;
  int opens = 0;
  QString settingsText = QStringLiteral("9600,N,8,1");

 private:
  Responder responder_;
  bool open_ = false;
  bool openFails_ = false;
  int port_ = 0;
  QByteArray pending_;
};

}  // namespace mirvane::test
