#include "editor/ui/Form1.h"
#include "model/Language.h"
#include "shell/AppContext.h"
#include "support/LadderShowcase.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using test::ScopedScriptedPrompts;

class LadderWindowTest : public ::testing::Test {
 protected:
  LadderWindowTest() {
    ctx.program = mirvane::testing::LadderShowcaseProgram();
    w = std::make_unique<Form1>(LadderWindowContext{ctx.document, ctx.editor, ctx.settings, ctx.RunMode});
  }

  void Key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
  }

  void Wheel(QWidget* target, int delta) {
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
  }

  QStringList Captions() const {
    QStringList s;
    for (int r = 0; r < kVisibleRows; ++r) s << w->lineButton(r)->text();
    return s;
  }

  AppContext ctx;
  ScopedScriptedPrompts prompts;
  std::unique_ptr<Form1> w;
};

TEST_F(LadderWindowTest, TenLinesNumberedFromTheTopLine) {
  EXPECT_EQ(Captions(), QStringList({"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}));
  w->SetTopLine(240);
  EXPECT_EQ(ctx.editor.TopLine, 240);
  EXPECT_EQ(w->verticalScrollBar()->value(), 240);
  EXPECT_EQ(Captions(), QStringList({"241", "242", "243", "244", "245", "246", "247", "248", "249", "250"}));
  EXPECT_EQ(w->verticalScrollBar()->maximum(), 240);
  EXPECT_EQ(w->verticalScrollBar()->pageStep(), 4);
}

TEST_F(LadderWindowTest, PageAndJumpKeys) {
  QWidget* focus = w->cell(kKindContact, 0);  // keys are the window's whatever cell has the focus
  w->SetTopLine(235);
  Key(focus, Qt::Key_PageDown);
  EXPECT_EQ(ctx.editor.TopLine, 240);
  Key(focus, Qt::Key_Home);
  EXPECT_EQ(ctx.editor.TopLine, 240);
  Key(focus, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(ctx.editor.TopLine, 0);
  Key(focus, Qt::Key_End);
  EXPECT_EQ(ctx.editor.TopLine, 0);
  Key(focus, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(ctx.editor.TopLine, 240);
  Key(focus, Qt::Key_PageUp);
  EXPECT_EQ(ctx.editor.TopLine, 230);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(LadderWindowTest, ArrowsMoveTheSelectionAndScrollWithIt) {
  QWidget* focus = w->cell(kKindContact, 0);
  Key(focus, Qt::Key_Down);  // nothing selected yet: nothing moves
  EXPECT_EQ(ctx.editor.TopLine, 0);
  EXPECT_EQ(ctx.editor.SelectedCellKind, kKindNone);

  w->SetTopLine(100);
  w->show_new_contact_selection(28);  // line 109, second contact
  const int cell = ctx.editor.SelectedCell;
  Key(focus, Qt::Key_Down);
  EXPECT_EQ(ctx.editor.TopLine, 101);
  EXPECT_EQ(ctx.editor.SelectedCell, cell);
  EXPECT_EQ(ctx.editor.SelectedScreenIndex, 25);  // the same cell, one row higher
  EXPECT_EQ(w->cell(kKindContact, 25)->background(), kSelectedBack);
  EXPECT_EQ(w->cell(kKindContact, 28)->background(), kContactBack);

  w->show_new_contact_selection(29);
  Key(focus, Qt::Key_Right);  // into the first contact of the line below
  EXPECT_EQ(ctx.editor.TopLine, 102);
  EXPECT_EQ(ctx.editor.SelectedScreenIndex, 27);
  EXPECT_EQ(ctx.editor.SelectedCell, 111 * 12);

  // While a comment box has the focus the arrows are the box's.
  ctx.editor.LineCommentHasFocus = true;
  Key(focus, Qt::Key_Down);
  EXPECT_EQ(ctx.editor.SelectedScreenIndex, 27);
  ctx.editor.LineCommentHasFocus = false;
  // In print-footer mode the grid takes no keys.
  w->SetPrintFooterActive(true);
  Key(focus, Qt::Key_PageDown);
  EXPECT_EQ(ctx.editor.TopLine, 102);
}

TEST_F(LadderWindowTest, SelectionSurvivesScrollingOutOfViewAndBack) {
  w->show_new_coil_selection(3);  // line 3
  EXPECT_TRUE(ctx.editor.Painted.coil[3]);
  w->SetTopLine(20);
  EXPECT_EQ(ctx.editor.SelectedCellKind, kKindCoil);  // still the selection, only not shown
  for (int r = 0; r < kVisibleRows; ++r) EXPECT_FALSE(ctx.editor.Painted.coil[r]);
  w->SetTopLine(2);
  EXPECT_EQ(ctx.editor.SelectedScreenIndex, 1);
  EXPECT_TRUE(ctx.editor.Painted.coil[1]);
  EXPECT_EQ(w->cell(kKindCoil, 1)->background(), kSelectedBack);

  // SaveSelection remembers the cell shown as selected; a full redraw shows none.
  w->SaveSelection();
  EXPECT_EQ(ctx.editor.SavedSelectionKind, 3);
  EXPECT_EQ(ctx.editor.SavedSelectionIndex, 1);
  w->RefreshLadderScreen(false);
  w->show_new_connect_selection(4);
  w->RefreshLadderScreen(false);
  w->SaveSelection();
  EXPECT_EQ(ctx.editor.SavedSelectionKind, 3);
  int clicked = -1;
  QObject::connect(w.get(), &Form1::cellClicked, [&](int kind, int index) { clicked = kind * 100 + index; });
  w->RestoreSelection();
  EXPECT_EQ(clicked, kKindCoil * 100 + 1);
  EXPECT_EQ(ctx.editor.SelectedCell, 3 * 12 + 10);

  // During the detailed print a scroll does not reselect.
  ctx.editor.PrintingPages = true;
  w->SetTopLine(3);
  EXPECT_FALSE(ctx.editor.Painted.coil[0]);
}

TEST_F(LadderWindowTest, OneLinePerWheelNotchWhereverTheWheelTurns) {
  w->SetTopLine(10);
  Wheel(w->cell(kKindContact, 4), -120);
  EXPECT_EQ(ctx.editor.TopLine, 11);
  Wheel(w->verticalScrollBar(), -120);  // the scroll bar does not add its own three lines
  EXPECT_EQ(ctx.editor.TopLine, 12);
  Wheel(w->cell(kKindCoil, 0), 240);
  EXPECT_EQ(ctx.editor.TopLine, 11);
  for (int i = 0; i < 8; ++i) Wheel(w->cell(kKindLink, 0), -15);  // a fine-grained wheel
  EXPECT_EQ(ctx.editor.TopLine, 12);
  w->SetTopLine(0);
  Wheel(w.get(), 120);
  EXPECT_EQ(ctx.editor.TopLine, 0);
  w->SetTopLine(240);
  Wheel(w.get(), -120);
  EXPECT_EQ(ctx.editor.TopLine, 240);
}

TEST_F(LadderWindowTest, SymbolStyleFollowsTheTickedItem) {
  int& style = ctx.editor.ViewMode;  // the ticked Edit Mode item
  style = 0;
  w->RefreshLadderScreen(false);
  const CellText centred = w->cell(kKindContact, 0)->label();
  EXPECT_EQ(centred.text, "I1");
  EXPECT_GT(centred.left, 10);
  style = 1;
  w->RefreshLadderScreen(false);
  EXPECT_EQ(w->cell(kKindContact, 0)->label().left, 2);
  EXPECT_EQ(w->cell(kKindCoil, 0)->glyph().left, 3);
  style = 2;
  w->RefreshLadderScreen(false);
  EXPECT_EQ(w->cell(kKindContact, 1)->label().text, "i2");
}

// An element whose number cell holds no number (an upload of a blank device
// leaves one in every contact and coil) shows its letter and "?" in red, in
// every symbol style, never a number made up from the cell.
TEST_F(LadderWindowTest, AnElementWithoutANumberIsDrawnAsMissing) {
  ProgramData& p = ctx.program;
  const int16_t line[kCellsPerLine] = {73, kCellEmpty, 0, 99, kCellWire, 0, 73, 210, 0, CoilContactor, 73, kCellEmpty};
  std::copy(line, line + kCellsPerLine, p.LadderGrid.begin());
  auto redPixels = [](LadderCell* cell) {
    const QImage image = cell->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
      }
    return red;
  };
  int& style = ctx.editor.ViewMode;  // the ticked Edit Mode item
  w->resize(900, 600);
  w->show();
  for (style = 0; style < 3; ++style) {
    SCOPED_TRACE(style);
    w->RefreshLadderScreen(false);
    using Shown = std::pair<QString, bool>;  // text, drawn as missing
    auto shown = [](LadderCell* c) { return Shown{c->label().text, c->label().missingNumber}; };
    EXPECT_EQ(shown(w->cell(kKindContact, 0)), (Shown{"I?", true}));
    EXPECT_EQ(shown(w->cell(kKindContact, 1)), (Shown{"i?", true}));
    EXPECT_EQ(shown(w->cell(kKindContact, 2)), (Shown{"I1", false}));
    EXPECT_EQ(shown(w->cell(kKindCoil, 0)), (Shown{"I?", true}));
    EXPECT_GT(redPixels(w->cell(kKindContact, 0)), 0);
    EXPECT_GT(redPixels(w->cell(kKindCoil, 0)), 0);
    EXPECT_EQ(redPixels(w->cell(kKindContact, 2)), 0);
    test::Shot(*w, QStringLiteral("ladder_missing_numbers_style%1").arg(style));
  }
}

TEST_F(LadderWindowTest, CommentCaptionsGoOnPastANumberOutsideItsTable) {
  ProgramData& p = ctx.program;
  p.Cell(0, 1) = 218;  // input number 9 of 8
  w->RefreshLadderScreen(false);
  EXPECT_EQ(w->cell(kKindContact, 0)->caption(), "");
  EXPECT_EQ(w->cell(kKindContact, 1)->caption(), "Stop button");
  EXPECT_EQ(w->cell(kKindCoil, 0)->caption(), "Pump motor");
  EXPECT_EQ(w->cell(kKindCoil, 1)->caption(), "Alarm lamp");
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(LadderWindowTest, FillingTheCommentBoxesNeverAsksNorStores) {
  ctx.program.LineComments[12] = QStringLiteral("tab\there");  // read from a file as it was
  w->SetTopLine(10);
  w->RefreshLadderScreen(false);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(ctx.program.LineComments[12], "tab\there");
  EXPECT_EQ(w->commentBox(2)->toPlainText(), "tab\there");
  w->SetTopLine(0);
  EXPECT_EQ(w->commentBox(1)->toPlainText(), "Alarm lamp toggles\nwhen the delay runs out");
  EXPECT_FALSE(ctx.program.ProgramModified);
}

TEST_F(LadderWindowTest, TypedCommentsAreFilteredAndStoredWithCrLf) {
  w->SetTopLine(20);
  LineCommentBox* box = w->commentBox(3);
  box->setFocus();
  w->CommentBoxFocus(3, true);
  Key(box, Qt::Key_A, Qt::NoModifier, "a");
  Key(box, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("é"));
  Key(box, Qt::Key_Tab, Qt::NoModifier, "\t");
  Key(box, Qt::Key_Return, Qt::NoModifier, "\r");
  Key(box, Qt::Key_B, Qt::NoModifier, "b");
  EXPECT_EQ(ctx.program.LineComments[23], QString::fromUtf8("aé\r\nb"));
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_TRUE(prompts.shown().empty());

  // A paste holding refused characters asks once; Yes removes them all.
  QGuiApplication::clipboard()->setText("x\ty\tz");
  prompts.QueueAnswer(PromptAnswer::Yes);
  Key(box, Qt::Key_V, Qt::ControlModifier, "\x16");
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, ResText(130, 0));
  EXPECT_EQ(ctx.program.LineComments[23], QString::fromUtf8("aé\r\nbxyz"));

  // No puts back the text as it was after the last key release.
  prompts.QueueAnswer(PromptAnswer::No);
  Key(box, Qt::Key_V, Qt::ControlModifier, "\x16");
  EXPECT_EQ(ctx.program.LineComments[23], QString::fromUtf8("aé\r\nbxyz"));
  EXPECT_EQ(box->toPlainText(), QString::fromUtf8("aé\nbxyz"));

  // During a run typing is refused, but a paste still goes in.
  ctx.RunMode = true;
  Key(box, Qt::Key_Q, Qt::NoModifier, "q");
  EXPECT_EQ(ctx.program.LineComments[23], QString::fromUtf8("aé\r\nbxyz"));
  QGuiApplication::clipboard()->setText("!");
  Key(box, Qt::Key_V, Qt::ControlModifier, "\x16");
  EXPECT_EQ(ctx.program.LineComments[23], QString::fromUtf8("aé\r\nbxyz!"));
  ctx.RunMode = false;

  // Ctrl+C copies the selection as plain text.
  Key(box, Qt::Key_A, Qt::ControlModifier, "\x01");
  Key(box, Qt::Key_C, Qt::ControlModifier, "\x03");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("aé\nbxyz!"));

  // Any key marks the program modified, an arrow key too.
  ctx.program.ProgramModified = false;
  Key(box, Qt::Key_Left);
  EXPECT_TRUE(ctx.program.ProgramModified);
  // The comment belongs to its line: scrolling shows it one row up.
  w->SetTopLine(21);
  EXPECT_EQ(w->commentBox(2)->toPlainText(), QString::fromUtf8("aé\nbxyz!"));
}

TEST_F(LadderWindowTest, DroppedFiles) {
  QStringList opened;
  QObject::connect(w.get(), &Form1::fileDropped, [&](const QString& f) { opened << f; });
  QMimeData ok;
  ok.setUrls({QUrl::fromLocalFile("/tmp/a/pump.kw6"), QUrl::fromLocalFile("/tmp/a/other.txt")});
  w->OpenDroppedFiles(&ok);
  EXPECT_EQ(opened, QStringList({"/tmp/a/pump.kw6"}));
  EXPECT_TRUE(prompts.shown().empty());

  QMimeData upper;
  upper.setUrls({QUrl::fromLocalFile("/tmp/a/PUMP.KW6")});
  w->OpenDroppedFiles(&upper);
  EXPECT_EQ(opened.size(), 1);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, ResText(4302, 0));
  EXPECT_EQ(prompts.shown()[0].title, "Error");
}

TEST_F(LadderWindowTest, LineNumberBarSelectsAndHighlightsALine) {
  int popups = 0;
  QObject::connect(w.get(), &Form1::editMenuWanted, [&](const QPoint&) { ++popups; });
  QStringList items;
  QObject::connect(w.get(), &Form1::lineMenuItemsWanted,
                   [&](int offset) { items << LineBarCaptionsFor(offset).lineDelete; });

  // A right click on a button that is not pressed shows no popup.
  LineNumberButton* b = w->lineButton(4);
  QMouseEvent rp(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton, {});
  QApplication::sendEvent(b, &rp);
  QMouseEvent rr(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton, {});
  QApplication::sendEvent(b, &rr);
  EXPECT_EQ(popups, 0);
  EXPECT_EQ(ctx.editor.SelectedRung, -1);

  // A left click presses it, selects the first contact and highlights the line.
  b->show();
  w->show();
  b->click();
  QMouseEvent lr(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(b, &lr);
  EXPECT_TRUE(b->isChecked());
  EXPECT_EQ(ctx.editor.SelectedRung, 4);
  EXPECT_EQ(ctx.editor.SelectedCell, 4 * 12);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(w->cell(kKindLink, 12 + c)->background(), kSelectedBack);
  EXPECT_EQ(w->cell(kKindCoil, 4)->background(), kSelectedBack);
  EXPECT_EQ(items, QStringList({"Line &Delete", "Line &Delete"}));

  // Now a right click pops the Edit menu up.
  QApplication::sendEvent(b, &rr);
  EXPECT_EQ(popups, 1);

  // A scroll drops the line selection and releases the bar.
  w->SetTopLine(1);
  EXPECT_EQ(ctx.editor.SelectedRung, -1);
  EXPECT_FALSE(b->isChecked());
  EXPECT_EQ(w->cell(kKindCoil, 4)->background(), kCoilBack);
}

TEST_F(LadderWindowTest, GoToCellScrollsAndSelects) {
  EXPECT_FALSE(w->GoToCell(-1));
  EXPECT_FALSE(w->GoToCell(2999));
  EXPECT_TRUE(w->GoToCell(150 * 12 + 5));  // the link after contact 2 of line 150
  EXPECT_EQ(ctx.editor.TopLine, 150);
  EXPECT_EQ(ctx.editor.SelectedCellKind, kKindLink);
  EXPECT_EQ(ctx.editor.SelectedScreenIndex, 1);
  EXPECT_EQ(ctx.editor.SavedSelectionKind, 2);
  EXPECT_TRUE(w->GoToCell(152 * 12 + 10));  // visible: no scroll
  EXPECT_EQ(ctx.editor.TopLine, 150);
  EXPECT_EQ(ctx.editor.SelectedScreenIndex, 2);
}

}  // namespace
}  // namespace mirvane
