#pragma once
// Print-footer mode: the ladder window becomes an editor of the title-block
// fields that printouts carry, with every editing tool put away until the user
// leaves the mode. The menu side works on the main window's CommandSet; the
// windows' side goes through PrintFooterHost.

#include "model/ProgramData.h"

#include <QString>

#include <array>

namespace mirvane {

class CommandSet;

// The footer fields of the print-footer mode.
struct FooterFields {
  std::array<QString, 4> text;  // project, author, version, approved by
  int day = 1, month = 1, year = 2000;
  QString page;
  bool dateEdited = false;  // the user changed the picker
};

constexpr int kFooterTextMax = 44;

// The footer panel's captions (Label4(0..5): project, author, approved by,
// version, date, page no.), in twips inside the panel. Each reaches to the
// box beside it, so that the longest caption of the four languages shows
// whole; the detailed print draws them at the same places.
struct FooterLabelPlace {
  int x, y, width;
  int stringId;
};
constexpr FooterLabelPlace kFooterLabelPlaces[6] = {
    {120, 120, 1200, 4055}, {120, 540, 1200, 4057}, {4560, 540, 1860, 4122},
    {4560, 120, 1860, 4056}, {8610, 120, 1650, 4050}, {8610, 540, 1650, 4123},
};
constexpr int kFooterLabelHeight = 315;

// show false of ShowControls: the fields from the title block. The picker's
// date stays as `current` when the stored date is empty; false (fields filled,
// date as `current`) when the stored date is no valid day/month/year.
bool FooterFromTitleBlock(const ProgramData& p, FooterFields& f);

// show true of ShowControls: the fields into the title block. Line breaks do
// not reach an entry; ProgramModified is set when an entry changed.
void FooterToTitleBlock(ProgramData& p, const FooterFields& f);

// The path line of the footer panel.
QString FooterPathLine(const ProgramData& p);

struct PrintFooterState {
  std::array<QString, 20> SavedPopupCaptions;
  bool ToolboxWasVisible = false;
  bool ErrorListWasVisible = false;
  bool ToolbarWasVisible = false;
};

class PrintFooterHost {
 public:
  virtual ~PrintFooterHost() = default;
  virtual void SaveSelection() {}
  virtual void RestoreSelection() {}
  virtual void Diselect_NumberBar() {}
  virtual void RefreshLadderScreen(bool check) { (void)check; }
  virtual bool ToolboxVisible() const { return false; }
  virtual bool ErrorListVisible() const { return false; }
  virtual bool ToolbarVisible() const { return false; }
  virtual void SetToolboxVisible(bool on) { (void)on; }
  virtual void SetErrorListVisible(bool on) { (void)on; }
  virtual void SetToolbarVisible(bool on) { (void)on; }
  virtual void SetGridEnabled(bool on) { (void)on; }
  // The footer panel: its fields, its path line and whether it shows (the
  // panel and OK shown, the scroll bar hidden, or the other way round).
  virtual FooterFields FooterPanelFields() const { return {}; }
  virtual void SetFooterPanelFields(const FooterFields& f) { (void)f; }
  virtual void SetFooterPathLine(const QString& text) { (void)text; }
  virtual void SetFooterPanelShown(bool shown) { (void)shown; }
  // The ladder window at 0,0 with 15315 x 12190 twips.
  virtual void PlaceLadderForFooter() {}
  // The child windows' places and sizes, kept before the mode moves anything
  // and put back exactly when it ends.
  virtual void SaveChildLayout() {}
  virtual void RestoreChildLayout() {}
  virtual void FocusLadder() {}
  virtual void ReportError(const QString& text) { (void)text; }
};

bool PrintFooterActive(const CommandSet& c);

// Enters the mode when File > Edit Print Footer has no check mark, leaves it
// when it has one (also the OK button of the panel).
void ShowFooter(CommandSet& c, ProgramData& p, PrintFooterState& s, PrintFooterHost& host, bool runMode);

// false: the panel shown and filled from the title block (false returned when
// the stored date is no date); true: the panel stored into the title block and
// hidden.
bool ShowControls(bool show, ProgramData& p, PrintFooterHost& host);

}  // namespace mirvane
