/*
 * Paints a week as seven day rows with on-time bars and, when enabled, two arrows for the current
 * time. The setters only store their data and call update(), and paintEvent redraws the whole
 * picture from that state. Positions are computed in the design's twips and scaled to the widget
 * just before drawing. The painting order matters: grid, rows, bars and then arrows, each covering
 * what lies beneath.
 */
#include "blocks/ui/TimeSwitchGraph.h"

#include "platform/ui/Colors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace mirvane {

namespace {

// Colours are written as 0xBBGGRR, so 0xFF0000 is blue; BgrColor converts them for Qt.
constexpr uint32_t kRowColour = 0xFFFFC0;  // light cyan
constexpr uint32_t kBarColour = 0xFF0000;  // blue
constexpr uint32_t kMarkColour = 0x0000FF; // red
// 5772 / 1440 is about 4.008 twips a minute, which puts noon (minute 720) at 1200 + 2886 = 4086.
constexpr double kTwipsPerMinute = TimeSwitchGraph::kRowWidth / 1440.0;

}  // namespace

TimeSwitchGraph::TimeSwitchGraph(QWidget* parent) : QWidget(parent) {
  for (int d = 0; d < 7; ++d) days_ << QString();
}

void TimeSwitchGraph::SetBars(std::vector<GraphBar> bars) {
  bars_ = std::move(bars);
  update();
}

void TimeSwitchGraph::SetDayNames(const QStringList& names) {
  days_ = names;
  while (days_.size() < 7) days_ << QString();
  update();
}

// Showing the arrows uses the last time given to SetMarkerTime, which is stored even while they
// are hidden.
void TimeSwitchGraph::SetMarkersVisible(bool visible) {
  if (markers_ == visible) return;
  markers_ = visible;
  update();
}

// Out-of-range input is clamped to the nearest valid value. Weekday 3 at 14:30 becomes row 2,
// minute 870, and markerX() then returns 4687.25.
void TimeSwitchGraph::SetMarkerTime(int weekday, int hour, int minute) {
  const int row = std::clamp(weekday, 1, 7) - 1;
  const int m = std::clamp(hour, 0, 23) * 60 + std::clamp(minute, 0, 59);
  if (row == markerRow_ && m == markerMinute_) return;
  markerRow_ = row;
  markerMinute_ = m;
  if (markers_) update();
}

double TimeSwitchGraph::markerX() const { return markerMinute_ * kTwipsPerMinute + kRowLeft; }

void TimeSwitchGraph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(QColor(0x80, 0x80, 0x80));
  // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
  // shrunk to stay inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));

  // The axes scale independently, so the picture stretches with the widget instead of keeping its
  // proportions.
  const double sx = width() / kDesignWidth;
  const double sy = height() / kDesignHeight;
  auto X = [sx](double twips) { return twips * sx; };
  auto Y = [sy](double twips) { return twips * sy; };
  auto R = [&](double l, double t, double w, double h) { return QRectF(X(l), Y(t), X(w), Y(h)); };

  QFont small(QStringLiteral("Liberation Sans"));
  // Font sizes follow the height, rounded to whole pixels, with a floor that keeps them legible in
  // a small widget.
  small.setPixelSize(std::max(7, static_cast<int>(Y(135) + 0.5)));
  QFont normal(font());
  normal.setPixelSize(std::max(8, static_cast<int>(Y(165) + 0.5)));

  // Hour scale and grid.
  p.setFont(small);
  p.setPen(Qt::black);
  p.drawText(R(kRowLeft, 40, kRowWidth, 200), Qt::AlignCenter, hoursCaption_);
  for (int h = 0; h < 24; ++h)
    p.drawText(R(kRowLeft + 240 * h, 270, 240, 180), Qt::AlignCenter, QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
  // The bottom is 720 + 1440 + 132 + 90 = 2382, which is 90 below Sunday's row.
  const double gridTop = 480, gridBottom = kRowTop + 6 * kRowPitch + kRowHeight + 90;
  p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
  std::vector<double> lines = {1140};
  for (int h = 1; h <= 23; ++h) lines.push_back(kRowLeft + 240 * h);
  lines.push_back(7080);
  for (double x : lines) p.drawLine(QPointF(X(x), Y(gridTop)), QPointF(X(x), Y(gridBottom)));

  // Day rows with their names; long names take a smaller font rather than being cut.
  const double nameWidth = X(kRowLeft - 150);
  // Takes off one pixel per pass, at most six, and stops once the widest name fits or the size is
  // down to 7.
  for (int tries = 0; tries < 6; ++tries) {
    const QFontMetricsF fm(normal);
    double widest = 0;
    for (const QString& d : days_) widest = std::max(widest, fm.horizontalAdvance(d));
    if (widest <= nameWidth || normal.pixelSize() <= 7) break;
    normal.setPixelSize(normal.pixelSize() - 1);
  }
  p.setFont(normal);
  for (int r = 0; r < 7; ++r) {
    const double top = kRowTop + kRowPitch * r;
    p.setPen(Qt::black);
    // The text box is 240 high and starts 54 above the row, so its centre falls at top + 66, the
    // middle of the 132-high row.
    p.drawText(R(0, top - 54, kRowLeft - 150, 240), Qt::AlignRight | Qt::AlignVCenter, days_.value(r));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(BgrColor(kRowColour));
    p.drawRect(R(kRowLeft, top, kRowWidth, kRowHeight));
  }

  // Bars, at the top of their row.
  p.setPen(Qt::NoPen);
  p.setBrush(BgrColor(kBarColour));
  for (const GraphBar& b : bars_) {
    // Bars with an unknown row or no length are skipped.
    if (b.row < 0 || b.row > 6 || b.end <= b.start) continue;
    const double left = kRowLeft + b.start * kTwipsPerMinute;
    // The end is capped at midnight. A bar from 480 to 1020 starts at 3124 and is 2164.5 wide.
    const double w = (std::min(b.end, 1440) - b.start) * kTwipsPerMinute;
    p.drawRect(R(left, kRowTop + kRowPitch * b.row, w, kRowHeight));
  }

  if (!markers_) return;
  // A downward arrow above the rows at the time of day, and one at the rows'
  // right end pointing at today's row.
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(BgrColor(kMarkColour), std::max(1.5, X(24)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const double x = markerX();
  // The tip stops 30 twips above Monday's row, so the time arrow does not cover a bar.
  const double tip = kRowTop - 30;
  p.drawLine(QPointF(X(x), Y(tip - 240)), QPointF(X(x), Y(tip)));
  p.drawLine(QPointF(X(x), Y(tip)), QPointF(X(x - 120), Y(tip - 120)));
  p.drawLine(QPointF(X(x), Y(tip)), QPointF(X(x + 120), Y(tip - 120)));
  // Middle of today's row: row 2 gives 720 + 480 + 66 = 1266. The arrow points left from 7230 to
  // 6990, just right of the rows' end at 6972.
  const double y = kRowTop + kRowPitch * markerRow_ + kRowHeight / 2;
  p.drawLine(QPointF(X(6990), Y(y)), QPointF(X(7230), Y(y)));
  p.drawLine(QPointF(X(6990), Y(y)), QPointF(X(7110), Y(y - 120)));
  p.drawLine(QPointF(X(6990), Y(y)), QPointF(X(7110), Y(y + 120)));
}

}  // namespace mirvane
