#pragma once
// The serial port of the device link (raw bytes). Its device comes from the
// link module when the port is first opened.

#include "platform/LinkTransport.h"

#include <memory>

namespace mirvane {

// Why a serial port would not open, as far as the user can act on it.
enum class SerialOpenCause { NotFound, PermissionDenied, Busy, Other };

// The cause behind a failed open(2) of a device file.
SerialOpenCause SerialOpenCauseOfErrno(int error);

// The text shown when the port at `path` cannot be opened; `detail` is the
// system's own wording, used for causes without a text of their own.
QString SerialOpenFailureText(const QString& path, SerialOpenCause cause, const QString& detail = QString());

class LinkModule;
class SerialDevice;

class SerialTransport final : public SerialLinkPort {
  Q_OBJECT
 public:
  // `module`: where the device comes from (the program's module when null).
  explicit SerialTransport(QObject* parent = nullptr, LinkModule* module = nullptr);
  ~SerialTransport() override;

  // On a device held open (see Hold) that is still the port's device, Open
  // only drops what waits in both directions and applies settings that
  // changed; otherwise it opens the device afresh.
  bool Open() override;
  void Close() override;
  bool IsOpen() const override;
  bool Write(const QByteArray& bytes) override;
  QByteArray ReadAll() override;
  void Discard() override;
  // After a failed Open: the port's path and the cause; empty otherwise.
  QString ErrorText() const override { return error_; }

  void SetPortNumber(int comNumber) override { comNumber_ = comNumber; }
  int PortNumber() const override { return comNumber_; }
  bool SetSettingsText(const QString& text) override;
  QString SettingsText() const override { return SerialSettingsText(settings_); }
  const SerialSettings& Settings() const { return settings_; }

  void Hold() override { ++holds_; }
  void Release() override;
  void CloseDevice() override;

 private:
  bool DeviceOpen() const;
  bool ApplySettings();
  bool StillTheDevice(const QString& path) const;

  LinkModule& module_;
  std::unique_ptr<SerialDevice> device_;  // made by the first Open
  int comNumber_ = 0;
  SerialSettings settings_;
  SerialSettings applied_;  // what the open device runs with
  QString devicePath_;      // the path the open device was opened by
  bool open_ = false;       // open for the link (the device may be held open without)
  int holds_ = 0;
  QString error_;
};

}  // namespace mirvane
