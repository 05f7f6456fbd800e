#pragma once
// The device clock and its daylight-saving rule: the register words and their
// checks, and the commands of the Device clock dialog (read, set, the PC clock
// into the device, read and set the rule) run over the utilities' link. Dates
// and times stay QDate/QTime values here; the dialog formats them.

#include "utilities/DeviceCommandStart.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace mirvane {

// The dates the dialog's date picker can show.
inline const QDate kClockFirstDate{1601, 1, 1};
inline const QDate kClockLastDate{9999, 12, 31};

// Entries of the rule's lists: weeks First..Last, days Sunday..Saturday,
// months January..December, offset hours 0..3 and minutes 0..59.
inline constexpr int kDstWeeks = 5;
inline constexpr int kDstDays = 7;
inline constexpr int kDstMonths = 12;
inline constexpr int kDstOffsetHours = 4;
inline constexpr int kDstOffsetMinutes = 60;

// The six words of registers 384..389: day, month, full year, hour, minute, second.
std::vector<uint16_t> ClockRegisterWords(const QDate& date, const QTime& time);
// A function-3 reply of those registers (low bytes from `position`, the year
// whole). nullopt when any value is no date or time the pickers can show.
std::optional<QDateTime> DecodeClockRegisters(const QByteArray& reply, int position);
// An older device's date item (day, month, year - 2000); nullopt when it is no date.
std::optional<QDate> DecodeDeviceDateItem(const std::array<uint8_t, 3>& bytes);
std::optional<QTime> DecodeDeviceTimeItem(const std::array<uint8_t, 3>& bytes);

// The daylight-saving rule as the dialog shows it; week, day and month are
// list positions.
struct DstRule {
  bool on = false;
  int beginWeek = 0, beginDay = 0, beginMonth = 0;
  QTime beginTime{0, 0};
  int endWeek = 1, endDay = 1, endMonth = 1;
  QTime endTime{0, 0};
  int offsetHours = 0, offsetMinutes = 0;
  bool operator==(const DstRule&) const = default;
};

// Registers 390..402 for a rule that is on.
std::vector<uint16_t> DstRegisterWords(const DstRule& rule);
// Begin and end differ in week, day or month (the times do not count).
bool DstBeginEndDifferent(const DstRule& rule);

// A function-3 reply of registers 390..402 checked against the lists. `rule`
// is set only when every value fits (with daylight saving off only `on` is
// meaningful); `messages` are the string ids of the values that do not.
struct DstDecoded {
  std::optional<DstRule> rule;
  std::vector<int> messages;
};
DstDecoded DecodeDstRegisters(const QByteArray& reply);

// The Device clock dialog as its commands see it.
class ClockDialogHost {
 public:
  virtual ~ClockDialogHost() = default;
  // Busy (false): controls off, Stop shown, hourglass; idle (true) again.
  virtual void EnableControls(bool enabled) = 0;
  virtual QDate PickerDate() const = 0;
  virtual QTime PickerTime() const = 0;
  virtual void ShowClock(const QDate& date, const QTime& time) = 0;
  virtual DstRule DstChoice() const = 0;
  // `rule.on` false: only the check box changes, the rule's controls stay.
  virtual void ShowDst(const DstRule& rule) = 0;
};

// What the commands work with. `pcClock` is the PC's clock (tests may set their own).
struct ClockCommands {
  UtilityLink& u;
  ClockDialogHost& host;
  int languageOffset = 0;
  std::function<QDateTime()> pcClock = [] { return QDateTime::currentDateTime(); };
  // The answer to the save question of the Set DST exchange running now.
  bool DstSaveConfirmed = false;
};

// Read Device Clock: the device's clock into the pickers, then 4306 or 4307.
void ReadDeviceClockCommand(ClockCommands& c);
// Set Device Clock: the pickers into the device, then 4298 or 4299. With
// `fromPcClock` (Transfer System Clock) the PC's time is taken just before the
// write and shown in the pickers as well.
void SetDeviceClockCommand(ClockCommands& c, bool fromPcClock = false);
// Read DST / Set DST.
void ReadDstCommand(ClockCommands& c);
void SetDstCommand(ClockCommands& c);

// The save question of Set DST (strings 196, 197, 198); true for Yes.
bool AskSaveDstPermanently(int languageOffset);

// What Stop does while a command waits: the waiting exchange ends as failed.
void RequestClockCommandStop(DeviceLink& link);

}  // namespace mirvane
