/*
 * Edits element comments through one grid and one line edit laid over the current comment cell.
 * Text runs from the program into work_, on to the grid's items and from the current item into the
 * edit box; it returns by LeaveCell, StoreGridComments and SaveCommentWorkCopies. One grid serves
 * every tab, so the shown tab has to be stored before another is filled, and shownTab_ remembers
 * which tab that is. The enabled state of the Apply button doubles as the record of unsaved edits:
 * while it is off, OK closes without writing.
 */
#include "cellmenus/ui/frmAllComments.h"

#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "model/ui/CodePageGuard.h"
#include "platform/Twips.h"
#include "platform/ui/FormKit.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>

#include <cmath>

namespace mirvane {

namespace {

QTableWidgetItem* LabelItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled);  // the fixed column: not selectable, not editable
  item->setTextAlignment(Qt::AlignCenter);
  item->setBackground(QColor(0xF0, 0xF0, 0xF0));
  return item;
}

QTableWidgetItem* CommentItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  // Left without the editable flag because typing goes into txtComment, never into the item
  // itself.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return item;
}

}  // namespace

frmAllComments::frmAllComments(ProgramDocument& document, const Settings& settings, const ScaleFactors& scale,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      document_(document),
      settings_(settings),
      scale_(scale) {
  setObjectName(QStringLiteral("frmAllComments"));
  const int lang = settings_.LanguageOffset;
  FormKit kit(this, 7815, 6240, QStringLiteral("Comments"), QStringLiteral("4040"));

  // The tab strip: the tabs on top of a raised panel that holds the grid.
  auto* strip = kit.Place(new QFrame(this), QStringLiteral("tabCommentsPanel"), {90, 440, 7695, 5065});
  strip->setFrameShape(QFrame::StyledPanel);
  tabComments = kit.Place(new QTabBar(this), QStringLiteral("tabComments"), {90, 120, 7695, 330});
  tabComments->setExpanding(false);
  tabComments->setUsesScrollButtons(true);
  tabComments->setDrawBase(false);

  grdComment = kit.Place(new QTableWidget(this), QStringLiteral("grdComment"), {240, 540, 7485, 4845});
  grdComment->setColumnCount(2);
  grdComment->verticalHeader()->hide();
  grdComment->setSelectionMode(QAbstractItemView::SingleSelection);
  grdComment->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grdComment->verticalHeader()->setDefaultSectionSize(TwipsToPixels(300));
  grdComment->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grdComment->horizontalHeader()->setStretchLastSection(true);
  grdComment->horizontalHeader()->setHighlightSections(false);

  // A child of the viewport, so the rectangle visualItemRect returns can be used as the box's
  // geometry without conversion.
  txtComment = new QLineEdit(grdComment->viewport());
  txtComment->setObjectName(QStringLiteral("txtComment"));
  txtComment->setMaxLength(kElementCommentMax);
  txtComment->setFrame(false);
  txtComment->hide();
  txtComment->installEventFilter(this);
  InstallCodePageGuard(txtComment, [this] { return settings_.LanguageOffset; });

  OKButton = kit.Button(QStringLiteral("OKButton"), {3900, 5640, 1215, 495}, QStringLiteral("&OK"),
                        QStringLiteral("4084"));
  ApplyButton = kit.Button(QStringLiteral("ApplyButton"), {5235, 5640, 1215, 495}, QStringLiteral("Apply"),
                           QStringLiteral("4124"));
  CancelButton = kit.Button(QStringLiteral("CancelButton"), {6570, 5640, 1215, 495},
                            QStringLiteral("Ca&ncel"), QStringLiteral("4085"));
  OKButton->setDefault(true);
  OKButton->setAutoDefault(false);
  ApplyButton->setAutoDefault(false);
  CancelButton->setAutoDefault(false);
  ApplyButton->setEnabled(false);

  // Load, in the dialog's order: texts, tabs, working copies, scaling, grid.
  ApplyLanguage(this, lang);
  const QStringList present = PresentCommentTabKeys(document_.program());
  for (const QString& key : present) {
    const CommentTabDef* def = FindCommentTab(key);
    const int i = tabComments->addTab(ResText(def->captionId, lang));
    // A tab left out for this program shifts the ones after it, so a position does not tell the
    // element kind. Each tab carries its key instead, and ShowComment and StoreGridComments look
    // the kind up through it.
    tabComments->setTabData(i, key);
  }
  grdComment->setHorizontalHeaderLabels({ResText(4027, lang), ResText(4040, lang)});
  work_ = LoadCommentWorkCopies(document_.program());
  ScaleFormToScreen(this, scale_);
  ScaleFormToDPI(this, scale_);
  // Measured after the two scaling calls, so the width fits the font the grid has by then.
  const QFontMetrics fm(grdComment->font());
  grdComment->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("Element") + QString(23, u' ')));

  // Connected only now because adding the first tab already emits currentChanged, which would run
  // tabComments_Click in the middle of the setup.
  connect(tabComments, &QTabBar::currentChanged, this, [this] { tabComments_Click(); });
  // The order matters: the box still holds the text of the cell being left, and EnterCell
  // overwrites it with that of the new one.
  connect(grdComment, &QTableWidget::currentCellChanged, this, [this](int, int, int prevRow, int prevCol) {
    LeaveCell(prevRow, prevCol);
    EnterCell();
  });
  // Clicking the cell that is already current emits no currentCellChanged, so this connection
  // brings back a box that scrolling has hidden.
  connect(grdComment, &QTableWidget::cellClicked, this, [this] { EnterCell(); });
  connect(grdComment->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { HideEditBox(); });
  connect(txtComment, &QLineEdit::textChanged, this, [this] { txtComment_Change(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
  connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButton_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });

  shownTab_ = tabComments->currentIndex() + 1;
  ShowComment(shownTab_);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Rejects the label column and the row -1 that Qt reports when there is no current or previous
// cell.
bool frmAllComments::IsCommentCell(int row, int column) const {
  return column == 1 && row >= 0 && row < grdComment->rowCount();
}

void frmAllComments::HideEditBox() {
  // Hiding the focused box would pass the focus on through the grid, and the
  // grid treats that as a Tab: its current cell would move one cell on.
  if (txtComment->hasFocus()) grdComment->setFocus(Qt::OtherFocusReason);
  txtComment->hide();
}

// Replaces the grid's rows with those of the tab at this 1-based position. Nothing is stored
// first, so a caller that wants to keep the old rows must call StoreGridComments before.
void frmAllComments::ShowComment(int position) {
  HideEditBox();
  // Without the blocker, clearing and refilling would emit currentCellChanged, and LeaveCell would
  // write the old tab's box text into a row of the new one.
  const QSignalBlocker block(grdComment);
  grdComment->setRowCount(0);
  const QString key = tabComments->tabData(position - 1).toString();
  if (const CommentTabDef* def = FindCommentTab(key)) {
    const QStringList& copy = work_[static_cast<size_t>(def->kind)];
    grdComment->setRowCount(static_cast<int>(copy.size()));
    for (int r = 0; r < copy.size(); ++r) {
      grdComment->setItem(r, 0, LabelItem(QString::fromLatin1(def->prefix) + QString::number(r + 1)));
      grdComment->setItem(r, 1, CommentItem(copy[r]));
    }
    grdComment->setCurrentCell(0, 1);
  }
  // The blocker also silences setCurrentCell above, so the box is opened by hand. An empty grid
  // has no current cell, and the box then stays hidden.
  EnterCell();
}

void frmAllComments::StoreGridComments(int position) {
  // The newest text of the current cell exists only in the box until this call moves it into the
  // item, so it has to come before the copy loop.
  LeaveCell(grdComment->currentRow(), grdComment->currentColumn());
  const CommentTabDef* def = FindCommentTab(tabComments->tabData(position - 1).toString());
  if (!def) return;
  QStringList& copy = work_[static_cast<size_t>(def->kind)];
  for (int r = 0; r < grdComment->rowCount() && r < copy.size(); ++r)
    if (const QTableWidgetItem* item = grdComment->item(r, 1)) copy[r] = item->text();
}

void frmAllComments::SetCommentsDirty(bool dirty) { ApplyButton->setEnabled(dirty); }

void frmAllComments::tabComments_Click() {
  const int position = tabComments->currentIndex() + 1;
  if (position == shownTab_) return;
  // The tab bar has already moved on, but the grid still holds the old tab's rows. They must go to
  // the kind of shownTab_, not to that of the new position.
  StoreGridComments(shownTab_);
  ShowComment(position);
  shownTab_ = position;
}

void frmAllComments::EnterCell() {
  // Column 1 takes what column 0 leaves.
  grdComment->setColumnWidth(1, std::max(0, grdComment->viewport()->width() - grdComment->columnWidth(0)));
  HideEditBox();
  const int row = grdComment->currentRow(), col = grdComment->currentColumn();
  if (!IsCommentCell(row, col)) return;
  const QTableWidgetItem* item = grdComment->item(row, col);
  if (!item) return;
  // Scrolling moves the item and hides the box through the scroll bar's signal, so the rectangle
  // is taken and the box shown only afterwards.
  grdComment->scrollToItem(item);
  txtComment->setGeometry(grdComment->visualItemRect(item));
  {
    // Loading a cell is not an edit, so txtComment_Change must not hear of it.
    const QSignalBlocker block(txtComment);
    txtComment->setText(item->text());
  }
  txtComment->show();
  txtComment->setFocus();
  txtComment->selectAll();
}

// Relies on the box holding the text of exactly this cell, as EnterCell left it. A hidden box
// keeps its text and serves as well.
void frmAllComments::LeaveCell(int row, int column) {
  if (!IsCommentCell(row, column)) return;
  if (QTableWidgetItem* item = grdComment->item(row, column)) item->setText(txtComment->text());
}

// Catches changes that come without a typed character, such as a mouse paste. The item keeps the
// old text until the cell is left; typing "Pump1" over "Pump" enables Apply, and going back to
// "Pump" does not disable it again.
void frmAllComments::txtComment_Change() {
  const QTableWidgetItem* item = grdComment->item(grdComment->currentRow(), 1);
  if (item && txtComment->text() != item->text()) SetCommentsDirty(true);
}

bool frmAllComments::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtComment && event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) return true;
  }
  if (watched == txtComment && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) {
      const int rows = grdComment->rowCount();
      // Wraps from the last row to the first: with 8 rows, row 7 gives (7 + 1) % 8 = 0. The change
      // of cell then stores and reloads the box through the grid's signal.
      if (rows > 0) grdComment->setCurrentCell((grdComment->currentRow() + 1) % rows, 1);
      k->accept();
      return true;  // the row moves; neither OK nor the focus chain sees the key
    }
    // Tested before the character filter because Escape also carries a one-character text. Passed
    // on, it reaches the dialog and cancels it.
    if (k->key() == Qt::Key_Escape) return false;
    const QString text = k->text();
    if (text.size() == 1) {
      switch (CommentKeyAction(text[0])) {
        case CommentKey::Discard: k->accept(); return true;
        case CommentKey::Edit: SetCommentsDirty(true); break;
        case CommentKey::NextRow: break;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void frmAllComments::SaveCommentWorkCopies() {
  // All kinds are written in one change, not just the shown tab, since work_ also holds edits made
  // on tabs visited earlier.
  document_.Change([this](ProgramData& p) {
    StoreCommentWorkCopies(p, work_);
    p.ProgramModified = true;
  });
}

void frmAllComments::ApplyButton_Click() {
  StoreGridComments(shownTab_);
  SaveCommentWorkCopies();
  SetCommentsDirty(false);
}

void frmAllComments::OKButton_Click() {
  if (ApplyButton->isEnabled()) {
    StoreGridComments(shownTab_);
    SaveCommentWorkCopies();
    if (selectElementClass) selectElementClass();
  }
  accept();
}

}  // namespace mirvane
