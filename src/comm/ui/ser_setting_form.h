#pragma once
// The communication port settings dialog: how the PC reaches the device (USB
// bridge, a serial COM port or TCP), the Modbus slave ID and the serial
// parameters. OK stores the choice in the settings file; Connect opens the TCP
// connection, which outlives the dialog.

#include "comm/DeviceParams.h"
#include "comm/Modbus.h"
#include "comm/PortSettings.h"
#include "platform/WindowScaling.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mirvane {

class TcpTransport;

// What the dialog works with.
struct PortSettingsContext {
  DeviceLink& link;
  TcpTransport& socket;
  int deviceModelIndex = 0;
  const ScaleFactors* scale = nullptr; // the window scaling; none: the layout as drawn
  std::function<void()> saveConfig; // rewrites the settings file (and applies the serial settings)
  // COM numbers whose device exists; each is test-opened before it is listed.
  std::function<std::vector<int>()> candidatePorts;
  // The device's own serial parameters; the buttons stay disabled while unset.
  std::function<void()> readParameters;
  std::function<void()> writeParameters;
};

class ser_setting_form : public QDialog {
  Q_OBJECT
 public:
  explicit ser_setting_form(PortSettingsContext& ctx, QWidget* parent = nullptr);

  // The link-state hooks the TCP side calls.
  void EnableCtrls(bool flag);
  void EnableDisableCtrls(bool flag);
  void EnableDisableCommParameters(bool flag);
  void DisplayIPAddress();
  bool ValidateIPAndPort();
  // Busy while the device's parameters are read or written: no way out then.
  void EnableFrames(bool flag);
  // The socket failed after it had connected: back to the not-connected state.
  void ConnectionLost();
  // The activation steps; run once, just after the window first shows.
  void Activate();
  bool activated() const { return activated_; }

  // Controls, by their layout names.
  QGroupBox* Frame1 = nullptr;
  QLabel* Label2 = nullptr;
  QRadioButton* optUSB = nullptr;
  QRadioButton* optUART = nullptr;
  QComboBox* cmbCommPort = nullptr;
  QRadioButton* optEthernet = nullptr;
  QGroupBox* frameEthernet = nullptr;
  QLabel* lblIpAddress = nullptr;
  std::array<QLineEdit*, 4> txtIPAddress{};  // txtIPAddress, txtIPAddress1 .. 3
  QLabel* lblPortNo = nullptr;
  QLineEdit* txtPortNumber = nullptr;
  QPushButton* cmdConnect = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* txtModbusID = nullptr;
  QComboBox* CmbBaud = nullptr;
  QComboBox* cmbParity = nullptr;
  QComboBox* cmbStop = nullptr;
  QPushButton* btnReadPara = nullptr;
  QPushButton* btnWritePara = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* CancelButton = nullptr;

  void Command1_Click();
  void CancelButton_Click();
  // The dialog as Read and Write Parameters use it.
  CommParamsView& ParamsView();
  void cmdConnect_Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;  // Esc: closes without touching the socket
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load();
  void ScanComPorts();
  void OptionClicked(PortOption option);
  bool ConnectSocket();
  // Connect or Disconnect, after the link state, in the chosen language.
  void ShowConnectCaption();
  IpBoxes Boxes() const;
  QLineEdit* Box(int i) const;
  void SetBoxTextColor(bool normal);
  bool Busy() const;

  PortSettingsContext& ctx_;
  std::unique_ptr<CommParamsView> paramsView_;
  bool AutoAdvanceArmed = false;
  bool activateQueued_ = false;
  bool activated_ = false;
};

// Shows the dialog modally over `parent`.
void ShowPortSettingsDialog(PortSettingsContext& ctx, QWidget* parent);

}  // namespace mirvane
