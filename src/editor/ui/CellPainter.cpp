/*
 * Draws one ladder cell from ready-made descriptions: a grey frame, the picture of lines and
 * circles inside it, then the coil glyph, the label and the caption on top. PaintCell sets the
 * order and moves the origin inside the frame, so the other functions work in coordinates that
 * start at 0,0. LadderTextMeasure offers text sizes from the same fonts that the drawing uses, so
 * layout and painting agree. Except for PaintCoilGlyph and PaintCell, the functions leave their
 * pen, brush or font set on the painter.
 */
#include "editor/ui/CellPainter.h"

#include "platform/ui/Colors.h"

#include <QFontMetricsF>
#include <QPainter>

namespace mirvane {

// A label is a little wider than its text, so the rung line stops short of the letters.
constexpr double kLabelMargin = 2;

QFont LadderFontFor(LadderFont f, bool lowScreen) {
  switch (f) {
    case LadderFont::Element: {
      QFont font(QStringLiteral("Liberation Serif"));
      // Of the three fonts, this one alone depends on `lowScreen`; the measuring and the painting
      // of a label must be given the same value.
      font.setPointSizeF(lowScreen ? 8.0 : 9.75);
      font.setBold(true);
      return font;
    }
    case LadderFont::Caption: {
      QFont font(QStringLiteral("DejaVu Sans"));
      font.setPointSizeF(6.75);
      return font;
    }
    case LadderFont::LineNumber: {
      QFont font(QStringLiteral("Liberation Sans"));
      font.setPointSizeF(8.25);
      return font;
    }
  }
  return QFont();
}

TextMeasure LadderTextMeasure(bool lowScreen) {
  // `lowScreen` is captured by value, so the function can outlive this call. The margin is added
  // on both sides, so a text 20 wide measures 24; PaintCellTexts starts the letters one margin in
  // to match.
  return [lowScreen](LadderFont f, const QString& text) {
    const QFontMetricsF m(LadderFontFor(f, lowScreen));
    return QSizeF(m.horizontalAdvance(text) + 2 * kLabelMargin, m.height());
  };
}

namespace {

QPen GlyphPen() {
  QPen pen(Qt::black, 2);
  // The glyphs are built from separate lines. The square cap carries each line half a pen width
  // past its end, which closes the corners where two of them meet.
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

void GlyphLetter(QPainter& p, const QRectF& r, const QString& letter) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  // The letter is sized in pixels from its box, not in points, so it follows the glyph: a box 15
  // high gives 16 pixels.
  font.setPixelSize(static_cast<int>(r.height() + 1));
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(r, Qt::AlignCenter, letter);
}

// The step of the impulse modes in a 13 x 15 box at `o`.
void ImpulseStep(QPainter& p, QPointF o) {
  p.setPen(GlyphPen());
  // Low on the left, up at x = 6, high on the right, with a short tick at half height. The offsets
  // are fixed and do not scale with the glyph's rectangle.
  p.drawLine(QPointF(o.x() + 1, o.y() + 13), QPointF(o.x() + 6, o.y() + 13));
  p.drawLine(QPointF(o.x() + 6, o.y() + 13), QPointF(o.x() + 6, o.y() + 1));
  p.drawLine(QPointF(o.x() + 6, o.y() + 1), QPointF(o.x() + 12, o.y() + 1));
  p.drawLine(QPointF(o.x() + 3, o.y() + 7), QPointF(o.x() + 6, o.y() + 7));
}

void Underline(QPainter& p, const QRectF& r) {
  p.setPen(GlyphPen());
  // One pixel in from the edges, because the pen is 2 wide and its caps add one pixel at each end;
  // the stroke then just fills the rectangle's width.
  p.drawLine(QPointF(r.left() + 1, r.bottom() - 1), QPointF(r.right() - 1, r.bottom() - 1));
}

}  // namespace

void PaintCoilGlyph(QPainter& p, int function, const QRectF& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // Blanks what the cell picture has already drawn here, so the rung line does not run through the
  // glyph. A function without a case leaves just this white box.
  p.fillRect(r, Qt::white);
  switch (function) {
    case CoilContactor: {
      p.setPen(GlyphPen());
      // A bracket open to the right, with a short lead from the left edge to the middle of its
      // upright.
      const double x = r.left() + 5, top = r.top() + 1, bottom = r.bottom() - 1;
      p.drawLine(QPointF(x, top), QPointF(x, bottom));
      p.drawLine(QPointF(x, top), QPointF(r.right() - 1, top));
      p.drawLine(QPointF(x, bottom), QPointF(r.right() - 1, bottom));
      p.drawLine(QPointF(r.left() + 1, r.center().y()), QPointF(x, r.center().y()));
      break;
    }
    case CoilImpulse:
      ImpulseStep(p, r.topLeft());
      break;
    case CoilImpulseRetentive:
      ImpulseStep(p, r.topLeft());
      Underline(p, r);
      break;
    case CoilSetRetentive:
    case CoilResetRetentive:
      p.setRenderHint(QPainter::TextAntialiasing, true);
      // The letter's box is 4 shorter, which leaves room for the underline and makes the letter
      // smaller too.
      GlyphLetter(p, QRectF(r.left(), r.top(), r.width(), r.height() - 4),
                  function == CoilSetRetentive ? QStringLiteral("S") : QStringLiteral("R"));
      Underline(p, r);
      break;
    case CoilSet: GlyphLetter(p, r, QStringLiteral("S")); break;
    case CoilReset: GlyphLetter(p, r, QStringLiteral("R")); break;
    case CoilTrigger: GlyphLetter(p, r, QStringLiteral("T")); break;
    case CoilCount: GlyphLetter(p, r, QStringLiteral("C")); break;
    case CoilDirection: GlyphLetter(p, r, QStringLiteral("D")); break;
    case CoilEnable: GlyphLetter(p, r, QStringLiteral("E")); break;
    case CoilResetAll: GlyphLetter(p, r, QStringLiteral("A")); break;
    default: break;
  }
  p.restore();
}

void PaintCellPicture(QPainter& p, const CellPicture& pic, QSize area) {
  // `keep` leaves what is on the painter untouched, background included.
  if (pic.keep) return;
  p.fillRect(QRect(QPoint(0, 0), area), BgrColor(pic.back));
  for (const LinePrim& l : pic.lines) {
    QPen pen(BgrColor(l.colour), l.width);
    // Horizontal and vertical lines are drawn without antialiasing and end flat, exactly at their
    // coordinates. Slanted ones are smoothed and get round ends.
    const bool straight = l.x1 == l.x2 || l.y1 == l.y2;
    if (l.style == LineStyle::Dotted) {
      // Dash lengths count in pen widths, so a pen 1 wide gives one pixel on and one off. The flat
      // cap matters: a square one would fill the gaps.
      pen.setDashPattern({1.0, 1.0});
      pen.setCapStyle(Qt::FlatCap);
    } else {
      pen.setCapStyle(straight ? Qt::FlatCap : Qt::RoundCap);
    }
    p.setRenderHint(QPainter::Antialiasing, !straight);
    p.setPen(pen);
    // A pen of odd width is centred on the pixel; an even one on the grid line.
    const double shift = (l.width % 2 == 1) ? 0.5 : 0.0;
    p.drawLine(QPointF(l.x1 + shift, l.y1 + shift), QPointF(l.x2 + shift, l.y2 + shift));
  }
  // Circles come after the lines, so their fill covers line parts that reach inside.
  for (const CirclePrim& c : pic.circles) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(BgrColor(c.colour), 2));
    p.setBrush(BgrColor(c.fill));
    p.drawEllipse(QPointF(c.cx, c.cy), c.radius, c.radius);
    p.setBrush(Qt::NoBrush);
  }
}

void PaintCellFrame(QPainter& p, const QRect& outer) {
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel beyond the rectangle's width and height. Taking one off
  // each keeps a 40 x 30 cell's frame within its 40 x 30 pixels.
  p.drawRect(outer.adjusted(0, 0, -1, -1));
}

void PaintCellTexts(QPainter& p, QSize area, const CellText& label, const CoilGlyph& glyph, const QString& caption,
                    bool lowScreen) {
  // The glyph goes first because it fills its background white and would wipe out letters beneath
  // it.
  if (glyph.visible) PaintCoilGlyph(p, glyph.function, QRectF(glyph.left, glyph.top, glyph.width, glyph.height));
  if (label.visible) {
    const QFont f = LadderFontFor(LadderFont::Element, lowScreen);
    p.setFont(f);
    // A number the program does not have must not pass for an ordinary element.
    p.setPen(label.missingNumber ? QColor(0xD0, 0, 0) : QColor(Qt::black));
    const QFontMetricsF m(f);
    // Text drawn at a point stands on its baseline, so the ascent is added to get from the label's
    // top to there.
    p.drawText(QPointF(label.left + kLabelMargin, label.top + m.ascent()), label.text);
  }
  if (!caption.isEmpty()) {
    const QFont f = LadderFontFor(LadderFont::Caption);
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(Qt::black);
    // One text line along the bottom edge; what does not fit is cut off.
    const QRectF line(1, area.height() - m.height(), area.width() - 2, m.height());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
  }
}

void PaintCell(QPainter& p, const QRect& outer, const CellPicture& pic, const CellText& label, const CoilGlyph& glyph,
               const QString& caption, bool lowScreen) {
  // The frame takes one pixel on each side: 40 x 30 leaves 38 x 28. The lower limit of 1 keeps the
  // area from becoming empty or negative for tiny cells.
  const QSize area(std::max(1, outer.width() - 2), std::max(1, outer.height() - 2));
  p.save();
  // Drawn before the shift and the clip, which would misplace the frame and cut it away.
  PaintCellFrame(p, outer);
  p.translate(outer.x() + 1, outer.y() + 1);
  // Intersecting keeps a clip the caller has set, so a partial repaint stays partial; the restore
  // at the end gives it back unchanged.
  p.setClipRect(QRect(QPoint(0, 0), area), Qt::IntersectClip);
  PaintCellPicture(p, pic, area);
  PaintCellTexts(p, area, label, glyph, caption, lowScreen);
  p.restore();
}

}  // namespace mirvane
