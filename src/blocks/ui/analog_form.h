#pragma once
// The analog function dialog: F1 (an analog input), the operator, F2 (an
// input or a reference count with its decimal point), Locked and the comment;
// during a run the live values of both sides and the output.

#include "blocks/ui/BlockParameterDialog.h"

#include <array>

class QLabel;

namespace mirvane {

class UpDownButtons;

class analog_form : public BlockParameterDialog {
  Q_OBJECT

 public:
  analog_form(const BlockDialogContext& ctx, int analog, QWidget* parent = nullptr);

  void UpdateFieldsInRunTime();
  void RefreshFromRun() override { UpdateFieldsInRunTime(); }

  // The scaling of F1 and F2 agree (-1 in the design's terms); a failure is shown and counts as not.
  bool CheckSameScalingValues();
  bool CheckVRefScalingValues();
  // The module of F1 (which 0) or F2 is part of the program; otherwise its message and false.
  bool CheckExtModuleSelected(int which);
  void ShowHysterisisVal();
  void ShowAnalogCurrentValues();
  void ShowAnalogOutputStatus();
  void ShowReferenceDisplayValue();

  QComboBox* ComboF1 = nullptr;         // Combo1: V1..V8
  QComboBox* ComboOp = nullptr;         // Combo3: the six operators
  QComboBox* ComboF2 = nullptr;         // Combo2: "VREF", V1..V8
  QLabel* lblHysteresis = nullptr;
  QGroupBox* ReferenceFrame = nullptr;  // Frame3, shown while F2 is "VREF"
  QLineEdit* Text1 = nullptr;           // reference count
  UpDownButtons* UpDown1 = nullptr;
  QComboBox* cboDecimalPos = nullptr;
  QLabel* lblDisplayValue = nullptr;
  QLabel* Label4 = nullptr;             // output state
  std::array<QLabel*, 2> Label3{};      // live values of F1 and F2

 protected:
  void LoadBlock() override;
  void NormalizeValues() override;
  void WriteBlock() override;
  uint8_t& FlagsByte() override;
  bool CheckOk() override;
  bool CheckUpdate() override;
  void AfterUpdate() override;
  void ApplyRunState() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OkChecks(bool editMode);
  bool SameChannel() const;
  bool ReferenceChosen() const;
  int f1Channel() const;
  int f2Channel() const;  // -1 for the reference
  // The run's "same channel" rule of the three lists; false when Update was disabled.
  bool RunListRule();
  void F1Chosen();
  void F2Chosen();
  void OperatorChosen();
  void ReferenceChanged();
  void DisplayRefresh();
  void ShowFailureOnce(const QString& description);

  QString lastFailure_;  // a failing refresh reports once, not once per scan
};

}  // namespace mirvane
