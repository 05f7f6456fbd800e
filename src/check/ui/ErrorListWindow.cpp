#include "check/ui/ErrorListWindow.h"

#include "check/ProgramErrorList.h"
#include "model/Language.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace mirvane {

// The rows of the last check as the table shows them. A check runs after every
// burst of edits and a long program holds thousands of rows, so the model keeps
// the rows it shows and resets only when a check gave other ones; the texts are
// made when the view asks for a cell, which it does for the visible rows only.
class ErrorListModel : public QAbstractTableModel {
 public:
  static constexpr int kColumns = 5;

  explicit ErrorListModel(QObject* parent) : QAbstractTableModel(parent) {}

  // False when the rows and their language are the ones already shown.
  bool SetRows(const std::vector<ErrorRow>& rows, int languageOffset) {
    if (rows == rows_ && languageOffset == languageOffset_) return false;
    beginResetModel();
    rows_ = rows;
    languageOffset_ = languageOffset;
    endResetModel();
    return true;
  }

  void SetHeadings(const std::array<QString, kColumns>& headings) {
    headings_ = headings;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : kColumns; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ErrorRow& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
        return CellText(row, index.column());
      case Qt::ToolTipRole:
        if (index.column() == 4) return row.ErrorRowText;
        return {};
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(index.column() <= 1 ? Qt::Alignment(Qt::AlignCenter)
                                                       : Qt::AlignLeft | Qt::AlignVCenter);
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) return headings_[static_cast<size_t>(section)];
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(section == 1 ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  }

 private:
  QString CellText(const ErrorRow& row, int column) const {
    switch (column) {
      case 1:
        return kErrorRowKind;
      case 2:
        return ErrorRowLineText(row.ErrorRowLine);
      case 3:
        return ErrorRowPlaceText(row.ErrorRowPlace, row.ErrorRowColumn, languageOffset_);
      case 4:
        return row.ErrorRowText;
      default:
        return QString();
    }
  }

  std::vector<ErrorRow> rows_;
  int languageOffset_ = 0;
  std::array<QString, kColumns> headings_;
};

namespace {

constexpr int kStrCaption = 330;
constexpr int kStrLineNo = 4054;
constexpr int kStrLocation = 4120;
constexpr int kStrDescription = 4121;

// Column widths in characters of the grid font (kind, line, location).
constexpr int kKindChars = 17;
constexpr int kLineChars = 19;
constexpr int kLocationChars = 37;

// The frame a window is placed by: its MDI sub-window when it has one.
QWidget* FrameOf(QWidget* w) {
  if (!w) return nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
  return w;
}

}  // namespace

ErrorListWindow::ErrorListWindow(ProgramErrorList& list, QWidget* parent) : QWidget(parent), list_(list) {
  setObjectName(QStringLiteral("error_form"));
  setProperty("HelpContextId", kHelpContextId);
  const int minSide = kMinimumSideTwips / kTwipsPerPixel;
  setMinimumSize(minSide, minSide);

  QFont gridFont(QStringLiteral("DejaVu Sans"));
  gridFont.setPointSizeF(8.25);

  // A slim caption in place of the tool-window title bar of a framed window.
  auto* captionBar = new QWidget(this);
  captionBar->setObjectName(QStringLiteral("captionBar"));
  captionBar->setAutoFillBackground(true);
  QPalette captionPalette = captionBar->palette();
  captionPalette.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
  captionPalette.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
  captionBar->setPalette(captionPalette);
  caption_ = new QLabel(captionBar);
  QFont captionFont = gridFont;
  captionFont.setBold(true);
  caption_->setFont(captionFont);
  closeButton_ = new QToolButton(captionBar);
  closeButton_->setObjectName(QStringLiteral("closeButton"));
  closeButton_->setText(QStringLiteral("\u00D7"));
  closeButton_->setAutoRaise(true);
  closeButton_->setFocusPolicy(Qt::NoFocus);
  closeButton_->setPalette(captionPalette);
  connect(closeButton_, &QToolButton::clicked, this, [this] {
    if (QWidget* f = Frame()) f->close();
  });
  auto* captionLayout = new QHBoxLayout(captionBar);
  captionLayout->setContentsMargins(6, 1, 2, 1);
  captionLayout->addWidget(caption_, 1);
  captionLayout->addWidget(closeButton_);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("gd1"));
  // The fonts before the model: the header sizes its sections from the model
  // with its own font, and would do it twice with two fonts loaded.
  grid_->setFont(gridFont);
  grid_->horizontalHeader()->setFont(gridFont);
  model_ = new ErrorListModel(grid_);
  grid_->setModel(model_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setFocusPolicy(Qt::NoFocus);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).height() + 4);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->horizontalHeader()->setSectionsClickable(false);
  grid_->horizontalHeader()->setStretchLastSection(true);  // the description fills the grid
  grid_->setColumnHidden(0, true);
  const int charWidth = QFontMetrics(gridFont).averageCharWidth();
  grid_->setColumnWidth(1, kKindChars * charWidth);
  grid_->setColumnWidth(2, kLineChars * charWidth);
  grid_->setColumnWidth(3, kLocationChars * charWidth);
  grid_->setWordWrap(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(captionBar);
  layout->addWidget(grid_, 1);

  connect(&list_, &ProgramErrorList::Refilled, this, &ErrorListWindow::Refill);
  ApplyLanguage(list_.LanguageOffset());
  Refill();
}

void ErrorListWindow::SetEditorWindow(QWidget* editor) { editor_ = editor; }
void ErrorListWindow::SetToolboxWindow(QWidget* toolbox) { toolbox_ = toolbox; }

void ErrorListWindow::ApplyLanguage(int languageOffset) {
  languageOffset_ = languageOffset;
  const QString title = ResText(kStrCaption, languageOffset);
  setWindowTitle(title);
  caption_->setText(title);
  model_->SetHeadings({QString(), QStringLiteral(" "), ResText(kStrLineNo, languageOffset),
                       ResText(kStrLocation, languageOffset), ResText(kStrDescription, languageOffset)});
}

void ErrorListWindow::Refill() {
  // Other rows start without a chosen row (the reset clears the selection);
  // the same rows again leave the table as it is.
  model_->SetRows(list_.Rows(), list_.LanguageOffset());
}

QWidget* ErrorListWindow::Frame() { return FrameOf(this); }

bool ErrorListWindow::CloseAllowed() const {
  return closeAllowed_ || QCoreApplication::closingDown();
}

void ErrorListWindow::HideList() {
  Frame()->hide();  // the Hide event gives the space to the editor
  Q_EMIT ViewTickChanged(false);
}

void ErrorListWindow::ShowList() {
  Q_EMIT ViewTickChanged(true);
  Frame()->show();  // the Show event takes the space back from the editor
}

void ErrorListWindow::closeEvent(QCloseEvent* e) {
  if (CloseAllowed()) {
    // A hosted list told the tick when its frame was asked to close.
    if (Frame() == this) Q_EMIT ViewTickChanged(false);
    e->accept();
    return;
  }
  e->ignore();
  HideList();
}

bool ErrorListWindow::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange) WatchFrame();
  if (Frame() == this) FrameEvent(e);
  return QWidget::event(e);
}

void ErrorListWindow::WatchFrame() {
  if (watchedFrame_) watchedFrame_->removeEventFilter(this);
  watchedFrame_ = nullptr;
  QWidget* frame = Frame();
  if (frame != this) {
    frame->installEventFilter(this);
    frame->setMinimumSize(minimumSize());
    watchedFrame_ = frame;
  }
}

bool ErrorListWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == watchedFrame_) {
    if (e->type() == QEvent::Close) {
      if (CloseAllowed()) {
        Q_EMIT ViewTickChanged(false);
        return false;
      }
      e->ignore();
      HideList();
      return true;
    }
    FrameEvent(e);
  }
  return QWidget::eventFilter(watched, e);
}

void ErrorListWindow::FrameEvent(QEvent* e) {
  QWidget* frame = Frame();
  switch (e->type()) {
    case QEvent::Resize:
    case QEvent::Show:
      FrameResized();
      break;
    case QEvent::Hide:
      // Only when the list itself was hidden, not when the main window was.
      if (frame->isHidden()) {
        if (QWidget* editor = FrameOf(editor_)) editor->resize(editor->width(), editor->height() + frame->height());
      }
      break;
    default:
      break;
  }
}

void ErrorListWindow::FrameResized() {
  QWidget* frame = Frame();
  if (!frame->isVisible()) return;
  QWidget* editor = FrameOf(editor_);
  QWidget* toolbox = FrameOf(toolbox_);

  // The editor fills the space above the list, at the list's width.
  if (!inResize_ && editor && editor->isVisible()) {
    inResize_ = true;
    editor->setGeometry(editor->x(), 0, frame->width(), frame->y());
    inResize_ = false;
  }
  // Neither window reaches under the toolbox.
  if (toolbox && toolbox->isVisible() && frame->width() > toolbox->x()) {
    frame->resize(toolbox->x(), frame->height());
    if (editor) editor->resize(toolbox->x(), editor->height());
  }
  if (editor) editor->resize(frame->width(), editor->height());
}

}  // namespace mirvane
