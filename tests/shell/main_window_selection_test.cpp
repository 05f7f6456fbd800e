// One cell shown selected at a time in the main window as the program starts
// it: after every way the selection moves (clicks, placing a toolbox pick,
// wire and junction toggles, arrow keys, the clipboard, line keys, undo and
// redo, Find, scrolling, a PC run) exactly one ladder cell is painted in the
// selected colour, and it is the cell Delete, F4 and Cut act on. What counts
// as "shown selected" is read from the pixels each cell paints, so a cell
// left in the colour by a path that forgot to repaint it is seen.

#include "editor/LadderNavigation.h"
#include "editor/ui/Form1.h"
#include "editor/ui/FunctionToolbox.h"
#include "editor/ui/LadderCell.h"
#include "editor/ui/frmFind.h"
#include "model/ProgramFile.h"
#include "platform/TimingProfile.h"
#include "platform/ui/Colors.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/EditMenuItems.h"
#include "support/ProgramBuilder.h"
#include "support/RealMainWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"
#include "support/ScriptedFileDialogs.h"
#include "support/WindowLanguages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

const char* const kColumnNames[3] = {"Contact", "Connection", "Coil"};

class MainWindowSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    timing.PastePauseMs = 0;
    SetTiming(&timing);
    ctx.settings.LanguageOffset = language;
    w = test::OpenRealMainWindow(ctx, dir);
    QApplication::processEvents();
    box = w->findChild<FunctionToolbox*>();
    form = w->findChild<Form1*>();
    ASSERT_TRUE(box && form);
  }
  void TearDown() override {
    test::CloseRealMainWindow(w);
    SetTiming(nullptr);
  }

  // --- what the user does

  void Click(QWidget* target, QPoint at = QPoint(5, 5), Qt::MouseButton button = Qt::LeftButton) {
    ASSERT_TRUE(target);
    QTest::mouseClick(target, button, {}, at);
    QApplication::processEvents();
  }
  void PickToolboxRow(const char* classButton, int row) {
    Click(box->button(QLatin1String(classButton)));
    Click(box->findChild<QLabel*>(QStringLiteral("lblElement_%1").arg(row)));
    ASSERT_TRUE(box->RowPicked(row)) << classButton << " " << row;
  }
  void Menu(CommandId item) {
    QAction* a = w->action(item);
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
    QApplication::processEvents();
  }
  void Key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(target, Qt::Key(key), mods);
    QApplication::processEvents();
  }

  // Edit > Find, the element typed in and Find pressed; the window stays open.
  frmFind* FindElement(const char* category, const char* number) {
    w->action(CommandId::mnuEditFind)->trigger();
    QApplication::processEvents();
    auto* find = w->findChild<frmFind*>();
    if (!find) return nullptr;
    find->categoryList()->setCurrentText(QLatin1String(category));
    find->numberBox()->setText(QLatin1String(number));
    Click(find->findButton());
    return find;
  }

  // Cells by the line number shown on the bar (1..250) and the column
  // heading's number (1..3), at the present top line.
  LadderCell* Contact(int line, int column) const {
    return form->cell(kKindContact, 3 * (line - 1 - ctx.editor.TopLine) + column - 1);
  }
  LadderCell* Link(int line, int column) const {
    return form->cell(kKindLink, 3 * (line - 1 - ctx.editor.TopLine) + column - 1);
  }
  LadderCell* Coil(int line) const { return form->cell(kKindCoil, line - 1 - ctx.editor.TopLine); }
  // The middle band of a contact picture: the wire toggle's zone.
  static QPoint WireZone(const LadderCell* c) { return QPoint(c->width() / 4, c->height() / 2); }

  // --- what the window shows

  QString Name(int kind, int index) const {
    const int row = kind == kKindCoil ? index : index / 3;
    const int line = ctx.editor.TopLine + row + 1;
    if (kind == kKindCoil) return QStringLiteral("line %1 Coil").arg(line);
    return QStringLiteral("line %1 %2-%3").arg(line).arg(QLatin1String(kColumnNames[kind])).arg(index % 3 + 1);
  }

  // A cell is drawn selected when most of what it paints is the selected colour.
  static bool PaintedSelected(LadderCell* c) {
    const QImage img = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb selected = BgrColor(kSelectedBack).rgb();
    int hits = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == selected) ++hits;
    return hits * 2 > img.width() * img.height();
  }

  // Every cell of the ladder painted in the selected colour, in reading order
  // of the columns (contacts, connections, coils), comma-separated.
  std::string DrawnSelected() const {
    QStringList out;
    for (int kind : {kKindContact, kKindLink, kKindCoil}) {
      const int count = kind == kKindCoil ? kVisibleRows : kScreenContacts;
      for (int i = 0; i < count; ++i)
        if (PaintedSelected(form->cell(kind, i))) out << Name(kind, i);
    }
    return out.join(QStringLiteral(", ")).toStdString();
  }

  // The cell the selection values name (what Delete, F4 and Cut act on).
  std::string SelectedByValues() const {
    const auto sc = ScreenCellOfSelection(ctx.editor.SelectedCell, ctx.editor.TopLine);
    return sc ? Name(sc->kind, sc->index).toStdString() : "out of view";
  }

  // After a step: exactly `expected` is shown selected, and it is the cell the
  // next command acts on.
  void ExpectSelected(const QString& expected, const std::string& step) {
    EXPECT_EQ(DrawnSelected(), expected.toStdString()) << step;
    EXPECT_EQ(SelectedByValues(), expected.toStdString()) << step;
  }

  std::string EditMenuItems() const { return test::EditMenuItems(*w); }

  // After a step: exactly `expected` is shown selected, the Edit menu offers
  // what a fresh click on that cell builds, and (unless another window keeps
  // it) the keyboard focus is on it. Ends with that click done.
  void ExpectMenuOf(const QString& expected, const std::string& step, bool focus = true) {
    ExpectSelected(expected, step);
    LadderCell* shown = form->cell(ctx.editor.SelectedCellKind, ctx.editor.SelectedScreenIndex);
    ASSERT_TRUE(shown) << step;
    if (focus) {
      EXPECT_EQ(QApplication::focusWidget(), shown) << step << ": the keyboard focus";
    }
    const std::string offered = EditMenuItems();
    Click(shown);
    EXPECT_EQ(offered, EditMenuItems()) << step << ": the Edit menu against a fresh click on " << expected.toStdString();
  }
  // A key as the user types it: to whatever has the focus, shortcuts included.
  void Type(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target) << "nothing has the keyboard focus";
    QTest::keyClick(target, Qt::Key(key), mods);
    QApplication::processEvents();
  }

  int language = 0;
  TimingProfile timing;
  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  FunctionToolbox* box = nullptr;
  Form1* form = nullptr;
};

// The steps the fault was reported with, then rungs built the way a user builds them.
TEST_F(MainWindowSelectionTest, PlacingAndSelectingLeaveOneCellSelected) {
  Menu(CommandId::mnuFileNew);
  ExpectSelected("line 1 Contact-1", "File > New");

  Click(Contact(3, 1));
  ExpectSelected("line 3 Contact-1", "click Contact-1 of line 3");
  PickToolboxRow("Relay Outputs", 0);
  ExpectSelected("line 3 Contact-1", "Q1 picked: the ladder's cell stays shown until the pick goes somewhere");
  Click(Coil(1));
  ASSERT_EQ(ctx.program.Cell(0, kColCoilElement), 'Q');
  ExpectSelected("line 1 Coil", "Q1 placed on the coil of line 1");
  PickToolboxRow("Inputs", 1);
  Click(Contact(2, 1));
  ASSERT_EQ(ctx.program.Cell(1, 0), 'I');
  ExpectSelected("line 2 Contact-1", "I2 placed on Contact-1 of line 2");
  Click(Contact(4, 1));
  ExpectSelected("line 4 Contact-1", "click Contact-1 of line 4");

  // Rungs on lines 5..8: a contact, wires drawn into Contact-2 and -3, a coil.
  for (int line = 5; line <= 8; ++line) {
    const int row = line - 5;
    const std::string at = "line " + std::to_string(line);
    PickToolboxRow("Inputs", row);
    Click(Contact(line, 1));
    ExpectSelected(QStringLiteral("line %1 Contact-1").arg(line), at + " contact placed");
    for (int column = 2; column <= 3; ++column) {
      Click(Contact(line, column), WireZone(Contact(line, column)));
      ASSERT_EQ(ctx.program.Cell(line - 1, 3 * (column - 1)), kCellWire) << at << " column " << column;
      ExpectSelected(QStringLiteral("line %1 Contact-%2").arg(line).arg(column), at + " wire drawn");
    }
    PickToolboxRow("Relay Outputs", row);
    Click(Coil(line));
    ASSERT_EQ(ctx.program.Cell(line - 1, kColCoilElement), 'Q') << at;
    ExpectSelected(QStringLiteral("line %1 Coil").arg(line), at + " coil placed");
  }

  // A right click on a coil with a pick selects it and keeps the pick.
  PickToolboxRow("Auxilury Relay", 0);
  Click(Coil(9), QPoint(5, 5), Qt::RightButton);
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  QApplication::processEvents();
  EXPECT_TRUE(box->RowPicked(0));
  ExpectSelected("line 9 Coil", "right click on the coil of line 9 with a pick");
  Click(Coil(9));
  ASSERT_EQ(ctx.program.Cell(8, kColCoilElement), 'M');
  ExpectSelected("line 9 Coil", "M1 placed by the left click");
  test::Shot(*form->gridArea(), QStringLiteral("selection-ladder-after-rungs"));
}

TEST_F(MainWindowSelectionTest, KeysClipboardLinesUndoFindScrollAndRunLeaveOneCellSelected) {
  // Two rungs: I1 - wire - wire - Q1 on line 1, I2 - wire - wire - Q2 on line 2.
  for (int line = 1; line <= 2; ++line) {
    PickToolboxRow("Inputs", line - 1);
    Click(Contact(line, 1));
    for (int column = 2; column <= 3; ++column) Click(Contact(line, column), WireZone(Contact(line, column)));
    PickToolboxRow("Relay Outputs", line - 1);
    Click(Coil(line));
  }
  ExpectSelected("line 2 Coil", "two rungs built");

  // Arrow keys walk the cells.
  LadderCell* focus = Coil(2);
  Key(focus, Qt::Key_Up);
  ExpectSelected("line 1 Coil", "Up");
  Click(Contact(1, 3));
  ExpectSelected("line 1 Contact-3", "click");
  Key(focus, Qt::Key_Left);
  ExpectSelected("line 1 Contact-2", "Left");
  Key(focus, Qt::Key_Down);
  ExpectSelected("line 2 Contact-2", "Down");
  Key(focus, Qt::Key_Right);
  Key(focus, Qt::Key_Right);
  ExpectSelected("line 3 Contact-1", "Right twice");

  // The junction arms of a link: a release just after the ladder was
  // activated only selects; the next one toggles the left arm.
  LadderCell* link = Link(3, 1);
  const QPoint armZone(link->width() / 4, link->height() / 2);
  auto arms = [this] { return ctx.program.Cell(2, LinkColumn(0)); };
  const int16_t armsBefore = arms();
  Click(link, armZone);
  ExpectSelected("line 3 Connection-1", "link release");
  const int16_t armsAfterFirst = arms();
  Click(link, armZone);
  EXPECT_EQ(arms() ^ armsAfterFirst, kArmLeft) << "the second release toggles the left arm";
  ExpectSelected("line 3 Connection-1", "arm toggled");
  if (arms() != armsBefore) Click(link, armZone);  // no loose arm for the run below
  ASSERT_EQ(arms(), armsBefore);

  // Copy the I2 contact, paste it on line 4; cut it again.
  Click(Contact(2, 1));
  Menu(CommandId::mnuEditCopy);
  ExpectSelected("line 2 Contact-1", "Copy");
  Click(Contact(4, 1));
  Menu(CommandId::mnuEditPaste);
  ASSERT_EQ(ctx.program.Cell(3, 0), 'I');
  ExpectSelected("line 4 Contact-1", "Paste");
  Menu(CommandId::mnuEditCut);
  ASSERT_EQ(ctx.program.Cell(3, 0), kCellEmpty);
  ExpectSelected("line 4 Contact-1", "Cut");

  // A coil of a rung deleted with Del, the line inserted above with
  // Shift+Insert and removed again with Shift+Delete.
  Click(Coil(2));
  Key(Coil(2), Qt::Key_Delete);
  ASSERT_EQ(ctx.program.Cell(1, kColCoilElement), kCellEmpty);
  ExpectSelected("line 2 Coil", "Del");
  Key(Coil(2), Qt::Key_Insert, Qt::ShiftModifier);
  ASSERT_EQ(ctx.program.Cell(2, 0), 'I') << "line 2 moved down";
  ExpectSelected("line 2 Coil", "Shift+Insert");
  Key(Coil(2), Qt::Key_Delete, Qt::ShiftModifier);
  ASSERT_EQ(ctx.program.Cell(1, 0), 'I');
  ExpectSelected("line 2 Coil", "Shift+Delete");

  // Undo brings back the Q2 coil deleted with Del, redo takes it away again;
  // each selects the cell of its edit.
  Click(Contact(1, 2));
  Menu(CommandId::mnuEditUndo);
  Menu(CommandId::mnuEditUndo);
  Menu(CommandId::mnuEditUndo);
  ASSERT_EQ(ctx.program.Cell(1, kColCoilElement), 'Q');
  ExpectSelected("line 2 Coil", "Undo");
  Click(Contact(1, 1));
  Menu(CommandId::mnuEditRedo);
  ASSERT_EQ(ctx.program.Cell(1, kColCoilElement), kCellEmpty);
  ExpectSelected("line 2 Coil", "Redo");
  Menu(CommandId::mnuEditUndo);
  ASSERT_EQ(ctx.program.Cell(1, kColCoilElement), 'Q');

  // Find Q1, then close the dialog.
  Click(Contact(2, 1));
  QPointer<frmFind> find = FindElement("Q", "1");
  ASSERT_TRUE(find);
  ExpectSelected("line 1 Coil", "Find Q1");
  Click(find->closeButton());
  ExpectSelected("line 1 Coil", "Find closed");

  // Scrolling: the selection leaves the view with its line, comes back with
  // it, and rides with it to another row.
  form->verticalScrollBar()->setValue(1);
  QApplication::processEvents();
  EXPECT_EQ(DrawnSelected(), "") << "line 1 is out of view";
  form->verticalScrollBar()->setValue(0);
  QApplication::processEvents();
  ExpectSelected("line 1 Coil", "scrolled back");
  Click(Coil(2));
  Key(Coil(2), Qt::Key_PageDown);
  EXPECT_EQ(ctx.editor.TopLine, 10);
  EXPECT_EQ(DrawnSelected(), "") << "line 2 is out of view";
  Key(Coil(12), Qt::Key_PageUp);
  ExpectSelected("line 2 Coil", "Page Up");
  form->verticalScrollBar()->setValue(1);
  QApplication::processEvents();
  ExpectSelected("line 2 Coil", "scrolled one line down");
  form->verticalScrollBar()->setValue(0);
  QApplication::processEvents();

  // A PC run: the selected cell is selected again when the run ends.
  Click(Contact(1, 1));
  ASSERT_FALSE(ctx.ProgramErrors.HasErrorRows());
  std::string duringRun;
  bool stopped = false;
  QTimer::singleShot(0, [&] {
    duringRun = DrawnSelected();
    stopped = true;
    w->action(CommandId::mnuSimulationEnd)->trigger();
  });
  Menu(CommandId::mnuSimulateWithPC);
  ASSERT_TRUE(stopped);
  EXPECT_FALSE(ctx.RunMode);
  EXPECT_EQ(duringRun.find(','), std::string::npos) << "one cell at most shown selected in the run: " << duringRun;
  ExpectSelected("line 1 Contact-1", "after the run");
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
  test::Shot(*form->gridArea(), QStringLiteral("selection-ladder-after-run"));
}

// Every way the selection moves leaves the Edit menu (which is also the
// right-click menu) built for the cell shown selected, with the keyboard focus
// on it, in each language: its items say different things for a contact and
// each kind of coil, and one left over from the cell selected before acts on
// the new one as if it were that kind.
class EditMenuSelectionTest : public MainWindowSelectionTest,
                              public ::testing::WithParamInterface<test::UiLanguage> {
 protected:
  void SetUp() override {
    language = GetParam().offset;
    MainWindowSelectionTest::SetUp();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
  }
  int16_t Cell(int line, int column) const { return ctx.program.Cell(line - 1, column); }
  // The three cells of a coil: mode, letter, number.
  std::vector<int16_t> CoilCells(int line) const {
    return {Cell(line, kColCoilMode), Cell(line, kColCoilElement), Cell(line, kColCoilElement + 1)};
  }
};

// The reported steps: Q1 placed on line 1's coil, Contact-1 of line 3
// clicked, then Ctrl+Z and Ctrl+Y typed. The item where the stale menu showed
// the contact's Delete now sets the coil's mode; letter and number stay.
TEST_P(EditMenuSelectionTest, UndoAndRedoByTheirKeysOfferTheRestoredCoilsItems) {
  Click(Contact(1, 1));
  PickToolboxRow("Relay Outputs", 0);
  Click(Coil(1));
  const std::vector<int16_t> q1 = CoilCells(1);
  ASSERT_EQ(q1[1], 'Q');
  Click(Contact(3, 1));
  Type(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Cell(1, kColCoilElement), kCellEmpty);
  Type(Qt::Key_Y, Qt::ControlModifier);
  ASSERT_EQ(CoilCells(1), q1);
  ExpectSelected("line 1 Coil", "Ctrl+Z, Ctrl+Y");
  EXPECT_EQ(QApplication::focusWidget(), Coil(1));
  const std::string afterRedo = EditMenuItems();
  QAction* third = w->action(EditPropertiesItem(3));
  ASSERT_TRUE(third->isVisible() && third->isEnabled());
  third->trigger();
  QApplication::processEvents();
  EXPECT_EQ(CoilCells(1), (std::vector<int16_t>{CoilReset, q1[1], q1[2]})) << "the menu offered: " << afterRedo;
  ExpectMenuOf("line 1 Coil", "after the coil's third item");

  // Undo alone: the coil cell of line 1 is empty again, and its items are
  // the empty coil cell's.
  Click(Contact(3, 1));
  Type(Qt::Key_Z, Qt::ControlModifier);
  Type(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Cell(1, kColCoilElement), kCellEmpty);
  ExpectMenuOf("line 1 Coil", "Ctrl+Z alone");
}

// Should any path still move the selection without building the items, an
// item built for the contact does nothing to the coil selected now: it
// neither half-clears it nor deletes or inserts its line.
TEST_P(EditMenuSelectionTest, AnItemBuiltForAnotherCellChangesNothing) {
  PickToolboxRow("Relay Outputs", 0);
  Click(Coil(1));
  Click(Contact(3, 2));
  const ProgramData before = ctx.program;
  for (int coilSet : {0, 1}) {
    ctx.editor.SelectedCell = CellIndex(0, kColCoilElement);
    ctx.editor.SelectedLineStart = 0;
    ctx.editor.CoilCellSelected = coilSet;
    for (int item : {3, 4, 6, 7}) {
      QAction* a = w->action(EditPropertiesItem(item));
      ASSERT_TRUE(a->isVisible() && a->isEnabled()) << item;
      a->trigger();
      QApplication::processEvents();
      EXPECT_EQ(ctx.program.LadderGrid, before.LadderGrid) << "item " << item << " with CoilCellSelected " << coilSet;
    }
  }
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
}

// Undo chosen from the Edit menu, of an edit that only turned a contact from
// normally open to normally closed: the tick moves back.
TEST_P(EditMenuSelectionTest, UndoFromTheMenuOfATickOnlyChangeTicksTheRestoredMode) {
  PickToolboxRow("Inputs", 0);
  Click(Contact(1, 1));
  ASSERT_EQ(Cell(1, 0), 'I');
  ExpectMenuOf("line 1 Contact-1", "I1 placed");
  Menu(EditPropertiesItem(1));
  ASSERT_EQ(Cell(1, 0), 'I' + 26) << "normally closed";
  Click(Coil(3));
  Menu(CommandId::mnuEditUndo);
  ASSERT_EQ(Cell(1, 0), 'I');
  EXPECT_TRUE(w->action(EditPropertiesItem(0))->isChecked());
  EXPECT_FALSE(w->action(EditPropertiesItem(1))->isChecked());
  ExpectMenuOf("line 1 Contact-1", "Undo from the menu");
  Click(Coil(3));
  Menu(CommandId::mnuEditRedo);
  ASSERT_EQ(Cell(1, 0), 'I' + 26);
  ExpectMenuOf("line 1 Contact-1", "Redo from the menu");
}

// File > New after a coil was selected: the first contact, its items, the focus.
TEST_P(EditMenuSelectionTest, FileNewAfterACoilOffersTheFirstContactsItems) {
  PickToolboxRow("Timers", 0);
  Click(Coil(2));
  ASSERT_EQ(Cell(2, kColCoilElement), 'T');
  prompts.QueueAnswer(PromptAnswer::No);  // the changes are not saved
  Menu(CommandId::mnuFileNew);
  ASSERT_EQ(Cell(2, kColCoilElement), kCellEmpty);
  ExpectMenuOf("line 1 Contact-1", "File > New");
}

// Find while its window stays open (the focus stays in it), arrow keys, a
// paste, line insert and delete by keys and by the menu, a run's end.
TEST_P(EditMenuSelectionTest, FindKeysPasteLinesAndARunOfferTheSelectedCellsItems) {
  // I1 - wire - wire - Q1 on line 1, I2 - wire - wire - Q2 on line 4.
  for (int line : {1, 4}) {
    PickToolboxRow("Inputs", line == 1 ? 0 : 1);
    Click(Contact(line, 1));
    for (int column = 2; column <= 3; ++column) Click(Contact(line, column), WireZone(Contact(line, column)));
  }
  PickToolboxRow("Relay Outputs", 0);
  Click(Coil(1));
  PickToolboxRow("Relay Outputs", 1);
  Click(Coil(4));
  Click(Contact(2, 2));

  QPointer<frmFind> find = FindElement("Q", "1");
  ASSERT_TRUE(find);
  ExpectMenuOf("line 1 Coil", "Find Q1, its window open", false);
  find->close();
  QApplication::setActiveWindow(w.get());  // as the window manager does when it closes
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), Coil(1)) << "Find closed: the focus back on the found cell";

  Click(Coil(1));
  for (int i = 0; i < 3; ++i) Type(Qt::Key_Down);
  ExpectMenuOf("line 4 Coil", "Down from the Q1 coil to the Q2 coil");
  Type(Qt::Key_Up);
  ExpectMenuOf("line 3 Coil", "Up to an empty coil cell");
  Click(Contact(1, 1));
  Type(Qt::Key_Right);
  ExpectMenuOf("line 1 Contact-2", "Right");

  // The Q2 coil copied and pasted onto line 6's coil.
  Click(Coil(4));
  Menu(CommandId::mnuEditCopy);
  Click(Contact(6, 1));
  Click(Coil(6));
  Menu(CommandId::mnuEditPaste);
  ASSERT_EQ(Cell(6, kColCoilElement), 'Q');
  ExpectMenuOf("line 6 Coil", "Paste");

  // Lines: Shift+Insert and Shift+Delete on the Q2 coil of line 4, then Line
  // Insert and Line Delete from the Edit menu.
  Click(Coil(4));
  Type(Qt::Key_Insert, Qt::ShiftModifier);
  ASSERT_EQ(Cell(5, kColCoilElement), 'Q') << "line 4 moved down";
  ExpectMenuOf("line 4 Coil", "Shift+Insert");
  Type(Qt::Key_Delete, Qt::ShiftModifier);
  ASSERT_EQ(Cell(4, kColCoilElement), 'Q');
  ExpectMenuOf("line 4 Coil", "Shift+Delete");
  Click(Contact(1, 1));
  Menu(EditPropertiesItem(7));  // the contact's Line Insert
  ASSERT_EQ(Cell(2, 0), 'I');
  ExpectMenuOf("line 1 Contact-1", "Line Insert from the menu");
  Menu(EditPropertiesItem(6));  // its Line Delete
  ASSERT_EQ(Cell(1, 0), 'I');
  ExpectMenuOf("line 1 Contact-1", "Line Delete from the menu");

  // A PC run that the user ends: the coil selected before it. The pasted
  // coil, with no contact before it, would stop the run.
  Click(Coil(6));
  Type(Qt::Key_Delete);
  ASSERT_EQ(Cell(6, kColCoilElement), kCellEmpty);
  ExpectMenuOf("line 6 Coil", "Delete");
  Click(Coil(4));
  ASSERT_FALSE(ctx.ProgramErrors.HasErrorRows());
  bool stopped = false;
  QTimer::singleShot(0, [&] {
    stopped = true;
    w->action(CommandId::mnuSimulationEnd)->trigger();
  });
  Menu(CommandId::mnuSimulateWithPC);
  ASSERT_TRUE(stopped);
  QApplication::setActiveWindow(w.get());  // the run's own windows have closed
  QApplication::processEvents();
  ExpectMenuOf("line 4 Coil", "after the run");
}

// File > Open ends with the first contact selected, focused and clicked, so
// the keys work at once: Ctrl+End, Page Up and Down move without a click.
TEST_P(EditMenuSelectionTest, AfterFileOpenTheKeysWorkAtOnce) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1), CoilContactor);
  b.line(231).contact(I(2)).coil(M(3), CoilContactor);
  const QString path = dir.filePath(QStringLiteral("keys.kw6"));
  ASSERT_TRUE(WriteProgramFile(b.build(), path));
  Click(Coil(5));
  Type(Qt::Key_PageDown);  // the old program scrolled away from its top
  ASSERT_EQ(ctx.editor.TopLine, 10);
  test::ScopedScriptedFileDialogs dialogs;
  dialogs.QueueFile(path);
  Menu(CommandId::mnuFileOpen);
  ASSERT_EQ(Cell(232, 0), 'I');
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->gridArea()->isEnabled(); }, 3000));
  ExpectMenuOf("line 1 Contact-1", "File > Open");
  Type(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(ctx.editor.TopLine, kMaxTopLine);
  Type(Qt::Key_PageUp);
  EXPECT_EQ(ctx.editor.TopLine, kMaxTopLine - 10);
  Type(Qt::Key_Down);
  ExpectMenuOf("line 232 Contact-1", "Down after Ctrl+End and Page Up");
}

INSTANTIATE_TEST_SUITE_P(Languages, EditMenuSelectionTest, ::testing::ValuesIn(test::kAllUiLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane
