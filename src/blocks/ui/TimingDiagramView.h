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
  // Row captions, in the window's language.
  void SetRowNames(const QString& trigger, const QString& reset, const QString& output);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int mode_ = -1;
  TimingDiagram diagram_;
  QString names_[3];
};

}  // namespace mirvane
