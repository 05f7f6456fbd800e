/*
 * Builds the model dialog in code and stores the choice made in it. The constructor fills a grid
 * of models and three module boxes from the resource texts and the current program, then fits the
 * columns to the grid. The program stays untouched until OK, which collects the row and the boxes,
 * stores them through the document and closes only if that succeeded.
 */
#include "shell/ui/config_form.h"

#include "model/Language.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/ui/HelpKey.h"
#include "shell/ModelSelection.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QTableWidget>

#include <algorithm>

namespace mirvane {
namespace {

QRect Tw(int left, int top, int width, int height) { return TwipRectToPixels(left, top, width, height); }

}  // namespace

config_form::config_form(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ctx_(ctx) {
  const int lang = ctx_.settings.LanguageOffset;
  setObjectName(QStringLiteral("config_form"));
  setWindowTitle(ResText(4043, lang));
  setFixedSize(Tw(0, 0, 11970, 3810).size());
  SetHelpContextId(this, 390);

  auto* frame1 = new QGroupBox(this);
  frame1->setObjectName(QStringLiteral("Frame1"));
  frame1->setGeometry(Tw(120, 120, 11745, 2295));

  // Five columns for six texts a row: the model's name goes into the vertical header.
  grid_ = new QTableWidget(kModelGridRows, 5, frame1);
  grid_->setObjectName(QStringLiteral("gd1"));
  grid_->setGeometry(Tw(120, 240, 11475, 1815));
  QFont arial(QStringLiteral("Liberation Sans"));
  arial.setPointSize(9);
  grid_->setFont(arial);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setCornerButtonEnabled(false);
  grid_->setWordWrap(false);

  // The fixed first row and column are the grid's headers.
  const auto headings = ModelGridHeadingIds();
  QStringList top;
  for (int id : headings) top << ResText(id, lang);
  grid_->setHorizontalHeaderLabels(top);
  QStringList names;
  for (int row = 1; row <= kModelGridRows; ++row) {
    // Rows count from 1 here and ids[0] is the name, so row 2, col 3 lands in item (1, 2).
    const auto ids = ModelGridRowIds(row);
    names << ResText(ids[0], lang);
    for (int col = 1; col < 6; ++col) {
      auto* item = new QTableWidgetItem(ResText(ids[col], lang));
      item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
      grid_->setItem(row - 1, col - 1, item);
    }
  }
  grid_->setVerticalHeaderLabels(names);
  // The model names stand out.
  QFont bold = arial;
  bold.setBold(true);
  grid_->verticalHeader()->setFont(bold);
  grid_->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

  // Column widths in the proportions 3 : 1 : 1.5 : 2 : 2 : 1.5 over the grid's width.
  const double factors[6] = {3, 1, 1.5, 2, 2, 1.5};
  const int inner = grid_->width() - 2 * grid_->frameWidth();
  // 11 is the sum of the factors. An inner width of 770 gives a unit of 70 and widths of 210, 70,
  // 105, 140, 140 and 105.
  const double unit = inner / 11.0;
  int widths[6];
  for (int c = 0; c < 6; ++c) widths[c] = qRound(unit * factors[c]);
  // The names' column is far wider than the names; a heading or text that does
  // not fit its column (the analog one in every language) takes the room from it.
  const int namesNeed = grid_->verticalHeader()->sizeHint().width();
  for (int c = 1; c < 6; ++c) {
    const int need = std::max(grid_->horizontalHeader()->sectionSizeHint(c - 1),
                              static_cast<QAbstractItemView*>(grid_)->sizeHintForColumn(c - 1));
    // The gain is capped by what the names' column can spare. With 210 there and 90 needed, a
    // column of 105 that needs 150 gets min(45, 120) = 45, leaving 165. Columns are served from
    // left to right, so later ones share what remains.
    const int extra = std::min(need - widths[c], widths[0] - namesNeed);
    if (extra <= 0) continue;
    widths[c] += extra;
    widths[0] -= extra;
  }
  grid_->verticalHeader()->setFixedWidth(widths[0]);
  int used = widths[0];
  for (int c = 0; c < 5; ++c) {
    // The last column takes the remainder, so rounding leaves no gap or overhang; with the scroll
    // bars off, an overhang would be cut.
    const int w = c == 4 ? inner - used : widths[c + 1];
    grid_->setColumnWidth(c, w);
    used += w;
  }
  // The heading counts as 1.4 rows. With four rows and 119 pixels, 119 / 5.4 is cut to 22, and the
  // heading gets the remaining 119 - 88 = 31.
  const int rowH = (grid_->height() - 2 * grid_->frameWidth()) / (kModelGridRows + 1.4);
  for (int r = 0; r < kModelGridRows; ++r) grid_->setRowHeight(r, rowH);
  grid_->horizontalHeader()->setFixedHeight(grid_->height() - 2 * grid_->frameWidth() - rowH * kModelGridRows);

  auto* frame2 = new QGroupBox(ResText(4044, lang), this);
  frame2->setObjectName(QStringLiteral("Frame2"));
  frame2->setGeometry(Tw(2105, 2640, 3060, 795));
  const char* letters[3] = {"A", "B", "C"};
  const int lefts[3] = {240, 1275, 2310};
  for (int i = 0; i < 3; ++i) {
    checks_[i] = new QCheckBox(QLatin1String(letters[i]), frame2);
    checks_[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
    checks_[i]->setGeometry(Tw(lefts[i], 360, 735, 285));
    // Only the value 1 counts as selected; any other shows an empty box.
    checks_[i]->setChecked(ctx_.program.ExtModuleSelected[i] == 1);
  }

  ok_ = new QPushButton(ResText(4084, lang), this);
  ok_->setObjectName(QStringLiteral("Command1"));
  ok_->setGeometry(Tw(6240, 2880, 1275, 495));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &config_form::Command1_Click);
  cancel_ = new QPushButton(ResText(4085, lang), this);
  cancel_->setObjectName(QStringLiteral("Command2"));
  cancel_->setGeometry(Tw(8580, 2880, 1275, 495));
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  SetCurrentRow(GridRowForModel(ctx_.program.DeviceModelIndex));
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

int config_form::CurrentRow() const {
  const int r = grid_->currentRow();
  // Without a current cell the last row counts as chosen, so the result is a valid row in either
  // case.
  return r < 0 ? kModelGridRows : r + 1;
}

void config_form::SetCurrentRow(int row) { grid_->setCurrentCell(row - 1, 0); }

void config_form::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // With the focus on the grid, the arrow keys change the model as soon as the dialog appears.
  grid_->setFocus();
}

void config_form::keyPressEvent(QKeyEvent* e) {
  // OK is both the default and the cancel button: Enter and Esc run it.
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    Command1_Click();
    // Returns before QDialog's own handling, which would reject the dialog on Esc. Here Esc stores
    // the choice, and the Cancel button is the way to drop it.
    return;
  }
  QDialog::keyPressEvent(e);
}

void config_form::Command1_Click() {
  ModelChoice choice;
  choice.row = CurrentRow();
  for (int i = 0; i < 3; ++i) choice.ext[i] = checks_[i]->isChecked();
  // The name is the header text as shown, in the dialog's language; the header index is one less
  // than the row.
  const QString catId = grid_->verticalHeaderItem(choice.row - 1)->text();
  const bool stored = ctx_.document.Change([&](ProgramData& program) {
    return StoreModelChoice(program, choice, catId, ctx_.settings.LanguageOffset, AppPrompts());
  });
  // A refused choice leaves the dialog open with the selection as it was, and afterStore does not
  // run.
  if (!stored) return;
  // Runs before accept(), so the main window has taken over the new model by the time exec()
  // returns to the caller. It may be unset.
  if (afterStore) afterStore();
  accept();
}

}  // namespace mirvane
