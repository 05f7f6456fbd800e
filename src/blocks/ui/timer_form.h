#pragma once
// The timer dialog: Locked, the mode (one of 14, with its description and
// timing diagram), one or two presets each in its own time base, the input
// status and the comment. During a run it also shows the timer's ON or OFF
// time and the trigger, reset and output states, and lets an unlocked timer's
// presets change.

#include "blocks/ui/BlockParameterDialog.h"

#include <array>

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace mirvane {

class TimingDiagramView;

class timer_form : public BlockParameterDialog {
  Q_OBJECT

 public:
  timer_form(const BlockDialogContext& ctx, int timer, QWidget* parent = nullptr);

  // The refresh entry of the run loop, with the shown timer's time-base byte.
  void UpdateFieldsInRunTime(int timeBaseByte);
  void RefreshFromRun() override;

  // The mode grid's row 1..14 as a user click chooses it (mode = row - 1).
  void ChooseModeRow(int row);
  int modeRow() const;
  void show_function_dia();
  void NormalizeTimerPresets();
  void UpdateTimerOkState();
  void ShowTimerInputStatus();

  // Controls, by their layout names.
  QTableWidget* gd1 = nullptr;
  QPlainTextEdit* txtDescription = nullptr;
  TimingDiagramView* imgTimingDiag = nullptr;
  std::array<QGroupBox*, 4> Frame2{};       // 0 preset 1, 1 on time, 2 preset 2, 3 off time
  std::array<QLineEdit*, 8> Text1{};        // 0/1 preset 1, 2/3 on time, 4/5 preset 2 (5 first), 6/7 off time (7 first)
  std::array<QLabel*, 4> Label5{};          // the ":" of each pair
  std::array<QRadioButton*, 12> Option2{};  // 0..2 preset 1, 3..5 on time, 6..8 preset 2, 9..11 off time
  std::array<QCheckBox*, 2> Check1{};       // trigger, reset coils present
  std::array<QLabel*, 3> Label6{};          // trigger, reset, output states

 protected:
  void LoadBlock() override;
  void NormalizeValues() override { NormalizeTimerPresets(); }
  void WriteBlock() override;
  uint8_t& FlagsByte() override;
  void AfterOk() override;
  void AfterUpdate() override;
  void ApplyRunState() override;

 private:
  void BaseClicked(int option);
  void LayoutPreset(int set, int base);           // set 0: preset 1, 1: preset 2
  void LayoutDisplay(int display, int base);      // display 0: on time, 1: off time
  void ShowDisplayValue(int display, int base, double seconds);
  void PresetBoxChanged(int box);
  void ShowPresetFrames(int row);
  int PresetBase(int set) const;
  QLineEdit* FirstBox(int set) const { return set == 0 ? Text1[0] : Text1[5]; }
  QLineEdit* SecondBox(int set) const { return set == 0 ? Text1[1] : Text1[4]; }
  void SetText(QLineEdit* box, const QString& text);
  void SetStatus(QLabel* label, int id);

  bool twoPresetFlip_ = false;  // the last store moved the timer into or out of the two-preset modes
  bool adjusting_ = false;  // a box's own change handler is rewriting it
};

}  // namespace mirvane
