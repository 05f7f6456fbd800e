// The ladder window follows what the program document announces: an edit
// redraws the lines it changed and nothing else, and a burst of edits is
// checked once, when the event loop turns again.

#include "check/ProgramCheckScheduler.h"
#include "editor/ui/Form1.h"
#include "editor/ui/LadderCell.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"
#include "support/RealMainWindow.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace mirvane::test {
namespace {

// The screen rows whose cells were painted while it watched.
class PaintedRows : public QObject {
 public:
  explicit PaintedRows(Form1& form) {
    for (int kind : {kKindContact, kKindLink, kKindCoil}) {
      const int count = kind == kKindCoil ? kVisibleRows : kScreenContacts;
      for (int i = 0; i < count; ++i) form.cell(kind, i)->installEventFilter(this);
    }
  }
  std::set<int> rows;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      auto* c = static_cast<LadderCell*>(watched);
      rows.insert(c->kind() == kKindCoil ? c->index() : c->index() / 3);
    }
    return false;
  }
};

// A left press and release in the middle of a cell's picture.
void PressPicture(LadderCell* c) {
  const CellArea a = c->area();
  const QPointF at(a.W / 2.0, a.H / 2.0);
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, at, c->mapToGlobal(at), Qt::LeftButton,
                  t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QApplication::sendEvent(c, &e);
  }
}

class LadderDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    w = OpenRealMainWindow(ctx, dir);
    form = w->findChild<Form1*>();
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
  }
  void TearDown() override { CloseRealMainWindow(w); }

  QTemporaryDir dir;
  ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  Form1* form = nullptr;
};

TEST_F(LadderDocumentTest, ACellEditRedrawsOnlyItsLine) {
  // Contact column 2 of screen row 3 (line 4), selected and focused first so
  // the edit itself moves neither the selection nor the focus.
  LadderCell* cell = form->cell(kKindContact, 3 * 3 + 1);
  form->ShowNewSelection(kKindContact, 3 * 3 + 1);
  cell->setFocus();
  QApplication::processEvents();

  PaintedRows painted(*form);
  PressPicture(cell);  // the horizontal wire through an empty contact cell
  QApplication::processEvents();

  EXPECT_EQ(ctx.program.Cell(3, ContactElementColumn(1)), kCellWire);
  EXPECT_EQ(ctx.program.Cell(3, ContactNumberColumn(1)), kCellWire);
  EXPECT_EQ(painted.rows, std::set<int>{3});
  EXPECT_TRUE(ctx.document.CanUndo());
}

TEST_F(LadderDocumentTest, ABurstOfFiftyEditsIsCheckedOnce) {
  QSignalSpy checks(&w->checker(), &ProgramCheckScheduler::checked);
  // Fifty wire toggles over the contact cells of columns 2 and 3, each its
  // own undo step, all before the event loop turns.
  for (int n = 0; n < 50; ++n) {
    const int row = (n / 2) % kVisibleRows;
    PressPicture(form->cell(kKindContact, 3 * row + 1 + n % 2));
  }
  EXPECT_EQ(checks.count(), 0) << "nothing is checked half-way";
  QApplication::processEvents();
  EXPECT_EQ(checks.count(), 1);
  // Rows 0..4 were toggled three times, rows 5..9 twice: wires on lines 1..5 only.
  for (int line = 0; line < kVisibleRows; ++line) {
    const int16_t expected = line < 5 ? kCellWire : kCellEmpty;
    EXPECT_EQ(ctx.program.Cell(line, ContactElementColumn(1)), expected) << "line " << line + 1;
    EXPECT_EQ(ctx.program.Cell(line, ContactElementColumn(2)), expected) << "line " << line + 1;
  }
  // The list shows the check of the program as the burst left it: a wire with
  // nothing before it and nothing after it on each of those lines.
  EXPECT_TRUE(ctx.ProgramErrors.HasErrorRows());
}

}  // namespace
}  // namespace mirvane::test
