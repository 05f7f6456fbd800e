/*
 * Translates between grid rows and device models and applies the user's choice to the program.
 * Storing runs in a fixed order: the row becomes a model, a program of an older model passes the
 * time-switch check, and only then are the model and modules written. The check itself scans the
 * time-switch table, tells the user which switches cannot be carried over, asks for consent and
 * lets the conversion decide the outcome.
 */
#include "shell/ModelSelection.h"

#include "model/Language.h"
#include "platform/Prompts.h"
#include "runmode/TimeSwitchSchedule.h"

#include <QStringList>

#include <exception>

namespace mirvane {

int ModelForGridRow(int row) {
  static constexpr int models[kModelGridRows] = {8, 9, 12, 13};
  return row >= 1 && row <= kModelGridRows ? models[row - 1] : 0;
}

int GridRowForModel(int model) {
  for (int row = 1; row <= kModelGridRows; ++row)
    if (ModelForGridRow(row) == model) return row;
  // The same row that a fresh ModelChoice starts with.
  return 4;
}

std::array<int, 5> ModelGridHeadingIds() { return {346, 4106, 4107, 4108, 4109}; }

std::array<int, 6> ModelGridRowIds(int row) {
  switch (row) {
    case 1: return {164, 374, 139, 157, 159, 375};
    case 2: return {165, 374, 140, 158, 160, 375};
    case 3: return {190, 376, 139, 157, 159, 375};
    default: return {191, 376, 140, 158, 160, 375};
  }
}

bool AnyTimeSwitchUsed(const ProgramData& p) {
  for (const auto& row : p.TimeSwitchTable)
    if (row[kTsColFlags] & kFlagUsed) return true;
  return false;
}

QString UnconvertibleTimeSwitchList(const ProgramData& p) {
  QStringList numbers;
  for (int n = 0; n < kTimeSwitches; ++n) {
    const auto& row = p.TimeSwitchTable[n];
    if (!(row[kTsColFlags] & kFlagUsed)) continue;
    // Compares hour and minute only; the days are judged separately below.
    const bool sameTime = row[kTsColOnHour] == row[kTsColOffHour] && row[kTsColOnMinute] == row[kTsColOffMinute];
    const int on = row[kTsColOnDays], off = row[kTsColOffDays];
    // Days count 1 to 7 and wrap around: ON day 3 with OFF day 2 matches by the difference of 1,
    // while ON day 1 with OFF day 7 gives -6 and needs the second test.
    const bool offDayBefore = on - off == 1 || (on == 1 && off == 7);
    if (sameTime && offDayBefore) numbers << QString::number(n + 1);
  }
  return numbers.join(QStringLiteral(" ,"));
}

bool CheckTimeSwitchCompatibility(ProgramData& p, const QString& catIdText, int languageOffset, Prompts& prompts) {
  try {
    // With no switch in use there is nothing to convert, so the change goes on without a question.
    if (!AnyTimeSwitchUsed(p)) return true;
    const QString list = UnconvertibleTimeSwitchList(p);
    // This list only informs; the Yes/No question below follows whether or not it was shown.
    if (!list.isEmpty()) {
      prompts.Message(ResText(211, languageOffset) + QStringLiteral(" (") + list + QStringLiteral(") ") +
                          ResText(212, languageOffset) + u'\n' + ResText(213, languageOffset),
                      PromptIcon::None, PromptButtons::Ok);
    }
    const auto answer = prompts.Message(ResText(208, languageOffset) + QStringLiteral(" (") + catIdText +
                                            QStringLiteral(") ") + u'\n' + ResText(209, languageOffset) + u'\n' +
                                            ResText(210, languageOffset),
                                        PromptIcon::Information, PromptButtons::YesNo);
    if (answer != PromptAnswer::Yes) return false;
    return UpdateTimeSwitchForNewCatID(p, prompts);
  } catch (const std::exception& e) {
    // An exception from the check or the conversion is shown and counts as a refusal, so the
    // caller keeps the old model.
    prompts.Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
    return false;
  }
}

bool StoreModelChoice(ProgramData& p, const ModelChoice& choice, const QString& catIdText, int languageOffset,
                      Prompts& prompts) {
  const int model = ModelForGridRow(choice.row);
  if (model == 0) return false;
  bool differs = model != p.DeviceModelIndex;
  // Both sides are compared as booleans, so a stored non-zero value other than 1 still equals a
  // ticked module.
  for (int i = 0; i < 3; ++i) differs = differs || (p.ExtModuleSelected[i] != 0) != choice.ext[i];
  if (differs) p.ProgramModified = true;
  // Must run before the next line: it tests the old model, and every model the grid offers is 8 or
  // higher, so after the assignment the check would never run.
  if (p.DeviceModelIndex < 8 && !CheckTimeSwitchCompatibility(p, catIdText, languageOffset, prompts)) return false;
  p.DeviceModelIndex = model;
  for (int i = 0; i < 3; ++i) p.ExtModuleSelected[i] = choice.ext[i] ? 1 : 0;
  return true;
}

// Of the four models in the grid, 8 and 9 qualify while 12 and 13 do not.
bool ModelHasDeviceScreen(int model) {
  switch (model) {
    case 0: case 1: case 4: case 6: case 8: case 9: case 10: case 11: return true;
    default: return false;
  }
}

}  // namespace mirvane
