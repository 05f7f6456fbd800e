#pragma once
// The weekly graph of a time switch (Picture1): seven day rows of 24 hours
// with blue bars where the switch is on and, during a run, red arrows at the
// current time of day and today's row. Drawn in the layout's twips, scaled
// to the widget's size.

#include "blocks/TimeSwitchParams.h"

#include <QStringList>
#include <QWidget>

#include <vector>

namespace mirvane {

class TimeSwitchGraph : public QWidget {
 public:
  // Design size of the picture, twips.
  static constexpr double kDesignWidth = 7440;
  static constexpr double kDesignHeight = 2715;
  // Rows: Monday (0) .. Sunday (6).
  static constexpr double kRowLeft = 1200;
  static constexpr double kRowWidth = 5772;
  static constexpr double kRowTop = 720;
  static constexpr double kRowPitch = 240;
  static constexpr double kRowHeight = 132;

  explicit TimeSwitchGraph(QWidget* parent = nullptr);

  void SetBars(std::vector<GraphBar> bars);
  const std::vector<GraphBar>& bars() const { return bars_; }
  // "Monday" .. "Sunday" in the window's language.
  void SetDayNames(const QStringList& names);
  // The caption over the hour scale.
  void SetHoursCaption(const QString& caption) { hoursCaption_ = caption; update(); }

  // The run-mode arrows; hidden until shown.
  void SetMarkersVisible(bool visible);
  bool markersVisible() const { return markers_; }
  // Moves the arrows to weekday 1 (Monday) .. 7 and the time of day.
  void SetMarkerTime(int weekday, int hour, int minute);
  // The arrows' place in twips: x of the time of day, row of the weekday.
  double markerX() const;
  int markerRow() const { return markerRow_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<GraphBar> bars_;
  QStringList days_;
  QString hoursCaption_ = QStringLiteral("( Hours )");
  bool markers_ = false;
  int markerRow_ = 0;
  int markerMinute_ = 0;
};

}  // namespace mirvane
