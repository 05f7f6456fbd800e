// Print-footer mode: tools put away, title block edited, everything restored.

#include "commands/CommandState.h"
#include "commands/MenuTree.h"
#include "editor/PrintFooterMode.h"
#include "support/CommandPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// The visibility getters return the same variables the setters write, so a test can preset a
// window's state, let the mode read and change it, and then see what was put back. Calls without a
// value to keep are only counted.
class FakeFooterHost : public PrintFooterHost {
 public:
  bool ToolboxVisible() const override { return toolbox; }
  bool ErrorListVisible() const override { return errors; }
  bool ToolbarVisible() const override { return toolbar; }
  void SetToolboxVisible(bool on) override { toolbox = on; }
  void SetErrorListVisible(bool on) override { errors = on; }
  void SetToolbarVisible(bool on) override { toolbar = on; }
  void SetGridEnabled(bool on) override { grid = on; }
  FooterFields FooterPanelFields() const override { return fields; }
  void SetFooterPanelFields(const FooterFields& f) override { fields = f; }
  void SetFooterPathLine(const QString& t) override { pathLine = t; }
  void SetFooterPanelShown(bool shown) override { panel = shown; }
  void PlaceLadderForFooter() override { ++placed; }
  void SaveSelection() override { ++saves; }
  void RestoreSelection() override { ++restores; }
  void ReportError(const QString& t) override { errorsShown.push_back(t); }

  bool toolbox = true, errors = false, toolbar = true, grid = true, panel = false;
  FooterFields fields;
  QString pathLine;
  int placed = 0, saves = 0, restores = 0;
  QStringList errorsShown;
};

CommandId Popup(int i) { return EditPropertiesItem(i); }

// ShowFooter works as a toggle: the first call enters the mode and the same call again leaves it.
// PrintFooterState must be the same object in both calls, because what was put away is brought
// back from there.
TEST(PrintFooter, EnterPutsEverythingAwayAndLeaveBringsItBack) {
  CommandSet c;
  // Only the first four items get a caption. The rest stay blank, so that leaving can be seen to
  // show captioned items alone.
  for (int i = 0; i < 4; ++i) {
    c.SetCaption(Popup(i), QStringLiteral("item %1").arg(i));
    c.SetVisible(Popup(i), true);
  }
  c.SetVisible(Popup(2), false);  // a hidden item with a caption comes back shown
  // Both marks start cleared although the toolbox is visible. After leaving, the toolbox mark is
  // set and the error list mark is not, so the marks follow the restored windows and not their own
  // earlier values.
  c.SetChecked(CommandId::mnuViewFuncSelector, false);
  c.SetChecked(CommandId::mnuViewErrors, false);
  ProgramData p;
  p.ProgramPath = "/home/u/pump.kw6";
  p.TitleBlock[0] = "Pump station";
  p.TitleBlock[4] = "31/1/2024";
  PrintFooterState s;
  FakeFooterHost host;
  // The picker starts on 30 April while the title block holds 31 January. Setting the day alone
  // first would ask for 31 April, which does not exist, so the date has to arrive as a whole.
  host.fields.day = 30;
  host.fields.month = 4;

  ShowFooter(c, p, s, host, false);
  EXPECT_TRUE(PrintFooterActive(c));
  EXPECT_TRUE(host.panel);
  EXPECT_FALSE(host.grid);
  EXPECT_FALSE(host.toolbox);
  EXPECT_FALSE(host.toolbar);
  EXPECT_EQ(host.placed, 1);
  EXPECT_EQ(host.pathLine, "Mirvane -  /home/u/pump.kw6");
  EXPECT_EQ(host.fields.text[0], "Pump station");
  EXPECT_EQ(host.fields.day, 31);
  EXPECT_EQ(host.fields.month, 1);
  for (int i = 0; i < kCellPropertyItems; ++i) {
    EXPECT_FALSE(c.Item(Popup(i)).visible);
    EXPECT_TRUE(c.Item(Popup(i)).caption.isEmpty());
  }
  EXPECT_FALSE(c.Item(CommandId::mnuEditFind).enabled);
  EXPECT_FALSE(c.Item(CommandId::mnuEditUndo).visible);
  // The footer command has to stay enabled while the others are shut off, as it is also the way
  // out of the mode.
  EXPECT_TRUE(c.Item(CommandId::mnuEditPrintFooter).enabled);
  EXPECT_FALSE(c.Item(CommandId::mnuFileSave).enabled);
  EXPECT_FALSE(c.Item(CommandId::mnuViewParameters).enabled);
  EXPECT_FALSE(p.ProgramModified);

  // This stands for typing while the panel is shown. Leaving stores the text with the line break
  // turned into a space, and the change marks the program as modified.
  host.fields.text[1] = "Ann\nLee";
  ShowFooter(c, p, s, host, false);
  EXPECT_FALSE(PrintFooterActive(c));
  EXPECT_FALSE(host.panel);
  EXPECT_TRUE(host.grid);
  EXPECT_TRUE(host.toolbox);
  EXPECT_FALSE(host.errors);
  EXPECT_TRUE(host.toolbar);
  EXPECT_TRUE(c.Item(CommandId::mnuViewFuncSelector).checked);
  EXPECT_FALSE(c.Item(CommandId::mnuViewErrors).checked);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(c.Item(Popup(i)).visible) << i;
    EXPECT_EQ(c.Item(Popup(i)).caption, QStringLiteral("item %1").arg(i));
  }
  EXPECT_FALSE(c.Item(Popup(5)).visible) << "items without a caption stay hidden";
  EXPECT_TRUE(c.Item(CommandId::mnuEditFind).enabled);
  EXPECT_TRUE(c.Item(CommandId::mnuEditUndo).visible);
  EXPECT_TRUE(c.Item(CommandId::mnuFileSave).enabled);
  EXPECT_EQ(p.TitleBlock[1], "Ann Lee");
  EXPECT_EQ(p.TitleBlock[4], "31/1/2024");
  EXPECT_TRUE(p.ProgramModified);
  // The selection is saved once and restored once over the whole round trip, not once per call.
  EXPECT_EQ(host.saves, 1);
  EXPECT_EQ(host.restores, 1);
}

// February has no 31st, so reading the title block fails and a single call both enters and leaves
// the mode. The tools and menus must come back as after a normal exit.
TEST(PrintFooter, AStoredDateThatIsNoDateIsReportedAndTheModeLeft) {
  CommandSet c;
  ProgramData p;
  p.TitleBlock[4] = "31/2/2024";
  PrintFooterState s;
  FakeFooterHost host;
  host.fields.day = 3;
  host.fields.month = 3;
  host.fields.year = 2025;
  ShowFooter(c, p, s, host, false);
  ASSERT_EQ(host.errorsShown.size(), 1);
  EXPECT_FALSE(PrintFooterActive(c));
  EXPECT_FALSE(host.panel);
  EXPECT_TRUE(host.toolbox);
  EXPECT_TRUE(c.Item(CommandId::mnuFileSave).enabled);
  EXPECT_EQ(p.TitleBlock[4], "3/3/2025") << "the picker's date replaces the broken one";
}

// Entries 0 to 3 hold the four texts, entry 4 the date as day/month/year without leading zeros,
// and entry 5 the page. Writing back equal values must not mark the program as modified.
TEST(Footer, DatesAndFieldsRoundTrip) {
  ProgramData p;
  p.TitleBlock = {"Plant", "Ann", "1.2", "Bob", "5/7/2024", "3", "", "", ""};
  FooterFields f;
  ASSERT_TRUE(FooterFromTitleBlock(p, f));
  EXPECT_EQ(f.day, 5);
  EXPECT_EQ(f.month, 7);
  EXPECT_EQ(f.year, 2024);
  EXPECT_EQ(f.text[0], "Plant");
  EXPECT_EQ(f.page, "3");
  FooterToTitleBlock(p, f);
  EXPECT_EQ(p.TitleBlock[4], "5/7/2024");
  EXPECT_FALSE(p.ProgramModified) << "nothing changed";

  // Whatever month the picker showed, 31/1 shows as it is.
  FooterFields shown;
  shown.day = 30;
  shown.month = 4;
  p.TitleBlock[4] = "31/1/2024";
  ASSERT_TRUE(FooterFromTitleBlock(p, shown));
  EXPECT_EQ(shown.day, 31);
  EXPECT_EQ(shown.month, 1);

  // Each text fails in its own way: a day past the month's end, parts that are not numbers, one
  // part too few and one too many.
  for (const char* bad : {"31/2/2024", "a/b/c", "1/2", "1/2/3/4"}) {
    p.TitleBlock[4] = bad;
    FooterFields g;
    EXPECT_FALSE(FooterFromTitleBlock(p, g)) << bad;
  }
}

TEST(Footer, EditsMarkTheProgramAndLineBreaksNeverReachAnEntry) {
  ProgramData p;
  FooterFields f;
  // The result is not checked because the title block is still empty; the date is filled in by
  // hand below.
  FooterFromTitleBlock(p, f);
  f.day = 9;
  f.month = 12;
  f.year = 2025;
  FooterToTitleBlock(p, f);
  EXPECT_EQ(p.TitleBlock[4], "9/12/2025");
  EXPECT_FALSE(p.ProgramModified) << "the picker's own date is no edit";

  // A carriage return with its line feed counts as one break and gives one space, not two.
  f.text[1] = "first\r\nsecond\nthird";
  FooterToTitleBlock(p, f);
  EXPECT_EQ(p.TitleBlock[1], "first second third");
  EXPECT_TRUE(p.ProgramModified);

  // The text edit above has set the mark, so it is cleared to show that an edited date sets it
  // again by itself.
  p.ProgramModified = false;
  f.day = 10;
  f.dateEdited = true;
  FooterToTitleBlock(p, f);
  EXPECT_EQ(p.TitleBlock[4], "10/12/2025");
  EXPECT_TRUE(p.ProgramModified);
  EXPECT_EQ(FooterPathLine(p), "Mirvane -  ");
}

}  // namespace
}  // namespace mirvane
