#pragma once
// The password entry of the Password Configuration window: which boxes it
// shows, every check of its Ok button (run against the record read when the
// entry opened, before the device is asked to leave Run mode), and the
// record change it writes. Messages are string ids; no password value ever
// reaches a message.

#include "utilities/DeviceConfigRecord.h"

#include <QString>

#include <array>

namespace mirvane {

// The six boxes: the level-1 (or single) column, then the level-2 column.
enum PasswordBox : int { kBoxNew = 0, kBoxConfirm, kBoxOld, kBoxNew2, kBoxConfirm2, kBoxOld2, kPasswordBoxCount };

struct PasswordEntry {
  bool Setting = true;    // true: set passwords; false: remove them
  bool TwoLevels = false; // device types 8..11
  int Choice = 0;         // PasswordLevelChoice: 1 level 1, 2 level 2, 3 both (two levels only)
  std::array<QString, kPasswordBoxCount> Text;
  std::array<bool, kPasswordBoxCount> Visible{};
};

// A failed check: the message, its icon (warning for the box checks,
// information for the checks against the record) and the box to focus (-1 none).
struct EntryProblem {
  int MessageId = 0;  // 0: no problem
  bool Warning = true;
  int FocusBox = -1;
  explicit operator bool() const { return MessageId != 0; }
};

// Whether the entry handles level 1 (or the single password) and level 2.
inline bool EntryHandlesLevel1(const PasswordEntry& e) { return !e.TwoLevels || e.Choice == 1 || e.Choice == 3; }
inline bool EntryHandlesLevel2(const PasswordEntry& e) { return e.TwoLevels && (e.Choice == 2 || e.Choice == 3); }

// The boxes an entry shows for a record read when it opens.
std::array<bool, kPasswordBoxCount> EntryBoxes(bool setting, bool twoLevels, int choice,
                                               const DeviceConfigRecord& record);

// The typed value of a box (leading zeros dropped); 0 for an empty box.
int PasswordValue(const QString& text);

// Lengths (4 digits) and zero passwords.
EntryProblem CheckEntryBoxes(const PasswordEntry& entry);
// The old passwords against the record, and new = confirm.
EntryProblem CheckEntryAgainstRecord(const PasswordEntry& entry, const DeviceConfigRecord& record);
// The record to write: the entry's passwords set or removed, every other field as read.
DeviceConfigRecord ApplyPasswordEntry(const PasswordEntry& entry, const DeviceConfigRecord& record);

}  // namespace mirvane
