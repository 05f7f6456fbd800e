/*
 * Drives the comments dialog, the find dialog and the Edit menu of the main window through real
 * widgets, each test on its own AppContext. In the comments dialog one edit box floats over the
 * current cell of a grid; its text moves into the grid when the cell or tab is left, and reaches
 * the program only on Apply or OK. The tests follow a text along that path and count the refreshes
 * it causes. Key presses need a shown and active window, which is why the dialogs are shown before
 * typing starts.
 */
#include "cellmenus/CellContextMenu.h"
#include "support/CommandPrinters.h"
#include "support/Screenshots.h"
#include "cellmenus/ui/frmAllComments.h"
#include "editor/ui/frmFind.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedPrompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QApplication>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// Reads the key stored as tab data and not the visible tab text, so the same English keys are
// found under any language setting.
QStringList TabKeys(const frmAllComments& d) {
  QStringList keys;
  for (int i = 0; i < d.tabs()->count(); ++i) keys << d.tabs()->tabData(i).toString();
  return keys;
}

// The dialog takes its tabs from the model and the selected modules, so each setup gets a newly
// built dialog. With model 1 and only the middle module selected, K and V tabs appear, while the J
// inputs of the first module do not.
TEST(CommentsDialog, TabsFollowModulesAndModel) {
  AppContext ctx;
  ctx.program.DeviceModelIndex = 0;
  {
    frmAllComments d(ctx.document, ctx.settings, ctx.scale);
    EXPECT_EQ(TabKeys(d).join(u'|'),
              QStringLiteral("Input I|Output Q|Timers|Counters|Comapre Counters|Auxiliary Relays|Time Switches|"
                             "Z Keys|Soft text|Hour Meter"));
  }
  ctx.program.DeviceModelIndex = 1;
  ctx.program.ExtModuleSelected = {0, 1, 0};
  ctx.settings.LanguageOffset = 2700;
  frmAllComments d(ctx.document, ctx.settings, ctx.scale);
  EXPECT_EQ(TabKeys(d).mid(0, 4).join(u'|'), QStringLiteral("Input I|Input K|Output Q|Output V"));
  EXPECT_TRUE(TabKeys(d).contains(QStringLiteral("Analog Functions")));
  // Position 2 is Ext B's inputs now; its rows are K 1 .. K 8.
  d.tabs()->setCurrentIndex(1);
  EXPECT_EQ(d.grid()->rowCount(), 8);
  EXPECT_EQ(d.grid()->item(7, 0)->text(), QStringLiteral("K 8"));
}

// Follows one comment through typing, Apply and Cancel. The comment on J 3 has no tab in this
// setup and shows that Apply leaves elements without a tab untouched.
TEST(CommentsDialog, TypingApplyCancelAndOk) {
  AppContext ctx;
  ctx.program.Comment(ElementKind::I, 0) = QStringLiteral("start");
  ctx.program.Comment(ElementKind::J, 2) = QStringLiteral("module A stays");
  frmAllComments d(ctx.document, ctx.settings, ctx.scale);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  test::Shot(d, QStringLiteral("comments_dialog"));
  QLineEdit* box = d.editBox();
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), QStringLiteral("start"));
  EXPECT_FALSE(d.applyButton()->isEnabled());  // filling the box is no change

  // The filter drops "," and "&" but keeps the spaces on both sides of the "&", so two spaces
  // remain between the words.
  QTest::keyClicks(box, QStringLiteral("pump, & valve"));
  EXPECT_EQ(box->text(), QStringLiteral("pump  valve"));  // the whole text was selected, "," and "&" dropped
  EXPECT_TRUE(d.applyButton()->isEnabled());
  // Typing 80 more characters checks the length limit: the box stops at exactly
  // kElementCommentMax. The checks below compare just the first 11 characters, the length of "pump
  // valve", since the rest is this filler.
  QTest::keyClicks(box, QString(80, u'x'));
  EXPECT_EQ(box->text().size(), kElementCommentMax);

  // Apply writes without leaving the cell.
  QTest::mouseClick(d.applyButton(), Qt::LeftButton);
  EXPECT_EQ(ctx.program.Comment(ElementKind::I, 0).left(11), QStringLiteral("pump  valve"));
  EXPECT_EQ(ctx.program.Comment(ElementKind::J, 2), QStringLiteral("module A stays"));  // an absent tab
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_FALSE(d.applyButton()->isEnabled());

  // A change after Apply, then Cancel: what was applied stays, the change goes.
  QTest::keyClicks(box, QStringLiteral("dropped"));
  d.reject();
  EXPECT_EQ(ctx.program.Comment(ElementKind::I, 0).left(11), QStringLiteral("pump  valve"));
}

// The first dialog shows that OK without an edit neither marks the program as modified nor calls
// the refresh callback. The second one makes a change without key presses.
TEST(CommentsDialog, OkWithoutChangeLeavesModifiedAloneAndLineBreaksGo) {
  AppContext ctx;
  {
    frmAllComments d(ctx.document, ctx.settings, ctx.scale);
    int refreshed = 0;
    d.selectElementClass = [&] { ++refreshed; };
    d.okButton()->click();
    EXPECT_FALSE(ctx.program.ProgramModified);
    EXPECT_EQ(refreshed, 0);
  }
  frmAllComments d(ctx.document, ctx.settings, ctx.scale);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  // Pasted text is not filtered, but a line break does not reach the table.
  d.editBox()->setText(QStringLiteral("two\r\nlines, &"));
  int refreshed = 0;
  d.selectElementClass = [&] { ++refreshed; };
  d.okButton()->click();
  EXPECT_EQ(ctx.program.Comment(ElementKind::I, 0), QStringLiteral("two lines, &"));
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_EQ(refreshed, 1);
}

// Shows the dialog and makes it the active window, so that key presses reach the edit box.
void ShowActive(frmAllComments& d) {
  d.show();
  // A failed ASSERT in a helper leaves only the helper, not the calling test, so the test would go
  // on with a window that is not exposed. ASSERT also requires this function to return void.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  d.activateWindow();
  // Activation arrives as an event; handling it here gives the edit box the focus before the first
  // key is sent.
  QApplication::processEvents();
}

// Tab positions shift with model and modules, so tests look them up by key. The result is -1 if no
// tab has that key.
int TabPosition(const frmAllComments& d, const char* key) { return TabKeys(d).indexOf(QLatin1String(key)); }

// Enter and Tab move the comment box down exactly one row, keep the typed
// text in the row left, and wrap from the last row to the first.
TEST(CommentsDialog, EnterAndTabMoveOneRowAndWrap) {
  // Return is the main key and Enter the one on the number pad; Qt reports them as different keys,
  // so both must be handled.
  const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab};
  for (Qt::Key key : keys) {
    SCOPED_TRACE(QTest::toString(key));
    AppContext ctx;
    frmAllComments d(ctx.document, ctx.settings, ctx.scale);
    ShowActive(d);
    QLineEdit* box = d.editBox();
    QTest::keyClicks(box, QStringLiteral("first"));
    QTest::keyClick(box, key);
    EXPECT_EQ(d.grid()->currentRow(), 1);
    // Column 0 holds the element's name and column 1 its comment, so the box has to stay in column
    // 1 as it moves down.
    EXPECT_EQ(d.grid()->currentColumn(), 1);
    EXPECT_EQ(d.grid()->item(0, 1)->text(), QStringLiteral("first"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->hasFocus());
    // Row 1 has no comment yet. Text still in the box would mean that the comment of row 0 had
    // been carried along.
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(d.isVisible()) << "the key is the row's, not the default button's";

    // On the M tab from M 64 to M 1.
    d.tabs()->setCurrentIndex(TabPosition(d, "Auxiliary Relays"));
    ASSERT_EQ(d.grid()->rowCount(), 64);
    // Row 63 is the last of the 64 relays, so the next step has to wrap to row 0.
    d.grid()->setCurrentCell(63, 1);
    EXPECT_EQ(d.grid()->item(63, 0)->text(), QStringLiteral("M 64"));
    QTest::keyClick(d.editBox(), key);
    EXPECT_EQ(d.grid()->currentRow(), 0);
    EXPECT_EQ(d.grid()->item(d.grid()->currentRow(), 0)->text(), QStringLiteral("M 1"));
    EXPECT_TRUE(d.editBox()->isVisible());
  }
}

// Enter and Tab alone change nothing: Apply stays off and OK writes nothing.
TEST(CommentsDialog, MovingWithoutTypingIsNoChange) {
  AppContext ctx;
  // The comment is on the second row so that the box passes over a filled cell on the way: Return
  // goes from row 0 to 1, Tab from 1 to 2. Loading "kept" into the box must not count as an edit.
  ctx.program.Comment(ElementKind::I, 1) = QStringLiteral("kept");
  frmAllComments d(ctx.document, ctx.settings, ctx.scale);
  ShowActive(d);
  QTest::keyClick(d.editBox(), Qt::Key_Return);
  QTest::keyClick(d.editBox(), Qt::Key_Tab);
  EXPECT_EQ(d.grid()->currentRow(), 2);
  EXPECT_FALSE(d.applyButton()->isEnabled());
  d.okButton()->click();
  EXPECT_FALSE(ctx.program.ProgramModified);
  EXPECT_EQ(ctx.program.Comment(ElementKind::I, 1), QStringLiteral("kept"));
}

// An edit left in the box survives a change of tab; OK then writes it, and
// the edits of both tabs.
TEST(CommentsDialog, EditSurvivesATabChange) {
  AppContext ctx;
  frmAllComments d(ctx.document, ctx.settings, ctx.scale);
  ShowActive(d);
  d.grid()->setCurrentCell(2, 1);
  QTest::keyClicks(d.editBox(), QStringLiteral("third input"));
  // The text is still in the box at this point. Changing the tab must store it under input 3
  // before the grid is refilled with timers.
  d.tabs()->setCurrentIndex(TabPosition(d, "Timers"));
  EXPECT_EQ(d.grid()->item(0, 0)->text(), QStringLiteral("T 1"));
  // No cell is chosen on the new tab, so the text goes to the first row, T 1, as the check after
  // OK confirms.
  QTest::keyClicks(d.editBox(), QStringLiteral("delay"));
  // Back on the inputs the edit is shown again.
  d.tabs()->setCurrentIndex(TabPosition(d, "Input I"));
  EXPECT_EQ(d.grid()->item(2, 1)->text(), QStringLiteral("third input"));
  EXPECT_TRUE(ctx.program.Comment(ElementKind::I, 2).isEmpty()) << "nothing is written before Apply or OK";
  d.okButton()->click();
  EXPECT_EQ(ctx.program.Comment(ElementKind::I, 2), QStringLiteral("third input"));
  EXPECT_EQ(ctx.program.Comment(ElementKind::T, 0), QStringLiteral("delay"));
  EXPECT_TRUE(ctx.program.ProgramModified);
}

// Apply, OK and Cancel: what each writes, refreshes and marks.
TEST(CommentsDialog, ApplyOkAndCancel) {
  // One row is a sequence of optional steps (type, apply, type again), a way of closing, and the
  // state expected afterwards. The ladder is refreshed whenever comments are written, but the
  // toolbox only when OK itself writes. Apply followed by OK therefore gives 1 and 0: nothing is
  // left for OK to write.
  struct Case {
    const char* name;
    bool type, apply, typeAgain;
    enum { Ok, CancelButton, Escape } close;
    const char* stored;  // I1's comment afterwards
    bool modified;
    int ladderRefreshes, toolboxRefreshes;
  };
  const Case cases[] = {
      {"OK after a change", true, false, false, Case::Ok, "new", true, 1, 1},
      {"OK without a change", false, false, false, Case::Ok, "old", false, 0, 0},
      {"Cancel drops the change", true, false, false, Case::CancelButton, "old", false, 0, 0},
      {"Esc drops the change", true, false, false, Case::Escape, "old", false, 0, 0},
      {"Apply then Cancel keeps what was applied", true, true, false, Case::CancelButton, "new", true, 1, 0},
      {"Apply then OK only closes", true, true, false, Case::Ok, "new", true, 1, 0},
      {"Apply, a change, then Esc", true, true, true, Case::Escape, "new", true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppContext ctx;
    ctx.program.Comment(ElementKind::I, 0) = QStringLiteral("old");
    frmAllComments d(ctx.document, ctx.settings, ctx.scale);
    int ladder = 0, toolbox = 0;
    // The ladder refresh is a signal of the document and the toolbox refresh a callback on the
    // dialog, so they are counted separately.
    QObject::connect(&ctx.document, &ProgramDocument::elementCommentsChanged, &d, [&] { ++ladder; });
    d.selectElementClass = [&] { ++toolbox; };
    ShowActive(d);
    // The old text is selected when the dialog opens, so typing replaces it and gives "new". The
    // second round adds "er", which must not reach the program.
    if (c.type) QTest::keyClicks(d.editBox(), QStringLiteral("new"));
    if (c.apply) d.applyButton()->click();
    if (c.typeAgain) QTest::keyClicks(d.editBox(), QStringLiteral("er"));
    switch (c.close) {
      case Case::Ok: d.okButton()->click(); break;
      case Case::CancelButton: d.cancelButton()->click(); break;
      // Escape goes to the edit box, where the focus is, and must still close the dialog as
      // rejected.
      case Case::Escape: QTest::keyClick(d.editBox(), Qt::Key_Escape); break;
    }
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), c.close == Case::Ok ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(ctx.program.Comment(ElementKind::I, 0), QLatin1String(c.stored));
    EXPECT_EQ(ctx.program.ProgramModified, c.modified);
    EXPECT_EQ(ladder, c.ladderRefreshes);
    EXPECT_EQ(toolbox, c.toolboxRefreshes);
  }
}

// Scrolling hides the box without moving the current cell; the text typed
// before goes into its own cell when another cell is entered.
TEST(CommentsDialog, ScrollHidesTheBoxAndKeepsItsText) {
  AppContext ctx;
  frmAllComments d(ctx.document, ctx.settings, ctx.scale);
  ShowActive(d);
  // The relay tab has 64 rows, enough for the first row to scroll out of view.
  d.tabs()->setCurrentIndex(TabPosition(d, "Auxiliary Relays"));
  QTest::keyClicks(d.editBox(), QStringLiteral("typed"));
  d.grid()->verticalScrollBar()->setValue(d.grid()->verticalScrollBar()->maximum());
  EXPECT_FALSE(d.editBox()->isVisible());
  EXPECT_EQ(d.grid()->currentRow(), 0);
  EXPECT_EQ(d.grid()->currentColumn(), 1);
  // Entering another cell stores the pending text. It must go to row 0, where it was typed, and
  // not to row 40, although the box was hidden in between.
  d.grid()->setCurrentCell(40, 1);
  EXPECT_EQ(d.grid()->item(0, 1)->text(), QStringLiteral("typed"));
  EXPECT_TRUE(d.editBox()->isVisible());
}

// A search moves through the matches press by press and ends when it comes round to the first one
// again. Q 2 shares the number of the wanted contact and is no match, since the category is I.
TEST(FindDialog, PressesWalkTheMatchesAndTheCaptionFollows) {
  AppContext ctx;
  ProgramBuilder b;
  b.line(1).contact(I(2)).coil(Q(1));
  b.line(30).contact(I(2)).coil(Q(2));
  ctx.program = b.build();
  test::ScriptedPrompts prompts;
  frmFind f(ctx.program, ctx.editor, ctx.settings, ctx.scale, prompts);
  // Takes the place of the main window's cell selection. The result tells the dialog whether the
  // cell could be selected, and the new position is kept in the editor state that the dialog was
  // given.
  f.goToCell = [&](int cell) {
    if (cell < 0 || cell > 2998) return false;
    ctx.editor.SelectedCell = cell;
    return true;
  };
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.categoryList()->setCurrentIndex(f.categoryList()->findText(QStringLiteral("I")));
  QTest::keyClicks(f.numberBox(), QStringLiteral("a2-9"));  // only digits, at most two
  EXPECT_EQ(f.numberBox()->text(), QStringLiteral("29"));
  // Tab is no typing: it leaves the number box.
  f.activateWindow();
  f.numberBox()->setFocus();
  QTest::keyClick(f.numberBox(), Qt::Key_Tab);
  EXPECT_FALSE(f.numberBox()->hasFocus());
  f.numberBox()->setText(QStringLiteral("2"));
  test::Shot(f, QStringLiteral("find_dialog"));
  f.findButton()->click();
  EXPECT_EQ(ctx.editor.SelectedCell, 12);
  EXPECT_EQ(f.findButton()->text(), QStringLiteral("&Find Next"));
  f.findButton()->click();
  EXPECT_EQ(ctx.editor.SelectedCell, 360);
  // The third press wraps from 360 to 12, resets the caption and shows the one message that the
  // prompts have recorded.
  f.findButton()->click();
  EXPECT_EQ(ctx.editor.SelectedCell, 12);
  EXPECT_EQ(f.findButton()->text(), QStringLiteral("&Find"));
  ASSERT_EQ(prompts.texts().size(), 1);
  // Changing the number ends a search.
  f.findButton()->click();
  f.numberBox()->setText(QStringLiteral("3"));
  EXPECT_EQ(f.findButton()->text(), QStringLiteral("&Find"));
}

// Checks the last step, from the state in the CommandSet to the actions of the real Edit menu. The
// language is set before the window is built and is also passed with the menu input.
TEST(CellPopup, TheEditMenuShowsTheMenuState) {
  AppContext ctx;
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(M(3), CoilSetRetentive);
  ctx.program = b.build();
  ctx.settings.LanguageOffset = 900;
  frmMain w(ctx);
  ShowCellContextMenu(w.commands(), CellMenuInput{ctx.program, 10, 1, false, 900});
  QMenu* edit = w.menu(CommandId::mnuEdit);
  ASSERT_NE(edit, nullptr);
  QStringList shown;
  for (QAction* a : edit->actions())
    if (a->isVisible()) shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
  // Undo, Redo and Find are read back from their own actions, so the test checks their place among
  // the items and not their wording.
  EXPECT_EQ(shown.join(u'|'),
            QString::fromUtf8("Recor&tar|&Copiar|Co&lar|-|") + w.action(CommandId::mnuEditUndo)->text() + u'|' +
                w.action(CommandId::mnuEditRedo)->text() + QStringLiteral("|-|") +
                w.action(CommandId::mnuEditFind)->text() +
                QString::fromUtf8("|-|Estado Mudança: Contator|Nível  Alterar :controle remote|Biestável: Configurar|"
                                  "Biestável: Repor|-|Excluir &Bobina|-|&Excluir Linha|&Inserir Linha"));
  EXPECT_TRUE(w.action(CommandId::mnuEditSetRetNonRet_0)->isChecked());
  // Non-retentive Set ticks the other sub-menu item.
  ctx.program.Cell(0, 9) = CoilSet;
  ShowCellContextMenu(w.commands(), CellMenuInput{ctx.program, 10, 1, false, 900});
  EXPECT_TRUE(w.action(CommandId::mnuEditSetRetNonRet_1)->isChecked());
  // The popup is opened only when the variable is set and not empty, so ordinary runs need no
  // visible window here. The short wait lets the menu paint before it is captured.
  if (!qgetenv("MIRVANE_SHOTS").isEmpty()) {
    w.show();
    edit->popup(QPoint(100, 100));
    QTest::qWait(200);
    test::Shot(*edit, QStringLiteral("cell_popup"));
    edit->hide();
  }
}

}  // namespace
}  // namespace mirvane
