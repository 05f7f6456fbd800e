/*
 * Builds clock readings in two ways: one clock combines a monotonic timer with the local calendar
 * clock, the other derives the whole reading from a stored count of hundredths and a base weekday.
 */
#include "runmode/RunClock.h"

#include <cmath>

namespace mirvane {

SystemRunClock::SystemRunClock() {
  const QDateTime now = QDateTime::currentDateTime();
  elapsed_.start();
  base_ = now.date();
  offsetMs_ = now.time().msecsSinceStartOfDay();
}

RunClockReading SystemRunClock::Read() {
  RunClockReading r;
  const int64_t ms = offsetMs_ + elapsed_.elapsed();
  r.hundredths = ms / 10;
  const QDateTime wall = QDateTime::currentDateTime();
  r.weekday = wall.date().dayOfWeek();  // Qt counts Monday = 1 .. Sunday = 7
  r.hour = wall.time().hour();
  r.minute = wall.time().minute();
  return r;
}

RunClockReading ManualRunClock::Read() {
  RunClockReading r;
  r.hundredths = hundredths_;
  const int64_t seconds = hundredths_ >= 0 ? hundredths_ / 100 : 0;
  const int64_t days = seconds / 86400;
  const int64_t ofDay = seconds % 86400;
  // Shifted to 0..6 for the modulo and back to 1..7 after it: base weekday 7 with one day elapsed
  // gives (7 - 1 + 1) % 7 + 1 = 1.
  r.weekday = static_cast<int>((baseWeekday_ - 1 + days) % 7) + 1;
  r.hour = static_cast<int>(ofDay / 3600);
  r.minute = static_cast<int>((ofDay % 3600) / 60);
  return r;
}

void ManualRunClock::SetSeconds(double s) { hundredths_ = std::llround(s * 100.0); }

void ManualRunClock::Advance(double seconds) { hundredths_ += std::llround(seconds * 100.0); }

void ManualRunClock::SetWeekTime(int weekday, int hour, int minute, int second) {
  // Adding 7 lifts a negative remainder: weekday 1 from base 3 gives -2, then 5 days ahead.
  const int64_t dayOffset = ((weekday - baseWeekday_) % 7 + 7) % 7;
  hundredths_ = ((dayOffset * 86400) + hour * 3600 + minute * 60 + second) * 100;
}

}  // namespace mirvane
