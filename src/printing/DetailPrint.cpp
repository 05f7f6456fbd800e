/*
 * Pure calculations for the detailed print, from page counts and captions to button states and
 * picture scaling, which keep no state and never touch a printer.
 */
#include "printing/DetailPrint.h"

#include "model/Language.h"

#include <algorithm>

namespace mirvane {

// Rounds up to whole pages: 0 lines give 0 pages, 10 give 1 and 23 give 3.
int DetailPageCount(int lastUsedLine) {
  const int lines = std::clamp(lastUsedLine, 0, kDetailLinesPerPage * kDetailMaxPages);
  return lines / kDetailLinesPerPage + (lines % kDetailLinesPerPage != 0 ? 1 : 0);
}

QString DetailPageBoxCaption(int box, int languageOffset) {
  const QString gap = box == 4 ? QStringLiteral(" ") : QStringLiteral("  ");
  // CaptionText gets the template with its placeholders still in it. Each arg() fills the lowest
  // number left, so the calls must stay in this order.
  return CaptionText(QStringLiteral("Page -%1%2(Lines %3 to %4)"), languageOffset)
      .arg(box + 1)
      .arg(gap)
      .arg(kDetailLinesPerPage * box + 1)
      .arg(kDetailLinesPerPage * box + kDetailLinesPerPage);
}

QString DetailHeaderText(const QString& modelText, const QDate& today) {
  const QString date = QStringLiteral("%1-%2-%3")
                           .arg(today.month(), 2, 10, QLatin1Char('0'))
                           .arg(today.day(), 2, 10, QLatin1Char('0'))
                           .arg(today.year(), 4, 10, QLatin1Char('0'));
  return QStringLiteral("Model: ") + modelText + QStringLiteral("          Date: ") + date + QStringLiteral("    ");
}

QString DetailPageText(int box, int pageCount) { return QStringLiteral("%1 of %2").arg(box + 1).arg(pageCount); }

// Counts ticks only among the first e boxes, so the enabled boxes must form an unbroken run from
// the start. With three enabled and boxes 0 and 4 ticked, t is 1 and both results are true.
SelectButtonsState SelectButtonsFor(const PageBoxes& enabled, const PageBoxes& ticked) {
  const int e = static_cast<int>(std::count(enabled.begin(), enabled.end(), true));
  const int t = static_cast<int>(std::count(ticked.begin(), ticked.begin() + e, true));
  return {t < e, t > 0};
}

PrintOrientation PictureOrientation(double pictureWidth, double pictureHeight) {
  return pictureHeight >= pictureWidth ? PrintOrientation::Portrait : PrintOrientation::Landscape;
}

PictureFit FitPictureToPage(double pictureWidth, double pictureHeight, double pageWidth, double pageHeight) {
  PictureFit fit;
  fit.orientation = PictureOrientation(pictureWidth, pictureHeight);
  fit.y = kPictureTopOffset;
  // Returns before the divisions below, leaving the size at its defaults.
  if (pictureWidth <= 0 || pictureHeight <= 0 || pageWidth <= 0) return fit;
  // The offset is taken off the height first, so a tall picture is not cut at the bottom.
  const double height = std::max(0.0, pageHeight - kPictureTopOffset);
  if (height <= 0) return fit;
  const double r = pictureWidth / pictureHeight;
  const double R = pageWidth / height;
  // The relatively wider shape is limited by the page width: 200 x 100 on 150 x 300 usable becomes
  // 150 x 75. Otherwise height limits: 100 x 200 on 300 x 300 becomes 150 x 300.
  if (r >= R) {
    fit.width = pageWidth;
    fit.height = pageWidth / r;
  } else {
    fit.height = height;
    fit.width = height * r;
  }
  return fit;
}

}  // namespace mirvane
