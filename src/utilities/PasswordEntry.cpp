/*
 * Validates a password form in two stages and turns it into a changed record. EntryBoxes decides
 * which boxes are visible, CheckEntryBoxes tests the typed text alone, CheckEntryAgainstRecord
 * compares it with the record that was read, and ApplyPasswordEntry builds the new record without
 * repeating either check, so it must come last. They choose levels through the same two
 * EntryHandles functions, so a level that is not handled is neither checked nor changed.
 */
#include "utilities/PasswordEntry.h"

namespace mirvane {
namespace {

bool Short(const PasswordEntry& e, int box) { return e.Text[static_cast<size_t>(box)].size() < 4; }
bool Shown(const PasswordEntry& e, int box) { return e.Visible[static_cast<size_t>(box)]; }
int Value(const PasswordEntry& e, int box) { return PasswordValue(e.Text[static_cast<size_t>(box)]); }

EntryProblem Warn(int id) { return {id, true, -1}; }
EntryProblem Inform(int id, int box) { return {id, false, box}; }

}  // namespace

// Removing shows just the old box of a handled level, enabled or not. Setting shows new and
// confirm, plus old when a password is already enabled: setting both levels with only level 1
// enabled shows every box but kBoxOld2.
std::array<bool, kPasswordBoxCount> EntryBoxes(bool setting, bool twoLevels, int choice,
                                               const DeviceConfigRecord& record) {
  std::array<bool, kPasswordBoxCount> v{};
  PasswordEntry e;
  e.TwoLevels = twoLevels;
  e.Choice = choice;
  const bool l1 = EntryHandlesLevel1(e), l2 = EntryHandlesLevel2(e);
  if (l1) {
    v[kBoxNew] = v[kBoxConfirm] = setting;
    v[kBoxOld] = !setting || PasswordEnabled(record.PasswordFlags1);
  }
  if (l2) {
    v[kBoxNew2] = v[kBoxConfirm2] = setting;
    v[kBoxOld2] = !setting || PasswordEnabled(record.PasswordFlags2);
  }
  return v;
}

int PasswordValue(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok);
  // "0042" gives 42; text that does not parse gives 0, which the zero checks refuse for a new
  // password.
  return ok ? v : 0;
}

EntryProblem CheckEntryBoxes(const PasswordEntry& e) {
  if (e.Setting) {
    // Level 2 is tested before level 1, so when both are short the user sees 179, not 178.
    // CheckEntryAgainstRecord goes the other way round.
    if (EntryHandlesLevel2(e)) {
      if ((Shown(e, kBoxOld2) && Short(e, kBoxOld2)) || Short(e, kBoxConfirm2) || Short(e, kBoxNew2)) return Warn(179);
      if (Value(e, kBoxNew2) == 0 || Value(e, kBoxConfirm2) == 0) return Warn(4256);
    }
    if (EntryHandlesLevel1(e)) {
      if ((Shown(e, kBoxOld) && Short(e, kBoxOld)) || Short(e, kBoxNew) || Short(e, kBoxConfirm))
        return Warn(e.TwoLevels ? 178 : 4301);
      if (Value(e, kBoxNew) == 0 || Value(e, kBoxConfirm) == 0) return Warn(4256);
    }
    return {};
  }
  if (EntryHandlesLevel2(e) && Short(e, kBoxOld2)) return Warn(179);
  if (EntryHandlesLevel1(e) && Short(e, kBoxOld)) return Warn(e.TwoLevels ? 178 : 4301);
  return {};
}

EntryProblem CheckEntryAgainstRecord(const PasswordEntry& e, const DeviceConfigRecord& r) {
  const bool l1 = EntryHandlesLevel1(e), l2 = EntryHandlesLevel2(e);
  // An old password is compared only while its enabled bit is set; otherwise whatever the old box
  // holds passes.
  const bool on1 = PasswordEnabled(r.PasswordFlags1), on2 = PasswordEnabled(r.PasswordFlags2);
  if (!e.TwoLevels) {
    if (on1 && Value(e, kBoxOld) != r.Password1) return Inform(4235, kBoxOld);
    if (e.Setting && Value(e, kBoxNew) != Value(e, kBoxConfirm)) return Inform(4236, kBoxConfirm);
    return {};
  }
  if (!e.Setting) {
    if (l1 && on1 && Value(e, kBoxOld) != r.Password1) return Inform(174, kBoxOld);
    if (l2 && on2 && Value(e, kBoxOld2) != r.Password2) return Inform(176, kBoxOld2);
    return {};
  }
  if (l1) {
    if (on1 && Value(e, kBoxOld) != r.Password1) return Inform(174, kBoxOld);
    if (Value(e, kBoxNew) != Value(e, kBoxConfirm)) return Inform(175, kBoxConfirm);
  }
  if (l2) {
    if (on2 && Value(e, kBoxOld2) != r.Password2) return Inform(176, kBoxOld2);
    if (Value(e, kBoxNew2) != Value(e, kBoxConfirm2)) return Inform(177, kBoxConfirm2);
  }
  return {};
}

DeviceConfigRecord ApplyPasswordEntry(const PasswordEntry& e, const DeviceConfigRecord& current) {
  DeviceConfigRecord next = current;
  if (EntryHandlesLevel1(e)) {
    // The cast relies on the four-digit limit of the boxes: at most 9999, which fits 16 bits.
    if (e.Setting) SetPasswordWord(next.Password1, next.PasswordFlags1, static_cast<uint16_t>(Value(e, kBoxNew)));
    else RemovePasswordWord(next.Password1, next.PasswordFlags1);
  }
  if (EntryHandlesLevel2(e)) {
    if (e.Setting) SetPasswordWord(next.Password2, next.PasswordFlags2, static_cast<uint16_t>(Value(e, kBoxNew2)));
    else RemovePasswordWord(next.Password2, next.PasswordFlags2);
  }
  return next;
}

}  // namespace mirvane
