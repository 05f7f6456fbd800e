#pragma once
// The firmware update dialog: the package is chosen and its header shown, then
// Start brings the connected device into its boot loader and writes the new
// firmware with a progress bar. The update runs inside Start's handler; its
// waits let window events through, so Stop, Esc and the close box only ask it
// to stop, and the buttons come back once it has really ended.

#include "comm/Modbus.h"
#include "platform/SerialTransport.h"
#include "platform/WindowScaling.h"
#include "transfer/BootLink.h"
#include "transfer/FirmwareUpdate.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace mirvane {

class TcpTransport;

struct FirmwareDialogContext {
  DeviceLink& link;                        // the main window's link: settings, state, Stop flag
  TcpTransport& socket;                    // ... and its socket, shared on the TCP link
  QString imageFolder;                     // per-user folder of the unpacked generation-1 image
  QString packageFolder;                   // where a package may lie ready (the application folder)
  const ScaleFactors* scale = nullptr;
  std::function<void()> showPortSettings;  // "Comm Port S&ettings"
};

class frmUpdateFirmware : public QDialog, private FirmwareUpdateHost {
  Q_OBJECT
 public:
  explicit frmUpdateFirmware(FirmwareDialogContext& ctx, QWidget* parent = nullptr);
  ~frmUpdateFirmware() override;

  void BrowseBinFile_Click();
  void WriteHexFileButton_Click();
  void StopButton_Click();
  void Check1_Click();
  bool Running() const { return running_; }
  QString PackagePath() const { return packagePath_; }
  BootLink& bootLink() { return boot_; }

  QLabel* Label8 = nullptr;
  QLineEdit* txtBinFile = nullptr;
  QPushButton* BrowseBinFile = nullptr;
  QGroupBox* Frame2 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* lblDateTime = nullptr;
  QLabel* lblNote = nullptr;
  QProgressBar* prgBar = nullptr;
  QPushButton* WriteHexFileButton = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* StopButton = nullptr;
  QPushButton* Check1 = nullptr;
  QTextBrowser* RichTextBox1 = nullptr;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // FirmwareUpdateHost
  void InitProgress() override;
  void StepProgress() override;
  void FillProgress() override;
  void SetNote(const QString& text) override;
  void ShowPackageHeader(const QString& version, const QString& buildDate) override;

  void RunUpdate();
  void SetUpdating(bool updating);
  void SetBusyCursor(bool busy);
  void ClearPackage();
  // Form_QueryUnload: every close asks a running update to stop; false keeps the dialog open.
  bool QueryUnload();

  FirmwareDialogContext& ctx_;
  SerialTransport bootSerial_;
  BootLink boot_;
  FirmwarePackageState package_;
  FirmwareUpdateContext update_;
  QString packagePath_;
  bool running_ = false;
  bool cursor_ = false;
};

// File > Update Firmware: the question, then the dialog, modal over `parent`.
void ShowFirmwareUpdate(FirmwareDialogContext& ctx, QWidget* parent);

}  // namespace mirvane
