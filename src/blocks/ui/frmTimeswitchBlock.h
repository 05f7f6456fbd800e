#pragma once
// The time switch dialog: the ON and OFF days (one From and one To weekday,
// or two rows of day boxes on the models with day masks), the ON and OFF
// times, Locked and the comment, with the weekly graph of the ON times below;
// during a run also the switch's output and the current time in the graph.

#include "blocks/ui/BlockParameterDialog.h"
#include "runmode/RunClock.h"

#include <array>
#include <functional>

class QLabel;

namespace mirvane {

class TimeSwitchGraph;

class frmTimeswitchBlock : public BlockParameterDialog {
  Q_OBJECT

 public:
  frmTimeswitchBlock(const BlockDialogContext& ctx, int timeSwitch, QWidget* parent = nullptr);

  // True for the models whose switches keep day masks (8..15).
  bool usesDayMasks() const;
  // The day check of OK, Update and View; false after its message.
  bool CheckIfStartAndEndDaySelected();
  // Redraws the graph from the fields as they stand (View shows unsaved settings).
  void update_graph();
  // The run's refresh: the time markers and the output line.
  void UpdateFieldsInRunTime();
  void RefreshFromRun() override { UpdateFieldsInRunTime(); }
  // The View button.
  void ViewClicked();

  // Where the markers take the time of day from: the run clock.
  std::function<RunClockReading()> readClock;

  QComboBox* FromDay = nullptr;                // Combo1(0)
  QComboBox* ToDay = nullptr;                  // Combo2(0)
  QGroupBox* frameOldTimeSwitch = nullptr;
  QGroupBox* frameNewTimeSwitch = nullptr;
  std::array<QCheckBox*, 7> chkStartDay{};     // Monday .. Sunday
  std::array<QCheckBox*, 7> chkSelectEndDay{};
  std::array<QLineEdit*, 4> TimeBox{};         // Text1(0)..Text4(0): ON hour, ON minute, OFF hour, OFF minute
  QPushButton* Command3 = nullptr;             // View
  QLabel* Label6 = nullptr;                    // output line
  TimeSwitchGraph* Picture1 = nullptr;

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
  void BuildWindow();
  void ApplyModelLayout();
  bool TimesValid();
  uint8_t DayMask(const std::array<QCheckBox*, 7>& boxes) const;
  void DaySelectorClicked();
  void TimeBoxChanged(int box);
  void UpdateClockOkState();

  QGroupBox* frame1_ = nullptr;
  QGroupBox* commentFrame_ = nullptr;
  QLabel* image1_ = nullptr;
  std::array<QWidget*, 8> timeRow_{};  // the duration heading and the time rows, moved by the layout
};

}  // namespace mirvane
