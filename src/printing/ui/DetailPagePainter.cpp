#include "printing/ui/DetailPagePainter.h"

#include "editor/ui/CellPainter.h"
#include "platform/ui/Colors.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace mirvane {
namespace {

QFont HeaderFont() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(9.75);
  f.setBold(true);
  return f;
}

// Column headings and line comments.
QFont GridTextFont() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(8.25);
  return f;
}

QFont FooterFieldFont() {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPointSizeF(8.25);
  return f;
}

// A box with a one-pixel border, as the window's labels and text boxes draw it.
void Box(QPainter& p, const QRect& r, const QColor& fill, const QColor& border) {
  p.fillRect(r, fill);
  p.setPen(border);
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

void Text(QPainter& p, const QRect& r, int flags, const QString& text, const QFont& font) {
  if (text.isEmpty()) return;
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(r, flags, text);
}

// A footer text box: one line from the top-left corner inside its margin.
void FieldBox(QPainter& p, const PageText& t, const QFont& font, int margin) {
  Box(p, t.rect, Qt::white, QColor(0xA0, 0xA0, 0xA0));
  Text(p, t.rect.adjusted(margin, margin, -margin, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t.text,
       font);
}

void LineNumber(QPainter& p, const PageText& t) {
  const QRect r = t.rect;
  p.fillRect(r, QColor(0xEC, 0xEC, 0xEC));
  // Raised: light top and left edges, dark bottom and right ones.
  p.setPen(Qt::white);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(QColor(0x8A, 0x8A, 0x8A));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  Text(p, r, Qt::AlignCenter, t.text, LadderFontFor(LadderFont::LineNumber));
}

void Comment(QPainter& p, const PageText& t, const QFont& font) {
  Box(p, t.rect, Qt::white, QColor(0x80, 0x80, 0x80));
  if (t.text.isEmpty()) return;
  // Wrapped like the window's box; the box has no scroll bar on paper, so the text uses its width.
  const QRect inner = t.rect.adjusted(2, 2, -2, -2);
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  p.save();
  p.setClipRect(inner, Qt::IntersectClip);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QRectF(inner), t.text, option);
  p.restore();
}

}  // namespace

QFont DetailFooterLabelFont() { return QGuiApplication::font(); }

DetailPageLook CurrentDetailPageLook(int symbolStyle, double drawScale, int languageOffset) {
  DetailPageLook look;
  look.symbolStyle = symbolStyle;
  look.drawScale = drawScale;
  look.languageOffset = languageOffset;
  look.today = QDate::currentDate();
  // The header label's height: one line of its font, rounded up.
  look.headerHeight = static_cast<int>(std::ceil(QFontMetricsF(HeaderFont()).height()));
  look.measure = LadderTextMeasure(drawScale < 1.0);
  return look;
}

void PaintDetailPage(QPainter& p, const DetailPage& page) {
  p.save();
  // Parts that reach past the window's edges (the line-number bar) are cut there.
  const QRect whole(QPoint(0, 0), page.size);
  p.setClipRect(whole, Qt::IntersectClip);
  p.fillRect(whole, Qt::white);
  Text(p, page.header.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, page.header.text, HeaderFont());

  p.fillRect(page.lineNumberBar, BgrColor(0x8080FF));
  for (const PageText& n : page.lineNumbers) LineNumber(p, n);

  const QFont gridFont = GridTextFont();
  p.fillRect(page.ladderArea, Qt::white);
  for (const PageText& h : page.headings) {
    Box(p, h.rect, Qt::white, QColor(0x80, 0x80, 0x80));
    Text(p, h.rect, Qt::AlignCenter | Qt::TextSingleLine, h.text, gridFont);
  }
  for (const PageCell& c : page.cells)
    PaintCell(p, c.rect, c.picture, c.label, c.glyph, c.caption, page.lowScreen);
  for (const PageText& c : page.comments) Comment(p, c, gridFont);

  Box(p, page.footer, QColor(0xF0, 0xF0, 0xF0), QColor(0xA0, 0xA0, 0xA0));
  const QFont windowFont = DetailFooterLabelFont();
  for (const PageText& l : page.footerLabels)
    Text(p, l.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.text, windowFont);
  const QFont fieldFont = FooterFieldFont();
  for (const PageText& f : page.footerFields) FieldBox(p, f, fieldFont, 5);
  FieldBox(p, page.pageNumber, fieldFont, 5);
  // The date as its picker shows it, without the picker's drop-down button.
  Box(p, page.date.rect, Qt::white, QColor(0xA0, 0xA0, 0xA0));
  Text(p, page.date.rect.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
       page.date.text, windowFont);
  Text(p, page.path.rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, page.path.text, windowFont);
  p.restore();
}

}  // namespace mirvane
