#pragma once
// The parameter print: one section per block kind with a row for every block
// the ladder uses, as counted text pages. The row texts are separate so the
// tests read them directly.

#include "model/ProgramData.h"
#include "printing/TextPages.h"

#include <QString>
#include <QStringList>

namespace mirvane {

class PrinterAccess;
class Prompts;

// One row of each section, for block `n` (0-based).
QString TimeSwitchParameterRow(const ProgramData& p, int n);
QString TimerParameterRow(const ProgramData& p, int n);
QString CounterParameterRow(const ProgramData& p, int n);
QString AnalogParameterRow(const ProgramData& p, int n);
QString CompareParameterRow(const ProgramData& p, int n);
QString HourMeterParameterRow(const ProgramData& p, int n);
// The "X" n line, the three display rows and the two single-blank lines.
QStringList SoftTextParameterLines(const ProgramData& p, int n);

// The weekday days of models 0..7, or the day list of a day mask ("MO - FR",
// "MO,WE,SA") on models 8..15.
QString TimeSwitchDayText(int value);
QString DayMaskText(int mask);

// The sections, in print order, on a print already started (used flags as they are).
void PrintParameterSections(TextPrint& t);

// The command: the empty-program test, the printer set-up, the used flags,
// the sections, the closing sequence; failures end the document and are shown.
void PrintParameters(ProgramData& p, PrinterAccess& printers, Prompts& prompts, int languageOffset);

}  // namespace mirvane
