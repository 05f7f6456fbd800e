#pragma once
// The counter dialog: Locked, Retentive, the set point with its decimal
// point position, the scaling from pulses to display units and the comment;
// during a run also the counter's inputs, output and current value.

#include "blocks/ui/BlockParameterDialog.h"

#include <array>

class QLabel;

namespace mirvane {

class counter_form : public BlockParameterDialog {
  Q_OBJECT

 public:
  counter_form(const BlockDialogContext& ctx, int counter, QWidget* parent = nullptr);

  void UpdateFieldsInRunTime();
  void RefreshFromRun() override { UpdateFieldsInRunTime(); }
  void ApplyCounterDecimalPos();
  int decimalPosition() const;

  QLineEdit* Text1 = nullptr;          // set point, integer part
  QLineEdit* txtSPFlotVal = nullptr;   // set point, fraction
  QCheckBox* chkRetentive = nullptr;
  QLineEdit* txtDesireUnit = nullptr;
  QLineEdit* txtNumOfPulse = nullptr;
  QComboBox* cboDecimalPos = nullptr;
  std::array<QCheckBox*, 3> Check1{};  // count, reset, direction coils present
  std::array<QLabel*, 4> Label2{};     // count, reset, direction, output lines
  QLabel* Label3 = nullptr;            // current value

 protected:
  void LoadBlock() override;
  void NormalizeValues() override;
  void WriteBlock() override;
  uint8_t& FlagsByte() override;
  bool CheckOk() override;
  bool CheckUpdate() override;
  bool CheckBlockSwitch() override;
  void AfterUpdate() override;
  void ApplyRunState() override;

 private:
  bool PulseLimitOk();
  void SetFractionUsable(int p);
  void ScalingChanged(QLineEdit* box);
  void SetLine(QLabel* label, int id);
};

}  // namespace mirvane
