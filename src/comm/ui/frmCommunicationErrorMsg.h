#pragma once
// The communication error dialog of the link probe: Try Again, Cancel, or a
// scan of the slave IDs 2..247 with its progress.

#include "comm/LinkProbe.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mirvane {

class frmCommunicationErrorMsg : public QDialog {
  Q_OBJECT
 public:
  // `anchor`: the clock settings window when open (the dialog sits 180 x 230
  // twips from its corner); otherwise the dialog is centred.
  frmCommunicationErrorMsg(ProbeContext& ctx, QWidget* anchor = nullptr, QWidget* parent = nullptr);

  QPushButton* btTryAgain = nullptr;
  QPushButton* btCancel = nullptr;
  QPushButton* btScanModbusID = nullptr;
  QPushButton* btScanCancel = nullptr;
  QGroupBox* frmError = nullptr;
  QGroupBox* frmeModScan = nullptr;
  QLabel* lblCommunicationError = nullptr;
  QLineEdit* txtModbusTrialID = nullptr;
  QProgressBar* prgScan = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;  // Esc: no control box, so nothing happens

 private:
  void ScanClicked();
  void Unload();
  ProbeContext& ctx_;
  ScanProgress bar_;
  bool unloaded_ = false;
};

// Installs the dialog as the link's probe dialog (shown modally from the
// final failure of the third probe attempt on the serial link).
void InstallCommErrorDialog(ProbeContext& ctx, std::function<QWidget*()> anchor = {});

}  // namespace mirvane
