#include "editor/ui/LadderCell.h"

#include "platform/ui/Colors.h"

#include <QMouseEvent>
#include <QPainter>

namespace mirvane {

LadderCell::LadderCell(int kind, int index, QWidget* parent) : QWidget(parent), kind_(kind), index_(index) {
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CellArea LadderCell::area() const { return CellArea{std::max(1, width() - 2), std::max(1, height() - 2)}; }

void LadderCell::resizeEvent(QResizeEvent*) {
  const CellArea a = area();
  if (buffer_.size() != QSize(a.W, a.H)) {
    QPixmap fresh(a.W, a.H);
    fresh.fill(BgrColor(back_));
    buffer_ = fresh;
  }
}

void LadderCell::ApplyPicture(const CellPicture& pic) {
  if (pic.keep) return;
  const CellArea a = area();
  if (buffer_.size() != QSize(a.W, a.H)) buffer_ = QPixmap(a.W, a.H);
  back_ = pic.back;
  QPainter p(&buffer_);
  PaintCellPicture(p, pic, buffer_.size());
  update();
}

void LadderCell::SetLabel(const CellText& t) {
  if (label_ == t) return;
  label_ = t;
  update();
}

void LadderCell::SetGlyph(const CoilGlyph& g) {
  if (glyph_ == g) return;
  glyph_ = g;
  update();
}

void LadderCell::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

void LadderCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintCellFrame(p, rect());
  p.drawPixmap(1, 1, buffer_);
  p.translate(1, 1);
  p.setClipRect(QRect(QPoint(0, 0), buffer_.size()));
  PaintCellTexts(p, buffer_.size(), label_, glyph_, caption_, lowScreen_);
}

void LadderCell::mousePressEvent(QMouseEvent* e) {
  Q_EMIT pressed(kind_, index_, e->button());
  e->accept();
}

void LadderCell::mouseReleaseEvent(QMouseEvent* e) {
  Q_EMIT released(kind_, index_, e->button());
  e->accept();
}

void LadderCell::mouseDoubleClickEvent(QMouseEvent* e) {
  Q_EMIT doubleClicked(kind_, index_);
  e->accept();
}

}  // namespace mirvane
