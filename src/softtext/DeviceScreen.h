#pragma once
// The device screen during a run: the 3 x 12 display filled once per scan
// with the active message of the chosen rank (or the default screen), paging
// through the active messages with Z2/Z4, and the Z-key mode in which the
// arrow keys press Z1..Z4 of the signal image. The window paints this state
// and forwards its keys; the run loop calls Update at the end of every scan.
// The device simulator's library runs its display on one of these too, so the
// simulated device pages and takes its keys by the same rules.

#include "model/CoilTables.h"
#include "model/ProgramData.h"
#include "runmode/RunState.h"
#include "softtext/LiveFields.h"

#include <QLocale>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>

namespace mirvane {

class Prompts;

constexpr uint32_t kScreenCellNormal = 0xC0FFC0;
constexpr uint32_t kScreenCellLit = 0xFF;

// Key pad indexes.
enum ZKey : int { KeyZ1 = 0, KeyZ2 = 1, KeyZ3 = 2, KeyZ4 = 3, KeyDel = 4, KeyAlt = 5, KeyEsc = 6, KeyOk = 7 };

class DeviceScreen {
 public:
  DeviceScreen();

  // The scan's last step. False ends the run (an analog channel of a module
  // that is not selected, reported through `prompts`, or a value that could
  // not be worked out). `shown`: the View menu's "Device Screen" is ticked.
  bool UpdateSoftTextDisplay(const ProgramData& p, const CoilTables& coils, const RunState& run,
                             const ScreenMoment& now, bool shown, Prompts& prompts);
  // The same without a box: the report's text goes into `fault`.
  bool UpdateSoftTextDisplay(const ProgramData& p, const CoilTables& coils, const RunState& run,
                             const ScreenMoment& now, bool shown, QString* fault);
  void ShowDefaultScreen(const RunState& run, const ScreenMoment& now);
  void ClearDisplayCells();

  // The key pad. `image` is the run's signal image (Z entries 64..71).
  void ZKeyDown(int key, SignalImage& image);
  void ZKeyUp(int key, SignalImage& image);
  void SetZKeyMode(bool on);
  bool ZKeyMode() const { return gblnAllowZKeys; }
  bool ZKeyPressed(int i) const { return i >= 0 && i < 4 && pressed_[i]; }

  // The hidden scroll bar of the message rank.
  int ScrollMin() const { return scrollMin_; }
  int ScrollMax() const { return scrollMax_; }
  int ScrollValue() const { return scrollValue_; }
  // Moves the rank; a change runs the change handler (cells cleared, the
  // return-to-top timer restarted while `runMode`).
  void SetScrollValue(int value);

  // The ten-second timers (their intervals from the timing profile).
  QTimer& ReturnTimer() { return TimerSoftTextBox; }
  QTimer& ZKeyTimer() { return ZKeyTimer_; }

  // What the window shows.
  std::array<QString, kSoftTextBytes> cells;
  std::array<uint32_t, kSoftTextBytes> back{};
  QString lblMessageNum;
  int ShownMessageRank = 0;
  bool ReturnToTopMessage = false;
  bool runMode = true;
  int languageOffset = 0;
  // The weekday names of the default screen.
  QLocale locale;

  // Called after anything the window shows has changed.
  std::function<void()> changed;

 private:
  void Changed() const {
    if (changed) changed();
  }
  void SetZKeyState(int i, bool on, SignalImage& image);
  // A report goes to `prompts` when there are any, else into `fault`.
  bool Update(const ProgramData& p, const CoilTables& coils, const RunState& run, const ScreenMoment& now, bool shown,
              Prompts* prompts, QString* fault);
  bool DrawRow(const ProgramData& p, const RunState& run, const ScreenMoment& now, int message, int row,
               Prompts* prompts, QString* fault);

  bool gblnAllowZKeys = false;
  std::array<bool, 4> pressed_{};
  int scrollMin_ = 0, scrollMax_ = 0, scrollValue_ = 0;
  QTimer TimerSoftTextBox;
  QTimer ZKeyTimer_;
};

}  // namespace mirvane
