#pragma once
// The timing diagram of each timer mode: the trigger, reset and output
// signals over a short example run, with the set times marked. Drawn by the
// timer dialog; the times are in diagram units, with the set time T (the ON
// time of the two-preset modes) 3 units and the OFF time 2 units.

#include <QString>

#include <array>
#include <vector>

namespace mirvane {

constexpr double kDiagramSetTime = 3;  // T, Ton
constexpr double kDiagramOffTime = 2;  // Toff

enum DiagramRow : int { DiagramTrigger = 0, DiagramReset = 1, DiagramOutput = 2 };

struct DiagramPulse {
  double from = 0, to = 0;  // the signal is high from `from` to `to`
};

// A measured interval drawn as an arrow between two times above a row.
struct DiagramSpan {
  int row = DiagramOutput;
  double from = 0, to = 0;
  QString label;  // "T", "Ton", "Toff"
};

struct TimingDiagram {
  double length = 0;  // the time axis runs 0..length
  std::array<std::vector<DiagramPulse>, 3> rows;
  std::vector<DiagramSpan> spans;
};

// Mode 0..13; an empty diagram for any other value.
TimingDiagram TimerTimingDiagram(int mode);

}  // namespace mirvane
