// The device screen's drawing, paging and Z keys.

#include "softtext/DeviceScreen.h"

#include "model/Cp1252.h"
#include "model/Language.h"
#include "model/SoftTextLayout.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"
#include "runmode/SignalImage.h"

namespace mirvane {

// Starts with a blank screen and wires the two timers. Neither timer draws a message: one sets a
// flag for the next Update, the other ends the Z-key mode.
DeviceScreen::DeviceScreen() {
  back.fill(kScreenCellNormal);
  for (QString& c : cells) c = QStringLiteral(" ");
  TimerSoftTextBox.setSingleShot(false);
  TimerSoftTextBox.setInterval(Timing().ReturnToTopMessageMs);
  QObject::connect(&TimerSoftTextBox, &QTimer::timeout, [this] {
    ReturnToTopMessage = true;
    // The timer is a repeating one; stopping it here gives one timeout per start.
    TimerSoftTextBox.stop();
  });
  ZKeyTimer_.setInterval(Timing().ZKeyModeMs);
  QObject::connect(&ZKeyTimer_, &QTimer::timeout, [this] { SetZKeyMode(false); });
}

void DeviceScreen::ClearDisplayCells() {
  for (QString& c : cells) c = QStringLiteral(" ");
  back.fill(kScreenCellNormal);
  lblMessageNum.clear();
  Changed();
}

// Sets the rank of the message to show. An unchanged rank returns at once, without blanking the
// screen or restarting the timer, so once the top message is back ReturnToTopMessage can stay set
// until the next paging in run mode.
void DeviceScreen::SetScrollValue(int value) {
  if (value == scrollValue_) return;
  scrollValue_ = value;
  // The change handler: the screen is drawn afresh and stays on this rank
  // until ten seconds after the last paging.
  ClearDisplayCells();
  TimerSoftTextBox.stop();
  if (runMode) {
    TimerSoftTextBox.setInterval(Timing().ReturnToTopMessageMs);
    TimerSoftTextBox.start();
    ReturnToTopMessage = false;
  }
}

// Drawn when no message is active: inputs on the first row, the weekday on the second, outputs and
// time on the third.
void DeviceScreen::ShowDefaultScreen(const RunState& run, const ScreenMoment& now) {
  // One character per cell, cut at the row's end so that long text cannot run into the next row.
  const auto put = [&](int row, int col, const QString& text) {
    for (int i = 0; i < text.size() && col + i < kSoftTextColumns; ++i)
      cells[row * kSoftTextColumns + col + i] = QString(text[i]);
  };
  put(0, 0, QStringLiteral("I"));
  for (int n = 0; n < 8; ++n) {
    put(0, 1 + n, QString::number(n + 1));
    // An input lights at exactly 1, while an output below lights at any value but 0.
    back[1 + n] = run.Image[kSigI + n] == 1 ? kScreenCellLit : kScreenCellNormal;
  }
  put(0, 9, QStringLiteral("   "));
  put(1, 0, QStringLiteral("          "));
  // An invalid date counts as day 1, Monday.
  const int weekday = now.date.isValid() ? now.date.dayOfWeek() : 1;
  // The locale's day name cut to two capitals: Monday becomes "MO" in English.
  put(1, 10, locale.dayName(weekday, QLocale::LongFormat).left(2).toUpper().leftJustified(2, u' '));
  put(2, 0, QStringLiteral("Q"));
  for (int n = 0; n < 4; ++n) {
    put(2, 1 + n, QString::number(n + 1));
    back[2 * kSoftTextColumns + 1 + n] = run.Image[kSigQ + n] != 0 ? kScreenCellLit : kScreenCellNormal;
  }
  put(2, 5, QStringLiteral("  "));
  put(2, 7, TimeFieldText(now.hour, now.minute));
}

// Walks the row's bytes, copying plain characters and replacing marked places with live values.
// False means a fault, and Update then draws no further rows.
bool DeviceScreen::DrawRow(const ProgramData& p, const RunState& run, const ScreenMoment& now, int message, int row,
                           Prompts* prompts, QString* fault) {
  const auto& bytes = p.SoftTextTable[message];
  const int first = row * kSoftTextColumns;
  int k = 0;
  while (k < kSoftTextColumns) {
    const uint8_t b = bytes[first + k];
    if (b != kSoftTextMarker) {
      // A zero byte gives an empty cell, not a space.
      cells[first + k] = b == 0 ? QString() : QString(QChar(Cp1252ToUnicode(b)));
      ++k;
      continue;
    }
    const LiveField f = LiveFieldAt(p, run, now, message, first + k);
    // The text goes to the message box or to `fault`, depending on which overload was called.
    if (f.errorId) {
      const QString text = ResText(f.errorId, languageOffset);
      if (prompts) {
        prompts->Message(text, PromptIcon::None, PromptButtons::Ok);
      } else if (fault) {
        *fault = text;
      }
      return false;
    }
    if (f.failed) return false;
    // Leaves the rest of the row as it was, yet counts as success, so the next row is still drawn.
    if (f.stopRow) return true;
    // Text shorter than the field is filled up with empty cells; a field reaching past the row's
    // end is cut.
    for (int i = 0; i < f.cells && k + i < kSoftTextColumns; ++i)
      cells[first + k + i] = i < f.text.size() ? QString(f.text[i]) : QString();
    // A field without cells still moves on by one byte, or the loop would stay on the same marker.
    k += f.cells > 0 ? f.advance : 1;
  }
  return true;
}

bool DeviceScreen::UpdateSoftTextDisplay(const ProgramData& p, const CoilTables& coils, const RunState& run,
                                         const ScreenMoment& now, bool shown, Prompts& prompts) {
  return Update(p, coils, run, now, shown, &prompts, nullptr);
}

bool DeviceScreen::UpdateSoftTextDisplay(const ProgramData& p, const CoilTables& coils, const RunState& run,
                                         const ScreenMoment& now, bool shown, QString* fault) {
  return Update(p, coils, run, now, shown, nullptr, fault);
}

// The report comes while the rows are being drawn, before the window hears of the change.
bool DeviceScreen::Update(const ProgramData& p, const CoilTables& coils, const RunState& run, const ScreenMoment& now,
                          bool shown, Prompts* prompts, QString* fault) {
  // A hidden screen is left untouched and reports success.
  if (!shown) return true;
  const int count = FindActiveMessage(coils, run, 0);
  if (count < 1) {
    ShowDefaultScreen(run, now);
    lblMessageNum = QStringLiteral("No message");
    Changed();
    return true;
  }
  // ZKeyDown pages within these limits, so they follow the number of active messages.
  scrollMax_ = count;
  scrollMin_ = 1;
  ShownMessageRank = scrollValue_;
  int message = 0;
  // On rank 3 of 3, when one message ends, the count is 2 and the screen goes back to rank 1.
  if (ShownMessageRank > count || ShownMessageRank == 0 || ReturnToTopMessage) {
    message = FindActiveMessage(coils, run, 1);
    // Must come before the label and rows are written, because a changed rank blanks both.
    SetScrollValue(scrollMin_);
    ShownMessageRank = scrollValue_;
  } else {
    message = FindActiveMessage(coils, run, 2, ShownMessageRank);
  }
  lblMessageNum = QStringLiteral("Priority Message ") + QString::number(ShownMessageRank) + QStringLiteral(" of ") +
                  QString::number(scrollMax_);
  // Removes the lit cells that the default screen may have left.
  back.fill(kScreenCellNormal);
  bool ok = true;
  for (int row = 0; row < kSoftTextRows && ok; ++row) ok = DrawRow(p, run, now, message, row, prompts, fault);
  Changed();
  return ok;
}

// Switching on restarts the countdown; when it runs out, the timer calls this with false.
void DeviceScreen::SetZKeyMode(bool on) {
  gblnAllowZKeys = on;
  if (on) {
    ZKeyTimer_.setInterval(Timing().ZKeyModeMs);
    ZKeyTimer_.start();
  } else {
    ZKeyTimer_.stop();
  }
  Changed();
}

// Writes the key's signal and its inverse together, so the two always differ. `i` is the key code
// itself, used as an index.
void DeviceScreen::SetZKeyState(int i, bool on, SignalImage& image) {
  image[kSigZ + i] = on ? 1 : 0;
  image[kSigZNc + i] = on ? 0 : 1;
  pressed_[i] = on;
  // Each press keeps the Z-key mode alive for another ten seconds.
  if (on) ZKeyTimer_.start();
  Changed();
}

// In Z-key mode the four keys drive signals. Otherwise Z2 and Z4 page up and down within the
// limits, and Z1 and Z3 do nothing.
void DeviceScreen::ZKeyDown(int key, SignalImage& image) {
  switch (key) {
    case KeyZ1:
    case KeyZ3:
      if (gblnAllowZKeys) SetZKeyState(key, true, image);
      break;
    case KeyZ2:
      if (gblnAllowZKeys) SetZKeyState(key, true, image);
      else if (scrollValue_ > scrollMin_) SetScrollValue(scrollValue_ - 1);
      break;
    case KeyZ4:
      if (gblnAllowZKeys) SetZKeyState(key, true, image);
      else if (scrollValue_ < scrollMax_) SetScrollValue(scrollValue_ + 1);
      break;
    case KeyAlt: SetZKeyMode(!gblnAllowZKeys); break;
    default: break;
  }
}

// Does not ask for the mode, so a key still held when the mode times out is cleared in the image
// on release.
void DeviceScreen::ZKeyUp(int key, SignalImage& image) {
  if (key >= KeyZ1 && key <= KeyZ4) SetZKeyState(key, false, image);
}

}  // namespace mirvane
