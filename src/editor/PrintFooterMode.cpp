/*
 * Switches the main window between ladder editing and the print-footer panel, with the check mark
 * of the footer menu item as the record of which mode is on. Enter saves the selection, popup
 * captions, window visibility and layout, then disables or hides the editing tools and fills the
 * panel from the title block. Leave puts the menu back and hands over to FinishLeaving, which
 * stores the panel into the title block and restores the windows. PrintFooterState carries the
 * saved values from one call to the next, so the same object has to be passed to both.
 */
#include "editor/PrintFooterMode.h"

#include "commands/CommandState.h"
#include "commands/MenuTree.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace mirvane {
namespace {

constexpr CommandId kFooterItem = CommandId::mnuEditPrintFooter;

CommandId Popup(int i) { return EditPropertiesItem(i); }

// Steps 6 to 9 of leaving: also what an error while entering or leaving runs.
void FinishLeaving(CommandSet& c, ProgramData& p, PrintFooterState& s, PrintFooterHost& host, bool runMode) {
  EnableEditCommands(c, true, runMode);
  c.SetEnabled(CommandId::mnuViewComments, true);
  c.SetEnabled(CommandId::mnuViewParameters, true);
  // From here on PrintFooterActive reports that the mode is off.
  c.SetChecked(kFooterItem, false);
  ShowControls(true, p, host);
  host.SetToolboxVisible(s.ToolboxWasVisible);
  host.SetErrorListVisible(s.ErrorListWasVisible);
  host.SetToolbarVisible(s.ToolbarWasVisible);
  // Showing the windows again re-fits them around the ladder's footer size.
  host.RestoreChildLayout();
  host.FocusLadder();
  host.RestoreSelection();
}

void Enter(CommandSet& c, ProgramData& p, PrintFooterState& s, PrintFooterHost& host, bool runMode) {
  // Saved first, because the calls that follow clear the number bar and redraw the ladder.
  host.SaveSelection();
  host.Diselect_NumberBar();
  host.RefreshLadderScreen(true);
  c.SetChecked(kFooterItem, true);
  EnableEditCommands(c, false, runMode);
  for (CommandId item : {CommandId::mnuSimulationEnd, CommandId::mnuViewZKeys, CommandId::mnuViewTextDisplay,
                         CommandId::mnuViewComments, CommandId::mnuViewParameters}) {
    c.SetEnabled(item, false);
  }
  // The saved caption also tells Leave which items to bring back. SavedPopupCaptions has 20
  // places, so kCellPropertyItems must not exceed that.
  for (int i = 0; i < kCellPropertyItems; ++i) {
    s.SavedPopupCaptions[static_cast<size_t>(i)] = c.Item(Popup(i)).caption;
    c.SetCaption(Popup(i), QString());
    c.SetVisible(Popup(i), false);
  }
  c.SetEnabled(CommandId::mnuEditFind, false);
  for (CommandId item :
       {CommandId::mnuEditUndo, CommandId::mnuEditRedo, CommandId::mnuEditBar2, CommandId::mnuEditBar3}) {
    c.SetVisible(item, false);
  }
  host.SetGridEnabled(false);
  // Choosing this item again is a way out of the mode, so it is enabled after the editing commands
  // have been switched off.
  c.SetEnabled(kFooterItem, true);
  // Visibility and layout are read before anything is hidden; taken later, they would describe the
  // footer mode and not the user's arrangement.
  s.ToolboxWasVisible = host.ToolboxVisible();
  s.ErrorListWasVisible = host.ErrorListVisible();
  s.ToolbarWasVisible = host.ToolbarVisible();
  host.SaveChildLayout();
  host.SetToolboxVisible(false);
  host.SetErrorListVisible(false);
  host.SetToolbarVisible(false);
  host.SetFooterPathLine(FooterPathLine(p));
  // ShowControls shows the panel even when it gives false, so FinishLeaving has to hide it again.
  if (!ShowControls(false, p, host)) {
    host.ReportError(QStringLiteral("The stored print date \"%1\" is not a valid date.").arg(p.TitleBlock[4]));
    FinishLeaving(c, p, s, host, runMode);
    return;
  }
  host.PlaceLadderForFooter();
}

void Leave(CommandSet& c, ProgramData& p, PrintFooterState& s, PrintFooterHost& host, bool runMode) {
  for (int i = 0; i < kCellPropertyItems; ++i) {
    const QString& caption = s.SavedPopupCaptions[static_cast<size_t>(i)];
    // No saved caption means that the item had none when the mode began, so it stays hidden.
    if (caption.isEmpty()) continue;
    c.SetCaption(Popup(i), caption);
    c.SetVisible(Popup(i), true);
  }
  c.SetEnabled(CommandId::mnuEditFind, true);
  for (CommandId item :
       {CommandId::mnuEditBar2, CommandId::mnuEditUndo, CommandId::mnuEditRedo, CommandId::mnuEditBar3}) {
    c.SetVisible(item, true);
  }
  host.SetGridEnabled(true);
  if (s.ToolboxWasVisible) c.SetChecked(CommandId::mnuViewFuncSelector, true);
  if (s.ErrorListWasVisible) c.SetChecked(CommandId::mnuViewErrors, true);
  FinishLeaving(c, p, s, host, runMode);
}

}  // namespace

bool PrintFooterActive(const CommandSet& c) { return c.Item(kFooterItem).checked; }

void ShowFooter(CommandSet& c, ProgramData& p, PrintFooterState& s, PrintFooterHost& host, bool runMode) {
  if (PrintFooterActive(c)) Leave(c, p, s, host, runMode);
  else Enter(c, p, s, host, runMode);
}

// `show` speaks of the ladder's normal controls, so the panel gets the opposite value.
bool ShowControls(bool show, ProgramData& p, PrintFooterHost& host) {
  bool ok = true;
  if (!show) {
    // The panel's present fields are the starting point, so that the picker keeps its date when
    // the title block holds none.
    FooterFields f = host.FooterPanelFields();
    ok = FooterFromTitleBlock(p, f);
    host.SetFooterPanelFields(f);
  } else {
    FooterToTitleBlock(p, host.FooterPanelFields());
  }
  host.SetFooterPanelShown(!show);
  return ok;
}

// Texts and page are filled before the date is examined, so they are valid even when the result is
// false. "31/1/2024" gives day 31, month 1, year 2024; "31/2/2024" names no real day and "1/2" has
// only two parts, so both give false and leave the date in `f` alone.
bool FooterFromTitleBlock(const ProgramData& p, FooterFields& f) {
  for (int i = 0; i < 4; ++i) f.text[static_cast<size_t>(i)] = p.TitleBlock[static_cast<size_t>(i)];
  f.page = p.TitleBlock[5];
  const QString& stored = p.TitleBlock[4];
  if (stored.isEmpty()) return true;
  const QStringList parts = stored.split(QLatin1Char('/'));
  if (parts.size() != 3) return false;
  bool okDay = false, okMonth = false, okYear = false;
  const int day = parts[0].trimmed().toInt(&okDay);
  const int month = parts[1].trimmed().toInt(&okMonth);
  const int year = parts[2].trimmed().toInt(&okYear);
  // The whole date is taken at once, so a day that the picker's former month
  // lacks (31/1 after a 30-day month) still shows.
  if (!okDay || !okMonth || !okYear || !QDate(year, month, day).isValid()) return false;
  f.day = day;
  f.month = month;
  f.year = year;
  return true;
}

void FooterToTitleBlock(ProgramData& p, const FooterFields& f) {
  static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
  // An entry is written only when it differs, so storing an unchanged panel does not mark the
  // program as modified. With `marks` false the entry is still written, but the flag is left
  // alone.
  auto store = [&](int entry, const QString& value, bool marks = true) {
    QString& slot = p.TitleBlock[static_cast<size_t>(entry)];
    if (slot != value) {
      slot = value;
      if (marks) p.ProgramModified = true;
    }
  };
  for (int i = 0; i < 4; ++i) {
    QString text = f.text[static_cast<size_t>(i)];
    // A run of breaks becomes one space, so CR LF does not give two. This comes before the cut to
    // kFooterTextMax, which therefore counts the text as it is stored.
    text.replace(lineBreaks, QStringLiteral(" "));
    store(i, text.left(kFooterTextMax));
  }
  // The picker always holds a date; merely looking at the footer of a program
  // without one must not count as a change.
  store(4, QStringLiteral("%1/%2/%3").arg(f.day).arg(f.month).arg(f.year), f.dateEdited);
  store(5, f.page);
}

QString FooterPathLine(const ProgramData& p) { return QStringLiteral("Mirvane -  ") + p.ProgramPath; }

}  // namespace mirvane
