#include "blocks/TimingDiagrams.h"

namespace mirvane {

namespace {

using P = std::vector<DiagramPulse>;

TimingDiagram Make(double length, P trigger, P reset, P output, std::vector<DiagramSpan> spans) {
  TimingDiagram d;
  d.length = length;
  d.rows[DiagramTrigger] = std::move(trigger);
  d.rows[DiagramReset] = std::move(reset);
  d.rows[DiagramOutput] = std::move(output);
  d.spans = std::move(spans);
  return d;
}

DiagramSpan T(double from) { return {DiagramOutput, from, from + kDiagramSetTime, QStringLiteral("T")}; }
DiagramSpan Ton(double from) { return {DiagramOutput, from, from + kDiagramSetTime, QStringLiteral("Ton")}; }
DiagramSpan Toff(double from) { return {DiagramOutput, from, from + kDiagramOffTime, QStringLiteral("Toff")}; }

}  // namespace

TimingDiagram TimerTimingDiagram(int mode) {
  switch (mode) {
    case 0:  // on-delay; a trigger shorter than T gives nothing; a reset restarts the time
      return Make(24, {{1, 8}, {11, 13}, {15, 22}}, {{17, 18}}, {{4, 8}, {21, 22}}, {T(1), T(18)});
    case 1:  // off-delay; a new trigger within T starts the time again
      return Make(20, {{1, 4}, {9, 10}, {11, 14}}, {}, {{1, 7}, {9, 17}}, {T(4), T(14)});
    case 2:  // single pulse: T from the trigger, whatever it does meanwhile
      return Make(20, {{1, 2}, {7, 12}, {14, 15}}, {{16, 17}}, {{1, 4}, {7, 10}, {14, 16}}, {T(1), T(7)});
    case 3:  // ON/OFF 1: runs on until reset
      return Make(18, {{1, 3}}, {{13, 14}}, {{1, 4}, {6, 9}, {11, 13}}, {Ton(1), Toff(4)});
    case 4:  // OFF/ON 1: runs on until reset
      return Make(18, {{1, 3}}, {{14, 15}}, {{3, 6}, {8, 11}, {13, 14}}, {Toff(1), Ton(3)});
    case 5:  // ON/OFF 2: runs while the trigger is on
      return Make(22, {{1, 13}, {16, 21}}, {{18, 19}}, {{1, 4}, {6, 9}, {11, 13}, {16, 18}}, {Ton(1), Toff(4)});
    case 6:  // OFF/ON 2: runs while the trigger is on
      return Make(16, {{1, 12}}, {}, {{3, 6}, {8, 11}}, {Toff(1), Ton(3)});
    case 7:  // delayed impulse: Toff, then Ton once
      return Make(16, {{1, 2}, {8, 12}}, {}, {{3, 6}, {10, 13}}, {Toff(1), Ton(3)});
    case 8:  // leading edge 1: T from the rising edge
      return Make(16, {{1, 2}, {6, 12}}, {}, {{1, 4}, {6, 9}}, {T(1), T(6)});
    case 9:  // leading edge 2: T from the rising edge, ended early by the trigger
      return Make(14, {{1, 6}, {8, 10}}, {}, {{1, 4}, {8, 10}}, {T(1)});
    case 10:  // trailing edge 1: T from the falling edge
      return Make(16, {{1, 3}, {8, 9}}, {}, {{3, 6}, {9, 12}}, {T(3), T(9)});
    case 11:  // trailing edge 2: T from the falling edge, ended early by the trigger
      return Make(18, {{1, 3}, {8, 9}, {10, 12}}, {}, {{3, 6}, {9, 10}, {12, 15}}, {T(3), T(12)});
    case 12:  // signal OFF/ON: ON after T, OFF T after the trigger
      return Make(16, {{1, 7}, {11, 12}}, {}, {{4, 10}}, {T(1), T(7)});
    case 13:  // impulse ON/OFF: T after each edge
      return Make(18, {{1, 6}, {11, 12}}, {}, {{1, 4}, {6, 9}, {11, 15}}, {T(1), T(6)});
    default:
      return {};
  }
}

}  // namespace mirvane
