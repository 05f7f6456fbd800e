#include "platform/ui/TitleWidth.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace mirvane {

int TitleBarWidth(const QString& title, const QWidget* window) {
  // The title bar's font is not ours to know: take the larger of the window's
  // and the one Qt uses for title bars, bold and a little larger.
  int width = 0;
  for (QFont font : {window->font(), QApplication::font("QMdiSubWindowTitleBar")}) {
    font.setBold(true);
    if (font.pointSizeF() > 0) font.setPointSizeF(std::max(font.pointSizeF() * 1.2, 11.0));
    else if (font.pixelSize() > 0) font.setPixelSize(font.pixelSize() * 6 / 5);
    const QFontMetrics metrics(font);
    // Icon, minimise, maximise and close: square cells about as high as the bar.
    const int cell = metrics.height() + 10;
    const int margins = 24;
    width = std::max(width, metrics.horizontalAdvance(title) + 4 * cell + margins);
  }
  return width;
}

}  // namespace mirvane
