#pragma once
// One ladder cell on screen: a picture box that keeps the last picture drawn
// into it (so run mode can redraw a single cell), plus the element text, the
// coil-function picture and the comment caption laid over it. It replays the
// primitive lists of the cell drawers when it paints, so no per-cell pixmap
// is made and the same picture given again costs no repaint.

#include "editor/ui/CellPainter.h"

#include <QSize>
#include <QWidget>

namespace mirvane {

class LadderCell : public QWidget {
  Q_OBJECT

 public:
  LadderCell(int kind, int index, QWidget* parent);

  int kind() const { return kind_; }
  int index() const { return index_; }

  // The drawing area inside the one-pixel frame.
  CellArea area() const;

  void ApplyPicture(const CellPicture& pic);
  void SetLabel(const CellText& t);
  void SetGlyph(const CoilGlyph& g);
  void SetCaption(const QString& caption);
  void SetLowScreen(bool low) { lowScreen_ = low; }

  const CellText& label() const { return label_; }
  const CoilGlyph& glyph() const { return glyph_; }
  const QString& caption() const { return caption_; }
  uint32_t background() const { return back_; }

 Q_SIGNALS:
  void pressed(int kind, int index, Qt::MouseButton button);
  void released(int kind, int index, Qt::MouseButton button);
  void doubleClicked(int kind, int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  int kind_;
  int index_;
  bool lowScreen_ = false;
  uint32_t back_ = kContactBack;
  CellPicture picture_;  // the last one drawn (its background is back_)
  QSize pictureSize_;    // the drawing area it was drawn for
  CellText label_;
  CoilGlyph glyph_;
  QString caption_;
};

}  // namespace mirvane
