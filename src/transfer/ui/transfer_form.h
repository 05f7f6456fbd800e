#pragma once
// The Transfer dialog: "&PC > Device" writes the editor's program into the
// device, "&Device > PC" reads the device's program into the editor, with a
// status text and a progress bar. While a transfer runs only Stop is usable,
// and the window cannot be closed: Stop asks the transfer to end, and the
// other buttons come back when it has.

#include "platform/WindowScaling.h"
#include "transfer/ProgramTransfer.h"

#include <QDialog>
#include <QRect>

#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace mirvane {

class Form1;
struct FileContext;
class ProgramDocument;

// What the dialog works with.
struct TransferDialogContext {
  TransferContext& transfer;
  std::function<FileContext()> fileContext;       // the open program's file handling
  ProgramDocument* document = nullptr;            // where an upload replaces the program
  const ScaleFactors* scale = nullptr;
  // The ladder window keeps its selected cell across a download and selects
  // contact cell 0 after an upload; null when there is none.
  Form1* ladder = nullptr;
};

class transfer_form : public QDialog, private TransferHost {
  Q_OBJECT
 public:
  explicit transfer_form(TransferDialogContext& ctx, QWidget* parent = nullptr);
  ~transfer_form() override;

  void EnableControls(bool enable) override;
  bool busy() const { return busy_; }

 Q_SIGNALS:
  // "Comm Port S&ettings" was pressed.
  void portSettingsWanted();
  // An upload replaced the program (the toolbox page and marks follow).
  void programUploaded();
  // The dialog is going away (the Parameters window refreshes its grid).
  void unloaded();

 public:

  void pc_to_leg_Click();
  void leg_to_pc_Click();
  void cmd_stop_Click();

  QPushButton* pc_to_leg = nullptr;
  QPushButton* leg_to_pc = nullptr;
  QPushButton* cmd_stop = nullptr;
  QGroupBox* Frame1 = nullptr;
  QLabel* Label1 = nullptr;
  QProgressBar* prgBar = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command2 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void SetStatusText(const QString& text) override;
  void SetProgressVisible(bool visible) override;
  TransferProgress& Progress() override { return progress_; }
  void SetBusyCursor(bool busy) override;
  bool SaveOpenProgram() override;
  void ReplaceProgram(int model, const DeviceImageBytes& image, const std::array<int, 3>& modules) override;
  void SaveSelection() override;
  void SelectFirstContact() override;
  void Run(TransferOutcome (*transfer)(TransferContext&, TransferHost&));
  // The status line and the bar inside the status frame, below its title and
  // top line as the style draws them.
  void KeepStatusInsideFrame();
  void Unload();

  TransferDialogContext& ctx_;
  TransferProgress progress_;
  QRect designLabel_;  // the status line and the bar as the layout table places them
  QRect designBar_;
  bool busy_ = false;
  bool running_ = false;
  int cursorDepth_ = 0;
  bool unloaded_ = false;
};

}  // namespace mirvane
