#include "editor/PrintFooterMode.h"

#include "shell/CommandState.h"
#include "shell/MenuTree.h"

namespace mirvane {
namespace {

const QString kFooterItem = QStringLiteral("mnuEditPrintFooter");

QString Popup(int i) { return IndexedName("mnuEditProperties", i); }

// Steps 6 to 9 of leaving: also what an error while entering or leaving runs.
void FinishLeaving(CommandSet& c, ProgramData& p, PrintFooterState& s, PrintFooterHost& host, bool runMode) {
  EnableEditCommands(c, true, runMode);
  c.SetEnabled(QStringLiteral("mnuViewComments"), true);
  c.SetEnabled(QStringLiteral("mnuViewParameters"), true);
  c.SetChecked(kFooterItem, false);
  ShowControls(true, p, host);
  host.SetToolboxVisible(s.ToolboxWasVisible);
  host.SetErrorListVisible(s.ErrorListWasVisible);
  host.SetToolbarVisible(s.ToolbarWasVisible);
  host.FocusLadder();
  host.RestoreSelection();
}

void Enter(CommandSet& c, ProgramData& p, PrintFooterState& s, PrintFooterHost& host, bool runMode) {
  host.SaveSelection();
  host.Diselect_NumberBar();
  host.RefreshLadderScreen(true);
  c.SetChecked(kFooterItem, true);
  EnableEditCommands(c, false, runMode);
  for (const char* item : {"mnuSimulationEnd", "mnuViewZKeys", "mnuViewTextDisplay", "mnuViewComments",
                           "mnuViewParameters"}) {
    c.SetEnabled(QString::fromLatin1(item), false);
  }
  for (int i = 0; i < kCellPropertyItems; ++i) {
    s.SavedPopupCaptions[static_cast<size_t>(i)] = c.Item(Popup(i)).caption;
    c.SetCaption(Popup(i), QString());
    c.SetVisible(Popup(i), false);
  }
  c.SetEnabled(QStringLiteral("mnuEditFind"), false);
  for (const char* item : {"mnuEditUndo", "mnuEditRedo", "mnuEditBar2", "mnuEditBar3"}) {
    c.SetVisible(QString::fromLatin1(item), false);
  }
  host.SetGridEnabled(false);
  c.SetEnabled(kFooterItem, true);
  s.ToolboxWasVisible = host.ToolboxVisible();
  s.ErrorListWasVisible = host.ErrorListVisible();
  s.ToolbarWasVisible = host.ToolbarVisible();
  host.SetToolboxVisible(false);
  host.SetErrorListVisible(false);
  host.SetToolbarVisible(false);
  host.SetFooterPathLine(FooterPathLine(p));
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
    if (caption.isEmpty()) continue;
    c.SetCaption(Popup(i), caption);
    c.SetVisible(Popup(i), true);
  }
  c.SetEnabled(QStringLiteral("mnuEditFind"), true);
  for (const char* item : {"mnuEditBar2", "mnuEditUndo", "mnuEditRedo", "mnuEditBar3"}) {
    c.SetVisible(QString::fromLatin1(item), true);
  }
  host.SetGridEnabled(true);
  if (s.ToolboxWasVisible) c.SetChecked(QStringLiteral("mnuViewFuncSelector"), true);
  if (s.ErrorListWasVisible) c.SetChecked(QStringLiteral("mnuViewErrors"), true);
  FinishLeaving(c, p, s, host, runMode);
}

}  // namespace

bool PrintFooterActive(const CommandSet& c) { return c.Item(kFooterItem).checked; }

void ShowFooter(CommandSet& c, ProgramData& p, PrintFooterState& s, PrintFooterHost& host, bool runMode) {
  if (PrintFooterActive(c)) Leave(c, p, s, host, runMode);
  else Enter(c, p, s, host, runMode);
}

bool ShowControls(bool show, ProgramData& p, PrintFooterHost& host) {
  bool ok = true;
  if (!show) {
    FooterFields f = host.FooterPanelFields();
    ok = FooterFromTitleBlock(p, f);
    host.SetFooterPanelFields(f);
  } else {
    FooterToTitleBlock(p, host.FooterPanelFields());
  }
  host.SetFooterPanelShown(!show);
  return ok;
}

}  // namespace mirvane
