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
#include "platform/TimingProfile.h"
#include "platform/ui/Colors.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/RealMainWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"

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

const char* const kColumnNames[3] = {"Contact", "Connection", "Coil"};

class MainWindowSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    timing.PastePauseMs = 0;
    SetTiming(&timing);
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
  Menu(CommandId::mnuEditFind);
  QPointer<frmFind> find = w->findChild<frmFind*>();
  ASSERT_TRUE(find);
  find->categoryList()->setCurrentText(QStringLiteral("Q"));
  find->numberBox()->setText(QStringLiteral("1"));
  Click(find->findButton());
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

}  // namespace
}  // namespace mirvane
