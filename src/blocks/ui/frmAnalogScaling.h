#pragma once
// The analog input scaling dialog: Max, Min and decimal point of the eight
// analog inputs, two per tab (base unit, Ext A, B, C). The tabs of modules
// the program does not have are disabled and their channels reset to the
// default scaling. OK stores every channel; a store or reset that changes the
// table takes one undo step for the whole opening.

#include "blocks/ui/BlockParameterDialog.h"
#include "model/AnalogScaling.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace mirvane {

class UpDownButtons;

class frmAnalogScaling : public QDialog {
  Q_OBJECT

 public:
  explicit frmAnalogScaling(const BlockDialogContext& ctx, QWidget* parent = nullptr);

  // The first activation's work (module resets, tabs, filling); later calls do nothing.
  void Activate();
  void tabModule_Click();
  void btnOk_Click();
  // Every box in range turns black, every other red; false when any is red.
  bool CheckScalingRange();
  void LoadAnalogScaling();
  void SaveAnalogScaling();

  // The undo snapshot, taken before the first change of the table.
  std::function<void()> recordUndoStep;

  QTabBar* tabModule = nullptr;
  std::array<QWidget*, 4> panels{};  // frmBase, frmExtA, frmExtB, frmExtC
  std::array<QLabel*, 8> Label3{};
  std::array<QLineEdit*, 8> txtMax{};
  std::array<QLineEdit*, 8> txtMin{};
  std::array<UpDownButtons*, 8> UpDown1{};
  std::array<UpDownButtons*, 8> UpDown2{};
  std::array<QLabel*, 8> lblMax{};
  std::array<QLabel*, 8> lblMin{};
  std::array<QComboBox*, 8> cboDecimalPoint{};
  QPushButton* btnOk = nullptr;
  QPushButton* Command2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The label of a box; `typing` for a change the user is making in it.
  void RefreshLabel(int channel, bool max, bool typing);
  void LeaveBox(int channel, bool max);
  static void SetBoxColour(QLineEdit* box, bool red);
  // Makes `table` the program's scaling (one undo step per opening, ProgramModified).
  void ChangeTable(const ScalingRows& table);

  BlockDialogContext ctx_;
  bool activated_ = false;
  bool undoTaken_ = false;
};

}  // namespace mirvane
