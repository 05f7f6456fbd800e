/*
 * Keeps the main window's start-up and shut-down rules apart from the window itself. Stored
 * settings are validated as they are read, so callers get usable numbers whatever the registry
 * holds. Closing and File > New turn the run state, the modified flag and the user's answers into
 * a decision, reaching the window only through hooks or a callback. The rest computes version
 * text, caption and child window geometry from its arguments and constants.
 */
#include "shell/StartupShutdown.h"

#include "model/Language.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "platform/Twips.h"

#include <QStringList>

#include <cmath>

namespace mirvane {
namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kStartup = QStringLiteral("Startup");

// The largest geometry a window takes, in pixels (Qt's widget size limit).
constexpr double kMaxPlacementPixels = 16777215;

enum class Range { Position, Size };

// A stored value outside what a window can take (1e30, inf, nan, a size of 0)
// would reach the int conversion of the window geometry: its default instead.
double ReadNumber(const QString& key, double fallback, Range range) {
  bool ok = false;
  // Parsed as a float, the precision the values are written with; text that is no number or
  // overflows a float clears ok.
  const double d = GetSetting(kSettings, key).trimmed().toFloat(&ok);
  if (!ok || !std::isfinite(d)) return fallback;
  // The limit is in pixels but the setting is in twips, so only the test uses px and the twips
  // value is returned.
  const double px = d / kTwipsPerPixel;
  // A position may be negative, so its magnitude is bounded; a size needs at least one whole
  // pixel.
  const bool inRange = range == Range::Position ? std::abs(px) <= kMaxPlacementPixels
                                                : px >= 1 && px <= kMaxPlacementPixels;
  return inRange ? d : fallback;
}

}  // namespace

MainWindowPlacement ReadMainWindowPlacement() {
  MainWindowPlacement p;
  // Each field's initial value serves as its own fallback, so one bad entry leaves the other three
  // as stored.
  p.left = ReadNumber(QStringLiteral("MainLeft"), p.left, Range::Position);
  p.top = ReadNumber(QStringLiteral("MainTop"), p.top, Range::Position);
  p.width = ReadNumber(QStringLiteral("MainWidth"), p.width, Range::Size);
  p.height = ReadNumber(QStringLiteral("MainHeight"), p.height, Range::Size);
  return p;
}

void WriteMainWindowPlacement(const MainWindowPlacement& p) {
  SaveSetting(kSettings, QStringLiteral("MainLeft"), QString::number(static_cast<float>(p.left)));
  SaveSetting(kSettings, QStringLiteral("MainTop"), QString::number(static_cast<float>(p.top)));
  SaveSetting(kSettings, QStringLiteral("MainWidth"), QString::number(static_cast<float>(p.width)));
  SaveSetting(kSettings, QStringLiteral("MainHeight"), QString::number(static_cast<float>(p.height)));
}

int ReadViewMode() {
  bool ok = false;
  // A number too large for a short also clears ok and ends up as style 0.
  const int mode = GetSetting(kStartup, QStringLiteral("ViewMode"), QStringLiteral("0")).trimmed().toShort(&ok);
  return ok && mode >= 0 && mode <= 2 ? mode : 0;
}

void WriteViewMode(int mode) { SaveSetting(kStartup, QStringLiteral("ViewMode"), QString::number(mode)); }

QString AppVersion() {
  const QStringList parts = QStringLiteral(MIRVANE_VERSION_TEXT).split(u'.');
  QStringList out;
  // Always yields three parts: toInt drops leading zeros and turns non-numeric text into 0, and a
  // missing part becomes 0, so "3.1" gives "3.1.0".
  for (int i = 0; i < 3; ++i) out << QString::number(i < parts.size() ? parts[i].toInt() : 0);
  return out.join(u'.');
}

QString VersionText(int languageOffset) {
  return ResText(116, languageOffset) + u' ' + AppVersion() + ResText(117, languageOffset);
}

CloseDecision QueryClose(bool runMode, bool programModified, int languageOffset, Prompts& prompts,
                         CloseHooks& hooks) {
  // The run is settled before unsaved changes are looked at; this branch returns without the save
  // question, which is left to the close that follows the run.
  if (runMode) {
    const auto a = prompts.Message(ResText(4210, languageOffset), PromptIcon::Question, PromptButtons::YesNo);
    if (a != PromptAnswer::Yes) return CloseDecision::Cancel;
    // The run's loop is still on the stack: stop it and close once it returned.
    hooks.StopRun();
    return CloseDecision::CloseAfterRun;
  }
  if (programModified) {
    const auto a =
        prompts.Message(ResText(4211, languageOffset), PromptIcon::Warning, PromptButtons::YesNoCancel);
    if (a == PromptAnswer::No) return CloseDecision::CloseWithoutCopy;
    // Anything but Yes or No keeps the program open.
    if (a != PromptAnswer::Yes) return CloseDecision::Cancel;
    const int result = hooks.SaveProgram();
    if (result != kSaveDone) return CloseDecision::Cancel;
  }
  // Reached only with an unmodified program or after a completed save.
  hooks.WriteExitCopy();
  return CloseDecision::Close;
}

// Asks the same question as closing does, but knows nothing of a run and writes no exit copy.
bool ConfirmDiscardForNew(bool programModified, int languageOffset, Prompts& prompts,
                          const std::function<int()>& saveProgram) {
  if (!programModified) return true;
  const auto a = prompts.Message(ResText(4211, languageOffset), PromptIcon::Warning, PromptButtons::YesNoCancel);
  if (a == PromptAnswer::No) return true;
  if (a != PromptAnswer::Yes) return false;
  return (saveProgram ? saveProgram() : kSaveDone) == kSaveDone;
}

ChildWindowLayout ComputeChildWindowLayout(int mainWidth, int mainHeight, int statusBarHeight, int innerWidth,
                                           int toolboxBarWidth) {
  ChildWindowLayout l;
  // 730 and 3070 twips are kept free beside and below the ladder. A main window 10000 high with a
  // 300 status bar gives a ladder height of 6630; the error list starts at that height and the
  // toolbox reaches down to 9700.
  const int ladderWidth = mainWidth - 730;
  const int ladderHeight = mainHeight - statusBarHeight - 3070;
  l.ladder = QRect(0, 0, ladderWidth, ladderHeight);
  // From a main width of 15980 the toolbox sits against the right inner edge; below that it
  // touches the ladder, so a width of 12000 puts it at 11270.
  const int toolboxLeft = ladderWidth >= 15250 ? innerWidth - toolboxBarWidth : ladderWidth;
  l.toolbox = QRect(toolboxLeft, 0, toolboxBarWidth, ladderHeight + 3070);
  l.errorList = QPoint(0, ladderHeight);
  return l;
}

QString MainWindowCaption(const QString& programTitle, const QString& programPath) {
  return QStringLiteral("Mirvane      ( ") + programTitle + QStringLiteral(" )  ( ") + programPath +
         QStringLiteral(" )");
}

}  // namespace mirvane
