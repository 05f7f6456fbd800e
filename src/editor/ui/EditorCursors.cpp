/*
 * Draws the ladder's mouse cursors on 32 by 32 pixmaps and hands them out by CellCursor kind.
 * EditorCursor looks the kind up in a hash kept between calls; on a miss, CursorPixmap paints it
 * and the result is stored with its hot spot. The hash has no lock and pixmaps belong to the GUI
 * thread, so calls have to come from there.
 */
#include "editor/ui/EditorCursors.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace mirvane {
namespace {

const QColor kInk(0x20, 0x30, 0x60);

// A new QPixmap holds undefined pixels; without the fill the area around a drawing would show them
// instead of the cell beneath.
QPixmap Blank(int w, int h) {
  QPixmap pm(w, h);
  pm.fill(Qt::transparent);
  return pm;
}

// The small arrow all the custom cursors start from, tip at (1, 1).
void Arrow(QPainter& p) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({QPointF(1, 1), QPointF(1, 17), QPointF(5, 13), QPointF(8, 20), QPointF(10, 19),
                           QPointF(7, 12), QPointF(12, 12)}));
}

QPixmap CursorPixmap(CellCursor c) {
  QPixmap pm = Blank(32, 32);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (c) {
    case CellCursor::Arrow:
      Arrow(p);
      break;
    case CellCursor::ArrowContact:
      Arrow(p);
      p.setPen(QPen(QColor(0, 0, 0xFF), 2));
      p.drawLine(QPointF(14, 24), QPointF(19, 24));
      p.drawLine(QPointF(19, 18), QPointF(19, 30));
      p.drawLine(QPointF(25, 18), QPointF(25, 30));
      p.drawLine(QPointF(25, 24), QPointF(30, 24));
      break;
    case CellCursor::ArrowCoil:
      Arrow(p);
      p.setPen(QPen(QColor(0, 0, 0xFF), 2));
      p.drawLine(QPointF(13, 24), QPointF(17, 24));
      p.drawEllipse(QRectF(17, 19, 10, 10));
      p.drawLine(QPointF(27, 24), QPointF(31, 24));
      break;
    case CellCursor::ArrowNotAllowed:
      Arrow(p);
      p.setPen(QPen(QColor(0xD0, 0, 0), 2.5));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(16, 16, 13, 13));
      p.drawLine(QPointF(18.5, 18.5), QPointF(26.5, 26.5));
      break;
    case CellCursor::HorizontalLine:
      // The wide white stroke goes first and leaves a light edge around the black line, which
      // keeps it visible over dark cells.
      p.setPen(QPen(Qt::white, 4));
      p.drawLine(QPointF(4, 16), QPointF(28, 16));
      p.setPen(QPen(Qt::black, 2));
      p.drawLine(QPointF(4, 16), QPointF(28, 16));
      p.drawLine(QPointF(16, 12), QPointF(16, 20));
      break;
    case CellCursor::VerticalLine:
      p.setPen(QPen(Qt::white, 4));
      p.drawLine(QPointF(16, 4), QPointF(16, 28));
      p.setPen(QPen(Qt::black, 2));
      p.drawLine(QPointF(16, 4), QPointF(16, 28));
      p.drawLine(QPointF(12, 16), QPointF(20, 16));
      break;
    case CellCursor::Properties:
      Arrow(p);
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(QColor(0xFF, 0xF8, 0xD0));
      p.drawRect(QRectF(14, 14, 15, 16));
      p.setPen(QPen(kInk, 1.5));
      // The rows fall at y = 19, 23 and 27, inside the sheet that runs from 14 to 30.
      for (int r = 0; r < 3; ++r) p.drawLine(QPointF(17, 19 + 4 * r), QPointF(26, 19 + 4 * r));
      break;
  }
  return pm;
}

}  // namespace

QCursor EditorCursor(CellCursor cursor) {
  // Asked for on every mouse move over a cell: drawn once per kind.
  static QHash<int, QCursor>* cursors = nullptr;
  if (!cursors) {
    cursors = new QHash<int, QCursor>;
    // The cached cursors hold pixmaps, which must not outlive the application object, so they are
    // deleted while it shuts down.
    qAddPostRoutine([] {
      delete cursors;
      cursors = nullptr;
    });
  }
  auto it = cursors->find(static_cast<int>(cursor));
  if (it == cursors->end()) {
    const bool centred = cursor == CellCursor::HorizontalLine || cursor == CellCursor::VerticalLine;
    // The line cursors point with their middle, (16, 16) of 32; the others with the arrow tip at
    // (1, 1).
    it = cursors->insert(static_cast<int>(cursor), QCursor(CursorPixmap(cursor), centred ? 16 : 1, centred ? 16 : 1));
  }
  return *it;
}

}  // namespace mirvane
