#pragma once
// The main window's device link: the serial port, the TCP socket and the USB
// bridge list of the running program, the link state of the application
// context, the probe's error dialog, the port settings dialog behind
// Options > Comm Port, and the loss of the socket's connection.

#include "comm/DeviceCommands.h"
#include "comm/LinkProbe.h"
#include "comm/Modbus.h"
#include "comm/ui/ser_setting_form.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include "platform/UsbBridgeEnumerator.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace mirvane {

struct AppContext;
class frmMain;

class ShellLink : public QObject {
  Q_OBJECT
 public:
  // `usb`: the bridge list to use (the system's when null). `settingsPath`:
  // the settings file (the program's when empty).
  ShellLink(AppContext& ctx, QWidget* owner, std::unique_ptr<UsbBridgeEnumerator> usb = nullptr,
            const QString& settingsPath = QString());
  ~ShellLink() override;

  DeviceLink& link() { return link_; }
  ProbeContext& probe() { return probe_; }
  TcpTransport& socket() { return tcp_; }
  SerialTransport& serial() { return serial_; }
  PortSettingsContext& portSettings() { return port_; }
  // The windows behind the device commands (password entry, command enabling).
  DeviceCommandHooks& commandHooks() { return hooks_; }

  // Rewrites the settings file; the serial settings are applied to the port
  // unless the link runs over TCP.
  void SaveSettings();
  // The port settings dialog, modal over the active window.
  void ShowPortSettings();
  ser_setting_form* openDialog() const { return dialog_; }

 private:
  void ConnectionLost();

  AppContext& ctx_;
  QWidget* owner_;
  QString settingsPath_;
  SerialTransport serial_;
  TcpTransport tcp_;
  std::unique_ptr<UsbBridgeEnumerator> usb_;
  DeviceLink link_;
  ProbeState probeState_;
  ProbeContext probe_;
  PortSettingsContext port_;
  QPointer<ser_setting_form> dialog_;
  DeviceCommandHooks hooks_;
};

// Gives the main window its link (applying the loaded serial settings) and
// puts the port settings dialog behind Options > Comm Port.
ShellLink* InstallShellLink(frmMain& main, AppContext& ctx, std::unique_ptr<UsbBridgeEnumerator> usb = nullptr,
                            const QString& settingsPath = QString());
// The link installed on a main window; null before InstallShellLink.
ShellLink* MainShellLink(QWidget* main);

}  // namespace mirvane
