/*
 * Stateless index arithmetic, thresholds and text building for the panel.
 */
#include "runmode/IoPanelRules.h"

#include "model/TextHelpers.h"

namespace mirvane {

int PairedBar(int input) {
  if (input < 0 || input >= kPanelInputs) return -1;
  const int k = input % 8;
  if (k != 6 && k != 7) return -1;
  // Input 14 (J7) gives 2 * 1 + 6 - 6 = bar 2, and PairedInput(2) leads back to 14.
  return 2 * (input / 8) + k - 6;
}

int PairedInput(int bar) { return 8 * (bar / 2) + 6 + bar % 2; }

std::optional<int> BarAfterInputClick(bool checked, int barValue) {
  if (checked && barValue < 818) return kBarMaximum;
  if (!checked && barValue > 409) return 0;
  return std::nullopt;
}

std::optional<bool> InputAfterBarChange(int barValue) {
  // From 409 to 818 the check box keeps its state, so small bar movements there do not toggle it.
  if (barValue <= 408) return false;
  if (barValue >= 819) return true;
  return std::nullopt;
}

QString BarValueText(int bar, int value) {
  // Padding comes first so that two digits precede the point: 512 becomes 0512, then 05.12.
  const QString digits = InsertText(QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0')), QStringLiteral("."), 2);
  return QStringLiteral("V%1 = %2").arg(bar + 1).arg(digits).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString InputCaption(int input) {
  return QStringLiteral("%1%2").arg(QLatin1Char("IJKL"[(input / 8) & 3])).arg(input % 8 + 1);
}

QString LampCaption(int lamp) {
  return QStringLiteral("%1%2").arg(QLatin1Char("QUVW"[(lamp / 4) & 3])).arg(lamp % 4 + 1);
}

}  // namespace mirvane
