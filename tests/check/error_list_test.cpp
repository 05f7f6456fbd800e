// The program-error list: how rows are shown, the list window's hide-instead-
// of-close rule, its geometry ties to the editor and the toolbox, and the
// refresh after a check.
#include "check_support.h"

#include "check/ui/ErrorListWindow.h"
#include "shell/AppChecks.h"
#include "shell/AppContext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

namespace mirvane::testing {
namespace {

// The text of one cell of the window's table, as the table shows it.
QString CellText(const ErrorListWindow& w, int row, int column, int role = Qt::DisplayRole) {
  const QAbstractItemModel* m = w.grid()->model();
  return m->data(m->index(row, column), role).toString();
}
QString Heading(const ErrorListWindow& w, int column) {
  return w.grid()->model()->headerData(column, Qt::Horizontal).toString();
}
int RowCount(const ErrorListWindow& w) { return w.grid()->model()->rowCount(); }

// The values a window's ViewTickChanged signal sent, in order.
struct TickLog {
  std::vector<bool> values;
  explicit TickLog(ErrorListWindow* w) {
    QObject::connect(w, &ErrorListWindow::ViewTickChanged, w, [this](bool v) { values.push_back(v); });
  }
};

TEST(ErrorList, RowCellsAsShown) {
  struct Case {
    ErrorRow row;
    int language;
    ErrorRowCells cells;
  };
  const Case cases[] = {
      {{0, ErrorPlaceNone, 0, QStringLiteral("t")}, kEnglish, {"", "Error", "--", "--", "t"}},
      {{5, ErrorPlaceContact, 3, QStringLiteral("t")}, kEnglish, {"", "Error", "005", "Contact-3", "t"}},
      {{42, ErrorPlaceConnection, 2, QStringLiteral("t")}, kEnglish, {"", "Error", "042", "Connection-2", "t"}},
      {{250, ErrorPlaceCoil, 3, QStringLiteral("t")}, kEnglish, {"", "Error", "250", "Coil", "t"}},
      {{7, 9, 1, QStringLiteral("t")}, kEnglish, {"", "Error", "007", "", "t"}},
      {{1, ErrorPlaceContact, 1, QStringLiteral("t")}, kPortuguese, {"", "Error", "001", "Contato-1", "t"}},
      {{1, ErrorPlaceCoil, 0, QStringLiteral("t")}, kPortuguese, {"", "Error", "001", "Bobina", "t"}},
      {{1, ErrorPlaceConnection, 1, QStringLiteral("t")}, kSpanish, {"", "Error", "001", "Conexión-1", "t"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.ErrorRowLine);
    EXPECT_EQ(FormatErrorRow(c.row, c.language), c.cells);
  }
}

TEST(ErrorList, RunProgramCheckRefillsListAndWindow) {
  AppContext app;
  ErrorListWindow window(app.ProgramErrors);
  int refilled = 0;
  QObject::connect(&app.ProgramErrors, &ProgramErrorList::Refilled, &window, [&refilled] { ++refilled; });

  RunProgramCheck(app);
  EXPECT_FALSE(app.ProgramErrors.HasErrorRows());
  EXPECT_EQ(RowCount(window), 0);  // the header row only
  EXPECT_EQ(Heading(window, 2), "Line no.");
  EXPECT_EQ(Heading(window, 4), "Description");

  ProgramBuilder b;
  b.line(3).contact(Q(3)).coil(M(1));
  b.line(0).contact(I(1)).coil(H(2));
  b.hourMeterPreset(2, {0, 0, 0, 0, 0});
  app.program = b.build();
  RunProgramCheck(app);
  EXPECT_TRUE(app.ProgramErrors.HasErrorRows());
  ASSERT_EQ(RowCount(window), 2);
  EXPECT_EQ(CellText(window, 0, 1), "Error");
  EXPECT_EQ(CellText(window, 0, 2), "004");
  EXPECT_EQ(CellText(window, 0, 3), "Contact-1");
  EXPECT_EQ(CellText(window, 1, 2), "--");
  // The hour meter rule reads the used bit the check itself recomputed.
  EXPECT_EQ(CellText(window, 1, 4), "Preset Value of  Hour Meter H2 must be non-zero.");
  EXPECT_EQ(refilled, 2);  // once per check

  app.program = ProgramBuilder().build();
  RunProgramCheck(app);
  EXPECT_EQ(RowCount(window), 0);
  EXPECT_EQ(app.program.HourMeterTable[1][0] & kFlagUsed, 0);
}

TEST(ErrorList, WindowFollowsEveryRefillOfKeptRows) {
  // The window keeps its items between checks; each refill must still show
  // exactly the new rows, whether the list grew, shrank or changed in place.
  ProgramErrorList list;
  ErrorListWindow window(list);
  auto row = [](int line, const char* text) {
    return ErrorRow{static_cast<int16_t>(line), ErrorPlaceContact, 1, QString::fromLatin1(text)};
  };
  const std::vector<std::vector<ErrorRow>> fills = {
      {row(1, "a"), row(2, "b"), row(3, "c")},
      {row(1, "a"), row(9, "changed")},
      {},
      {row(4, "d"), row(5, "e"), row(6, "f"), row(7, "g")},
  };
  for (size_t f = 0; f < fills.size(); ++f) {
    SCOPED_TRACE(f);
    window.grid()->selectRow(0);
    list.SetRows(fills[f], kEnglish);
    const auto& rows = fills[f];
    ASSERT_EQ(RowCount(window), static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      const ErrorRowCells cells = FormatErrorRow(rows[r], kEnglish);
      for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(CellText(window, r, c), cells[c]) << r << "," << c;
      }
      EXPECT_EQ(CellText(window, r, 4, Qt::ToolTipRole), rows[r].ErrorRowText);
    }
    EXPECT_TRUE(window.grid()->selectionModel()->selectedIndexes().isEmpty()) << "a refill starts without a chosen row";
  }
}

TEST(ErrorList, SameRowsAgainLeaveTheTableAlone) {
  // A check after every burst of edits mostly finds the rows it found before:
  // the table is not refilled then, and the chosen row stays chosen. Other
  // rows, or the same rows in another language, refill it.
  ProgramErrorList list;
  ErrorListWindow window(list);
  int resets = 0;
  QObject::connect(window.grid()->model(), &QAbstractItemModel::modelReset, &window, [&resets] { ++resets; });
  const std::vector<ErrorRow> rows = {{3, ErrorPlaceContact, 1, QStringLiteral("a")},
                                      {4, ErrorPlaceCoil, 0, QStringLiteral("b")}};
  list.SetRows(rows, kEnglish);
  ASSERT_EQ(resets, 1);
  window.grid()->selectRow(1);

  list.SetRows(rows, kEnglish);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(window.grid()->selectionModel()->selectedRows(), QModelIndexList{window.grid()->model()->index(1, 0)});

  list.SetRows(rows, kPortuguese);
  EXPECT_EQ(resets, 2);
  EXPECT_EQ(CellText(window, 1, 3), "Bobina");
  EXPECT_TRUE(window.grid()->selectionModel()->selectedIndexes().isEmpty());

  std::vector<ErrorRow> changed = rows;
  changed[0].ErrorRowText = QStringLiteral("c");
  window.grid()->selectRow(0);
  list.SetRows(changed, kPortuguese);
  EXPECT_EQ(resets, 3);
  EXPECT_EQ(CellText(window, 0, 4), "c");
  EXPECT_TRUE(window.grid()->selectionModel()->selectedIndexes().isEmpty());
}

// An MDI area with the editor on top, the list below it and the toolbox on the right.
struct Desk {
  AppContext app;
  QMdiArea area;
  QWidget* editorWidget = new QWidget;
  QWidget* toolboxWidget = new QWidget;
  ErrorListWindow* list = new ErrorListWindow(app.ProgramErrors);
  QMdiSubWindow* editor;
  QMdiSubWindow* toolbox;
  QMdiSubWindow* listFrame;

  Desk() {
    area.resize(1200, 900);
    editor = area.addSubWindow(editorWidget, Qt::FramelessWindowHint | Qt::SubWindow);
    toolbox = area.addSubWindow(toolboxWidget, Qt::FramelessWindowHint | Qt::SubWindow);
    listFrame = area.addSubWindow(list, Qt::FramelessWindowHint | Qt::SubWindow);
    list->SetEditorWindow(editorWidget);
    list->SetToolboxWindow(toolbox);
    area.show();
    toolbox->setGeometry(1000, 0, 200, 880);
    editor->setGeometry(0, 0, 1000, 600);
    listFrame->setGeometry(0, 600, 1000, 280);
  }
};

TEST(ErrorListWindow, CloseHidesAndGivesTheSpaceToTheEditor) {
  Desk d;
  TickLog tick(d.list);
  ASSERT_TRUE(d.listFrame->isVisible());

  d.listFrame->close();  // the user's close command of the sub-window
  EXPECT_FALSE(d.listFrame->isVisible());
  EXPECT_NE(d.area.subWindowList().indexOf(d.listFrame), -1);  // still there, only hidden
  EXPECT_EQ(tick.values, std::vector<bool>{false});
  EXPECT_EQ(d.editor->height(), 600 + 280);

  d.list->ShowList();
  EXPECT_TRUE(d.listFrame->isVisible());
  EXPECT_EQ(d.editor->geometry(), QRect(0, 0, 1000, 600));

  d.list->close();  // the program's own unload request hides the whole frame as well
  EXPECT_FALSE(d.listFrame->isVisible());
  EXPECT_EQ(d.editor->height(), 600 + 280);

  d.listFrame->show();  // the main window's menu toggles the frame directly
  EXPECT_TRUE(d.list->isVisible());
  EXPECT_EQ(tick.values, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(d.editor->geometry(), QRect(0, 0, 1000, 600));  // above the list again
}

TEST(ErrorListWindow, ClosesForRealWhenAllowed) {
  Desk d;
  TickLog tick(d.list);
  d.list->SetCloseAllowed(true);
  QPointer<QMdiSubWindow> frame = d.listFrame;
  frame->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.isNull() || !frame->isVisible());
  EXPECT_EQ(tick.values, std::vector<bool>{false});
}

TEST(ErrorListWindow, GeometryTiesToEditorAndToolbox) {
  Desk d;
  // Wider than the space left of the toolbox: list and editor stop at its left edge.
  d.listFrame->setGeometry(0, 500, 1150, 300);
  EXPECT_EQ(d.listFrame->geometry(), QRect(0, 500, 1000, 300));
  EXPECT_EQ(d.editor->geometry(), QRect(0, 0, 1000, 500));

  // Without the toolbox the list may take the whole width, and the editor follows.
  d.toolbox->hide();
  d.listFrame->setGeometry(0, 450, 1150, 300);
  EXPECT_EQ(d.editor->geometry(), QRect(0, 0, 1150, 450));

  // Never smaller than 480 twips a side.
  d.listFrame->resize(20, 20);
  EXPECT_EQ(d.listFrame->size(), QSize(32, 32));

  // A hidden list leaves the editor alone.
  d.list->HideList();
  const QRect editorBefore = d.editor->geometry();
  d.listFrame->setGeometry(0, 100, 400, 300);
  EXPECT_EQ(d.editor->geometry(), editorBefore);
}

}  // namespace
}  // namespace mirvane::testing
