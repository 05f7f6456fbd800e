#pragma once
// The serial port of the device link over QSerialPort (raw bytes).

#include "platform/LinkTransport.h"

#include <QSerialPort>

namespace mirvane {

class SerialTransport final : public SerialLinkPort {
  Q_OBJECT
 public:
  explicit SerialTransport(QObject* parent = nullptr);
  ~SerialTransport() override;

  bool Open() override;
  void Close() override;
  bool IsOpen() const override { return port_.isOpen(); }
  bool Write(const QByteArray& bytes) override;
  QByteArray ReadAll() override;
  void Discard() override;
  QString ErrorText() const override { return error_; }

  void SetPortNumber(int comNumber) override { comNumber_ = comNumber; }
  int PortNumber() const override { return comNumber_; }
  bool SetSettingsText(const QString& text) override;
  const SerialSettings& Settings() const { return settings_; }

 private:
  QSerialPort port_;
  int comNumber_ = 0;
  SerialSettings settings_;
  QString error_;
};

}  // namespace mirvane
