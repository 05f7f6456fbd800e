#include "platform/ui/TitleWidth.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace mirvane {

int TitleBarWidth(const QString& title, const QWidget* window) {
  QFont font = window->font();
  font.setBold(true);
  if (font.pointSizeF() > 0) font.setPointSizeF(std::max(font.pointSizeF(), 11.0));
  const QFontMetrics metrics(font);
  // Icon, minimise, maximise and close: square cells about as high as the bar.
  const int cell = metrics.height() + 10;
  const int margins = 24;
  return metrics.horizontalAdvance(title) + 4 * cell + margins;
}

}  // namespace mirvane
