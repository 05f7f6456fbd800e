#pragma once
// The picture of a timer mode's timing diagram: trigger, reset and output as
// step signals over the example run, with the set times marked by arrows.

#include "blocks/TimingDiagrams.h"

#include <QWidget>

namespace mirvane {

class TimingDiagramView : public QWidget {
 public:
  explicit TimingDiagramView(QWidget* parent = nullptr);

  // Mode 0..13; any other value keeps the diagram shown.
  void ShowMode(int mode);
  int mode() const { return mode_; }
  // Row captions, in the window's language; none until the window gives them.
  void SetRowNames(const QString& trigger, const QString& reset, const QString& output);
  const QString& rowName(int row) const { return names_[row]; }
  // Where row 0..2's caption is drawn: left of the signals, as wide as the widest caption.
  QRect NameRect(int row) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int mode_ = -1;
  TimingDiagram diagram_;
  QString names_[3];
  // Layout of the three rows, shared by the painting and NameRect.
  int NameWidth() const;
  int RowBase(int row) const;  // the low level of a row's signal
  int HighLevel() const;       // height of a high level above the low one
};

}  // namespace mirvane
