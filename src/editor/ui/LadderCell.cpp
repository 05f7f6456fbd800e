/*
 * Keeps one cell's picture and overlay texts as data and replays them in paintEvent. The setters
 * store a value and ask for a repaint only when it differs from the one held. Mouse events leave
 * as signals carrying the cell's kind and index, so the receiver decides what a click does.
 */
#include "editor/ui/LadderCell.h"

#include <QMouseEvent>
#include <QPainter>

namespace mirvane {

LadderCell::LadderCell(int kind, int index, QWidget* parent) : QWidget(parent), kind_(kind), index_(index) {
  setFocusPolicy(Qt::ClickFocus);
  // Qt no longer erases the background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CellArea LadderCell::area() const { return CellArea{std::max(1, width() - 2), std::max(1, height() - 2)}; }

// A cell of another size starts blank in its background colour.
void LadderCell::resizeEvent(QResizeEvent*) {
  const CellArea a = area();
  if (pictureSize_ != QSize(a.W, a.H)) {
    picture_ = CellPicture{};
    picture_.back = back_;
    pictureSize_ = QSize(a.W, a.H);
  }
}

namespace {

bool SamePicture(const CellPicture& a, const CellPicture& b) {
  return a.back == b.back && a.lines == b.lines && a.circles == b.circles;
}

}  // namespace

void LadderCell::ApplyPicture(const CellPicture& pic) {
  if (pic.keep) return;
  const CellArea a = area();
  const QSize size(a.W, a.H);
  // A resize blanks picture_ but records the new size, so the next real picture still differs and
  // is drawn.
  if (size == pictureSize_ && SamePicture(pic, picture_)) return;
  picture_ = pic;
  picture_.keep = false;
  pictureSize_ = size;
  back_ = pic.back;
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
  p.translate(1, 1);
  // Coordinates now start inside the frame, and the clip keeps drawing off it.
  p.setClipRect(QRect(QPoint(0, 0), pictureSize_));
  p.save();
  PaintCellPicture(p, picture_, pictureSize_);
  p.restore();
  PaintCellTexts(p, pictureSize_, label_, glyph_, caption_, lowScreen_);
}

void LadderCell::mousePressEvent(QMouseEvent* e) {
  Q_EMIT pressed(kind_, index_, e->button());
  e->accept();
}

void LadderCell::mouseReleaseEvent(QMouseEvent* e) {
  Q_EMIT released(kind_, index_, e->button());
  e->accept();
}

// The base handler is not called, so the second press emits doubleClicked without another pressed.
void LadderCell::mouseDoubleClickEvent(QMouseEvent* e) {
  Q_EMIT doubleClicked(kind_, index_);
  e->accept();
}

}  // namespace mirvane
