/*
 * Paints a timer mode as three rows of step signals, with arrows for the set times above the
 * output row. ShowMode and SetRowNames only store state and request a repaint; paintEvent works
 * out the layout afresh from the current size, font and captions, so a resize needs no extra
 * bookkeeping. RowBase and HighLevel give the vertical positions and NameWidth fixes where the
 * signals start. NameRect uses the same helpers, so the caption area it reports matches the
 * painted one.
 */
#include "blocks/ui/TimingDiagramView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace mirvane {

namespace {
constexpr int kTop = 6;     // room above the first row
constexpr int kMargin = 8;  // left of the captions and between them and the signals
constexpr int kNameAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}  // namespace

TimingDiagramView::TimingDiagramView(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

// Until the first valid call mode_ stays -1, and paintEvent then stops after the background and
// border.
void TimingDiagramView::ShowMode(int mode) {
  if (mode < 0 || mode > 13) return;
  mode_ = mode;
  diagram_ = TimerTimingDiagram(mode);
  update();
}

void TimingDiagramView::SetRowNames(const QString& trigger, const QString& reset, const QString& output) {
  names_[0] = trigger;
  names_[1] = reset;
  names_[2] = output;
  update();
}

int TimingDiagramView::NameWidth() const {
  // As wide as the drawn text, overhang of the last letter included.
  const QFontMetrics fm(font());
  int width = 0;
  for (const QString& n : names_) width = std::max(width, fm.boundingRect(QRect(), kNameAlignment, n).width());
  return width;
}

// Integer layout: at a height of 216 each row gets (216 - 6 - 6) / 3 = 68 pixels, so the low
// levels lie at 68, 136 and 204.
int TimingDiagramView::RowBase(int row) const {
  const int rowHeight = (height() - kTop - 6) / 3;
  return kTop + rowHeight * row + rowHeight - 6;
}

// Two fifths of a row, for example 68 * 2 / 5 = 27, but at least 8 pixels so that a pulse still
// shows in a very low widget.
int TimingDiagramView::HighLevel() const { return std::max(8, (height() - kTop - 6) / 3 * 2 / 5); }

QRect TimingDiagramView::NameRect(int row) const {
  const int base = RowBase(row);
  const int hi = base - HighLevel();
  return QRect(kMargin, hi - 2, NameWidth(), base - hi + 4);
}

void TimingDiagramView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(rect(), Qt::white);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (mode_ < 0 || diagram_.length <= 0) return;

  const QFontMetrics fm(font());
  const int left = kMargin + NameWidth() + kMargin;
  const int right = width() - 10;
  const int high = HighLevel();
  const double scale = (right - left) / diagram_.length;
  // Maps diagram time to a pixel column; adding 0.5 before the cast rounds to the nearest pixel.
  auto x = [&](double t) { return left + static_cast<int>(t * scale + 0.5); };

  const QColor signal(0x00, 0x00, 0xC0);
  const QColor output(0xC0, 0x00, 0x00);
  for (int row = 0; row < 3; ++row) {
    const int base = RowBase(row);
    const int hi = base - high;
    p.setPen(Qt::black);
    p.drawText(NameRect(row), kNameAlignment, names_[row]);
    // A faint time axis under each signal.
    p.setPen(QPen(QColor(0xD0, 0xD0, 0xD0), 1, Qt::DotLine));
    p.drawLine(left, base + 3, right, base + 3);

    // Each pulse adds a rise and a fall at its two ends, and the last line runs on at the low
    // level to the right edge. A row without pulses is therefore a flat line.
    QPainterPath path(QPointF(left, base));
    for (const DiagramPulse& pulse : diagram_.rows[row]) {
      path.lineTo(x(pulse.from), base);
      path.lineTo(x(pulse.from), hi);
      path.lineTo(x(pulse.to), hi);
      path.lineTo(x(pulse.to), base);
    }
    path.lineTo(right, base);
    p.setPen(QPen(row == DiagramOutput ? output : signal, 2));
    p.drawPath(path);
  }

  // The set times, as double arrows above the output's high level, with their names.
  p.setPen(QPen(Qt::black, 1));
  const int outBase = RowBase(DiagramOutput);
  const int arrowY = outBase - high - 6;
  for (const DiagramSpan& s : diagram_.spans) {
    const int a = x(s.from), b = x(s.to);
    p.drawLine(a, arrowY, b, arrowY);
    p.drawLine(a, arrowY, a + 4, arrowY - 3);
    p.drawLine(a, arrowY, a + 4, arrowY + 3);
    p.drawLine(b, arrowY, b - 4, arrowY - 3);
    p.drawLine(b, arrowY, b - 4, arrowY + 3);
    // The dotted pen is only for the guides down to the output's low level. Black must be restored
    // for the label and for the next span's arrow.
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1, Qt::DotLine));
    p.drawLine(a, arrowY - 4, a, outBase);
    p.drawLine(b, arrowY - 4, b, outBase);
    p.setPen(QPen(Qt::black, 1));
    const int w = fm.horizontalAdvance(s.label);
    p.drawText(QPoint((a + b - w) / 2, arrowY - 4), s.label);
  }
}

}  // namespace mirvane
