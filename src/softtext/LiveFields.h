#pragma once
// What the device display shows during a run: which soft text messages are
// active and their rank, and the text of every live value field (counter,
// hour meter, timer, analog channel, date, time). Pure functions of the
// program, the run state and the moment, so the device simulator can draw the
// same screen.

#include "model/CoilTables.h"
#include "model/ProgramData.h"
#include "runmode/RunState.h"

#include <QDate>
#include <QString>

#include <optional>

namespace mirvane {

// Texts of the device screen.
constexpr int kStrExtANotSelected = 4249;
constexpr int kStrExtBNotSelected = 4250;
constexpr int kStrExtCNotSelected = 4251;

// Message i (0..15) is active while its trigger rung is on and it has no
// reset rung or its reset rung is off.
bool MessageIsActive(const CoilTables& coils, const RunState& run, int i);

// Mode 0: the number of active messages. Mode 1: the highest-numbered active
// message. Mode 2: the active message of rank n (1 = highest number). Modes
// 1 and 2 give 0 when there is no such message.
int FindActiveMessage(const CoilTables& coils, const RunState& run, int mode, int n = 0);

// The moment the screen shows: the run clock's date and time of day.
struct ScreenMoment {
  QDate date;
  int hour = 0;
  int minute = 0;
};

// A field's text and how far the row's drawing moves on.
struct LiveField {
  QString text;     // one character per cell from the item's marker
  int cells = 0;    // cells the field writes (those past the text are emptied)
  int advance = 1;  // columns from the marker to where the row's drawing goes on
  bool stopRow = false;  // the block is not used: the rest of the row keeps what it showed
  int errorId = 0;       // the analog channel's module is not selected: show this and end the run
  bool failed = false;   // a value could not be worked out: the update ends, and the run with it
};

// The field of the item whose marker is at `pos` (0..35) of message `message`.
LiveField LiveFieldAt(const ProgramData& p, const RunState& run, const ScreenMoment& now, int message, int pos);

// The single fields, for the callers that need one.
QString CounterFieldText(const ProgramData& p, const RunState& run, int n, int parameter);
// nullopt for an hour-meter unit of 3 (never stored by the dialogs).
std::optional<QString> HourMeterFieldText(const ProgramData& p, const RunState& run, int n, int parameter);
// A time in the layout of a time base: 0 "000.0" seconds, 1 "MM:SS", 2 "HH:MM".
// Bases 1 and 2 round to whole seconds before they split the time. nullopt for another base.
std::optional<QString> TimeBaseText(double seconds, int base);
std::optional<QString> TimerFieldText(const ProgramData& p, const RunState& run, int n, int parameter);
// The scaled value of channel c (1..8) in whole counts, with its sign place and decimal point.
std::optional<QString> AnalogFieldText(const ProgramData& p, const RunState& run, int channel);
QString DateFieldText(const QDate& date);
QString TimeFieldText(int hour, int minute);

}  // namespace mirvane
