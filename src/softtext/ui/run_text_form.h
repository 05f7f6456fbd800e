#pragma once
// The soft text window. Outside a run it is the modal editor of one message:
// 36 character cells with the items' overlay labels, Insert/Delete embedded
// data, Clear all, OK, Cancel and the on-screen keyboard. During a run it is
// the device screen (run_text_form_device.cpp): the display filled every scan
// and the device's key pad with the Z keys.

#include "softtext/SoftTextEditor.h"
#include "softtext/ui/SoftTextContext.h"

#include <QDialog>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

namespace mirvane {

class DeviceScreen;
class Prompts;
class TwipLine;
class VirtualKeyboard;

class run_text_form : public QDialog {
 public:
  // `message` is CurrentSoftText (0..15), the message the editor works on.
  run_text_form(const SoftTextContext& ctx, Prompts& prompts, int message, QWidget* owner = nullptr);
  // The device screen of a run: the display follows `screen`, the key pad
  // presses its keys into the run's signal image.
  run_text_form(const SoftTextContext& ctx, Prompts& prompts, DeviceScreen& screen, QWidget* owner = nullptr);
  ~run_text_form() override;

  bool IsDeviceScreen() const { return screen_ != nullptr; }

  SoftTextEditor& editor() { return editor_; }
  int message() const { return message_; }

  // The item code the embedded-data dialog hands over.
  QString gstrEmbeddedChar;
  // Shows the embedded-data dialog modally and returns its code ("" for
  // nothing); the window's own dialog unless a test replaces it.
  std::function<QString()> runEmbeddedDialog;
  // Takes the undo snapshot before OK stores an edited message.
  std::function<void()> recordUndoStep;

  // The activation: the message drawn from the table, the cursor placed.
  void ShowMessage();

  // The buttons.
  void Command4_Click();  // Insert embedded data
  void Command5_Click();  // Delete embedded data
  void Command1_Click();  // Clear all
  void Command3_Click();  // OK
  void Command2_Click();  // Cancel
  void chkVirtualKeyboard_Click(bool on);

  // Controls, for tests and screenshots.
  QWidget* display() const { return Picture1; }
  QLabel* cell(int i) const { return Label1[static_cast<size_t>(i)]; }
  QLabel* overlay(int i) const { return Label2[static_cast<size_t>(i)]; }
  QPushButton* insertButton() const { return Command4; }
  QPushButton* deleteButton() const { return Command5; }
  QPushButton* clearAllButton() const { return Command1; }
  QPushButton* okButton() const { return Command3; }
  QPushButton* cancelButton() const { return Command2; }
  QPushButton* keyboardToggle() const { return chkVirtualKeyboard; }
  VirtualKeyboard* keyboard() const { return KeyboardControl1; }
  QTimer* blinkTimer() const { return Timer1; }

  // Repaints the cells, labels and buttons from the editor's state.
  void Paint();

  // --- device screen (run_text_form_device.cpp)
  // The layout of a run: with the key pad for a PC run, the display alone
  // for a device run (whose own keys press the screen's keys).
  void SetUpRun(bool deviceRun);
  void ZKeyButton_MouseDown(int key);
  void ZKeyButton_MouseUp(int key);
  void HideKeyWndButton_Click();
  // Repaints the display, the caption line and the Z-key pictures from the screen.
  void PaintScreen();
  QPushButton* zKeyButton(int i) const { return ZKeyButton[static_cast<size_t>(i)]; }
  QGroupBox* keyPad() const { return frameKeys; }
  QWidget* zKeysPictureFrame() const { return frameZKeysPics; }
  QLabel* zKeyLabel(int i) const { return lblZKeysPic[static_cast<size_t>(i)]; }
  QLabel* messageCaption() const { return lblMessageNum; }
  QPushButton* hideKeysButton() const { return HideKeyWndButton; }
  // Lets the run control unload the window (the user cannot close it).
  void AllowClose() { allowClose_ = true; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void BuildDisplay(class FormKit& kit);
  void BuildEditorControls(class FormKit& kit);
  void BuildDeviceControls(class FormKit& kit);
  void FinishLoad();
  bool HandleDeviceKey(class QKeyEvent* k);
  bool HandleEditorKey(class QKeyEvent* k);
  void SyncBlink();
  void FocusDisplay();

  SoftTextContext ctx_;
  Prompts& prompts_;
  int message_;
  SoftTextEditor editor_;
  bool shown_ = false;

  QWidget* Picture1 = nullptr;
  std::array<QLabel*, kSoftTextBytes> Label1{};
  std::array<QLabel*, kSoftTextLabels> Label2{};
  QLabel* lblMessageNum = nullptr;
  QLabel* Picture2 = nullptr;
  QGroupBox* frameCommandButtons = nullptr;
  QPushButton* Command4 = nullptr;
  QPushButton* Command5 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* chkVirtualKeyboard = nullptr;
  VirtualKeyboard* KeyboardControl1 = nullptr;
  TwipLine* Line3 = nullptr;
  TwipLine* Line4 = nullptr;
  QTimer* Timer1 = nullptr;

  // Device screen
  DeviceScreen* screen_ = nullptr;
  bool allowClose_ = false;
  QGroupBox* frameKeys = nullptr;
  std::array<QPushButton*, 8> ZKeyButton{};
  std::array<QLabel*, 8> lblKeys{};
  QWidget* frameZKeysPics = nullptr;
  std::array<QLabel*, 4> lblZKeysPic{};
  std::array<QLabel*, 4> picZKeys{};
  QPushButton* HideKeyWndButton = nullptr;
  TwipLine* Line6 = nullptr;
  std::array<uint32_t, kSoftTextBytes> paintedBack_{};
};

// Opens the editor of message `message` modally over `owner` (the X coil's
// properties outside a run).
void OpenSoftTextEditor(const SoftTextContext& ctx, int message, QWidget* owner,
                        const std::function<void()>& recordUndoStep);

}  // namespace mirvane
