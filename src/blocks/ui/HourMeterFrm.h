#pragma once
// The hour meter dialog: Locked, the unit (36 s, 6 min or 1 h a count), the
// five-digit preset shown as hours, the inputs wired in the ladder and the
// comment; during a run also the maintenance and operate times and the
// states of Enable, Reset, Reset All and the output.

#include "blocks/ui/BlockParameterDialog.h"

#include <array>

class QLabel;

namespace mirvane {

class HourMeterFrm : public BlockParameterDialog {
  Q_OBJECT

 public:
  HourMeterFrm(const BlockDialogContext& ctx, int meter, QWidget* parent = nullptr);

  // The run's refresh of the run panel; `flags` is the hour meter's flags byte.
  void UpdateFieldsInRunTime(uint8_t flags);
  void RefreshFromRun() override;
  // The unit option `unit` (0..2) clicked.
  void UnitClicked(int unit);
  int selectedUnit() const;

  QLineEdit* Text1 = nullptr;            // Text1(0): the preset
  std::array<QRadioButton*, 3> Option2{};  // the units
  std::array<QCheckBox*, 3> InputCheck{};  // Check1(0) Enable, Check1(1) Reset, Check1(3) Reset all
  QLineEdit* MaintenanceTime = nullptr;  // Text1(2)
  QLineEdit* OperateTime = nullptr;      // Text1(1)
  std::array<QRadioButton*, 3> MaintenanceUnit{};  // Option2(4), (6), (8)
  std::array<QRadioButton*, 3> OperateUnit{};      // Option2(3), (5), (7)
  std::array<QLabel*, 4> Label6{};       // Enable, Reset, Reset All, Output lines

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
  void PresetChanged();
  void UpdateHourMeterOkState();
  bool PresetReadable();
  void MarkRunUnit(int unit);
  void SetLine(QLabel* label, int id);

  QGroupBox* commentFrame_ = nullptr;
  int unit_ = 0;  // the unit the preset box's text is in
};

}  // namespace mirvane
