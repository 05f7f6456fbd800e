#pragma once
// The run clock: seconds with hundredths since ClockBase (the start-up date at
// midnight), plus the calendar weekday, hour and minute for the time switches.
// A scan takes one reading and uses it throughout, so every block of the scan
// sees the same moment and the seconds never step backwards.

#include <QDateTime>
#include <QElapsedTimer>

#include <cstdint>

namespace mirvane {

struct RunClockReading {
  int64_t hundredths = 0;  // since ClockBase
  int weekday = 1;         // 1 Monday .. 7 Sunday
  int hour = 0;
  int minute = 0;

  // RunClockSeconds: whole seconds plus the hundredths of the current second.
  double Seconds() const { return static_cast<double>(hundredths) / 100.0; }
  int64_t WholeSeconds() const { return hundredths / 100; }
};

class RunClock {
 public:
  virtual ~RunClock() = default;
  virtual RunClockReading Read() = 0;
};

// The PC's clock. The seconds come from one monotonic reading, offset by the
// time of day at construction, so they keep counting past midnight and never
// run backwards when the system time is set; the weekday, hour and minute
// follow the local calendar clock.
class SystemRunClock : public RunClock {
 public:
  SystemRunClock();
  RunClockReading Read() override;
  QDate ClockBase() const { return base_; }

 private:
  QDate base_;
  int64_t offsetMs_ = 0;  // milliseconds from ClockBase to the construction
  QElapsedTimer elapsed_;
};

// A clock that moves only when told: tests, benchmarks, replay. The calendar
// fields are derived from the seconds and the weekday of ClockBase.
class ManualRunClock : public RunClock {
 public:
  explicit ManualRunClock(int clockBaseWeekday = 1, int64_t hundredths = 0)
      : baseWeekday_(clockBaseWeekday), hundredths_(hundredths) {}
  RunClockReading Read() override;

  void SetHundredths(int64_t h) { hundredths_ = h; }
  void SetSeconds(double s);
  void Advance(double seconds);
  void AdvanceHundredths(int64_t h) { hundredths_ += h; }
  // Sets the clock to a weekday (1..7) and time of day within the first week after ClockBase.
  void SetWeekTime(int weekday, int hour, int minute, int second = 0);
  int64_t Hundredths() const { return hundredths_; }

 private:
  int baseWeekday_;
  int64_t hundredths_;
};

}  // namespace mirvane
