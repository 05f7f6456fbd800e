#pragma once
// The choices of the embedded-data dialog: which blocks and channels it
// offers, the data options of each kind, the parameter an option picks and
// the item code that OK hands to the editor (or the refusal it shows).

#include "model/ProgramData.h"

#include <QString>
#include <QStringList>

#include <array>

namespace mirvane {

enum class EmbeddedKind { None, Counter, Timer, Analog, HourMeter, Date, Time };

constexpr int kNoParameter = 255;

// Texts of the dialog.
constexpr int kStrEmbeddedCaption = 4115;      // "Embedded Data"
constexpr int kStrSelectCounter = 4245;
constexpr int kStrSelectParameter = 4246;
constexpr int kStrSelectTimer = 4247;
constexpr int kStrSelectAnalog = 4248;
constexpr int kStrSelectHourMeter = 4318;

// What the number lists offer.
struct EmbeddedDataLists {
  QStringList counters, timers, hourMeters;  // "1".."16" of the blocks the ladder uses
  QStringList analog;                        // "V1 BASE" ... of the base unit and the selected modules
  bool analogEnabled = false;                // the model has analog inputs
};

// Refreshes the used flags from the ladder and lists what may be embedded.
EmbeddedDataLists SetSoftMessageParams(ProgramData& p);

// The data options shown for a kind (and for a timer, its mode).
struct DataOptions {
  bool frameVisible = false;
  std::array<bool, 3> visible{};
  std::array<int, 3> captionIds{};  // string ids of Option1..Option3
};
// `timerMode` is the picked timer's mode, -1 while no timer is picked.
DataOptions DataOptionsFor(EmbeddedKind kind, int timerMode);

// The parameter after a click on data option `option` (0..2): unchanged when
// the option picks nothing for the kind.
int ParameterOfOption(EmbeddedKind kind, int option, int timerMode, int parameter);

// OK: either the item code (empty when no kind is chosen) or a message to show.
struct EmbeddedOkResult {
  bool close = true;
  QString code;
  int messageId = 0;  // 0: none
  bool messageHasIcon = true;  // the parameter refusal is shown without an icon
};
// `number` is the text of the kind's list ("" when nothing is picked).
EmbeddedOkResult EmbeddedDataOk(EmbeddedKind kind, const QString& number, int parameter);

}  // namespace mirvane
