/*
 * Shows the program's block parameters in one table per tab and refreshes the current one with
 * live values during a run. Fill builds a tab's rows and records in blocks_ which block each row
 * stands for; the live refresh and the double click both find their block there, so table and list
 * must change together. Columns are numbered with the row heading as column 0, which puts column c
 * in table column c - 1. The constructor enters the window in the run's window list, and closing
 * or destroying it takes it out again.
 */
#include "runmode/ui/run_parameters.h"

#include "check/ProgramCheckScheduler.h"
#include "commands/CommandState.h"
#include "model/Language.h"
#include "model/ProgramOps.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/Prompts.h"
#include "platform/ui/FormKit.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <exception>
#include <iterator>

namespace mirvane {

namespace {
constexpr CommandId kItem = CommandId::mnuViewParameters;
constexpr ButtonId kButton = ButtonId::Parameters;

// A column as wide as the cell's text needs at least, as the grid's own
// delegate measures it: a value is never shown cut, as "000....".
void WidenToFit(QTableWidget* g, int row, int column) {
  QStyleOptionViewItem option;
  option.initFrom(g);
  option.font = g->font();
  option.widget = g;
  const QModelIndex index = g->model()->index(row, column);
  // The extra pixel is for the grid line, which takes its space from the column.
  const int need = g->itemDelegate()->sizeHint(option, index).width() + (g->showGrid() ? 1 : 0);
  // Columns only grow here, so live values of changing length do not make them jump back and
  // forth.
  if (need > g->columnWidth(column)) g->setColumnWidth(column, need);
}
}  // namespace

run_parameters::run_parameters(const ParametersContext& ctx, CommandSet& commands, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx),
      commands_(commands) {
  setObjectName(QStringLiteral("run_parameters"));
  // Closing schedules the deletion of the object, so owners must not keep using a pointer to it
  // after close().
  setAttribute(Qt::WA_DeleteOnClose);
  FormKit kit(this, 11940, 4890, QStringLiteral("Parameters"), QStringLiteral("4144"));
  tabParameters = kit.Place(new QTabWidget(this), QStringLiteral("tabParameters"), {120, 120, 11700, 4155});
  for (int t = 0; t < kParameterTabs; ++t) {
    const ParameterGridSpec& spec = GridSpec(t);
    // The tab page stays empty: the tables are children of the window, laid over the tab widget,
    // and ShowTab picks the visible one.
    tabParameters->addTab(new QWidget, ResText(spec.captionId, ctx_.settings.LanguageOffset));
    auto* g = kit.Place(new QTableWidget(this), spec.objectName, {270, 600, 11400, 3525});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setWordWrap(false);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 4);
    g->horizontalHeader()->setHighlightSections(false);
    // The comments take what the other columns leave of the grid's width.
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setHighlightSections(false);
    const QStringList headers = GridHeaders(t, ctx_.settings.LanguageOffset);
    // The first header belongs to the row headings, which the table draws as its vertical header,
    // hence one column fewer and mid(1).
    g->setColumnCount(static_cast<int>(headers.size()) - 1);
    g->setHorizontalHeaderLabels(headers.mid(1));
    // Widths: characters of the grid font; some columns as wide as their header.
    const int charWidth = g->fontMetrics().averageCharWidth();
    // Initial widths count half characters plus 8 pixels of margin: 20 at an average of 6 pixels
    // gives 20 * 6 / 2 + 8 = 68.
    g->verticalHeader()->setMinimumWidth(spec.initialWidths[0] * charWidth / 2 + 8);
    for (int c = 1; c < static_cast<int>(headers.size()); ++c) {
      int w = spec.initialWidths[static_cast<size_t>(c)] * charWidth / 2 + 8;
      // Columns in this range ignore their initial width and take the header text plus 12 + 8
      // pixels.
      if (c >= spec.firstWidened && c <= spec.lastWidened)
        w = g->horizontalHeader()->fontMetrics().horizontalAdvance(headers[c]) + 180 / 15 + 8;
      // On these models the first two time switch columns get a fixed 2600 / 15 = 173 pixels,
      // overriding both widths above.
      if (t == kTabTimeSwitches && (c == 1 || c == 2) && ctx_.program.DeviceModelIndex >= 8)
        w = 2600 / 15;
      g->setColumnWidth(c - 1, w);
    }
    grids_[static_cast<size_t>(t)] = g;
    // Cells and row headings share one handler. The tab number is captured by value, since t
    // changes with the loop.
    connect(g, &QTableWidget::cellDoubleClicked, this, [this, t](int row, int) { RowDoubleClicked(t, row); });
    connect(g->verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this, t](int row) { RowDoubleClicked(t, row); });
  }
  CloseButton = kit.Button(QStringLiteral("CloseButton"), {10395, 4350, 1395, 525}, QStringLiteral("&Close"),
                           QStringLiteral("4086"));
  ApplyTwipGeometry(this);
  ApplyLanguage(this, ctx_.settings.LanguageOffset);
  // No column narrower than its heading in the language ("Preset" over the hour
  // meters' presets).
  for (QTableWidget* g : grids_)
    for (int c = 0; c < g->columnCount(); ++c)
      g->setColumnWidth(c, std::max(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c)));
  connect(tabParameters, &QTabWidget::currentChanged, this, [this](int t) { ShowTab(t); });
  connect(CloseButton, &QPushButton::clicked, this, [this] {
    // Focus goes to the main window while this one still exists; the callback is optional.
    if (focusMain) focusMain();
    close();
  });

  // Load: the menu item, the toolbar button and the open flag.
  commands_.SetChecked(kItem, true);
  commands_.SetButtonPressed(kButton, true);
  commands_.SetButtonToolTip(kButton, CaptionText(QStringLiteral("Hide Parameters"), ctx_.settings.LanguageOffset));
  tabParameters->setCurrentIndex(kTabHourMeters);  // every load opens on the hour meters
  // Called directly as well, because currentChanged does not fire when the tab is already the
  // current one.
  ShowTab(kTabHourMeters);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  ScaleFormToDPI(this, ctx_.scale);
  // Both callbacks capture this, so the entry must leave the list before the window is gone;
  // runEntry_ is kept for that.
  runEntry_ = ctx_.RunWindows.Add(kRefreshParameters, [this] { return ShowRunParameters(); }, [this] { close(); });
}

// Closing unloads; a window destroyed with its owner (the program ends) only
// leaves the run's list, since the owner's menus are gone by then.
run_parameters::~run_parameters() { ctx_.RunWindows.Remove(runEntry_); }

void run_parameters::Unload() {
  // A second close event must not reset the menu and button again or repeat the program check. The
  // destructor still removes the same entry afterwards, so Remove has to accept one that is
  // already gone.
  if (unloaded_) return;
  unloaded_ = true;
  ctx_.RunWindows.Remove(runEntry_);
  commands_.SetChecked(kItem, false);
  commands_.SetButtonPressed(kButton, false);
  commands_.SetButtonToolTip(kButton, CaptionText(QStringLiteral("Show Parameters"), ctx_.settings.LanguageOffset));
  if (runProgramCheck) runProgramCheck();
}

void run_parameters::closeEvent(QCloseEvent* e) {
  Unload();
  e->accept();
}

bool run_parameters::event(QEvent* e) {
  // Activation rebuilds every tab from the program, so changes made in other windows appear on
  // return. During a run the live values come back with the next refresh.
  if (e->type() == QEvent::WindowActivate) Activate();
  return QWidget::event(e);
}

void run_parameters::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Goes through closeEvent and so through Unload, but unlike the Close button it does not call
    // focusMain.
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void run_parameters::SetCurrentTab(int tab) { tabParameters->setCurrentIndex(tab); }

void run_parameters::ShowTab(int tab) {
  if (tab < 0 || tab >= kParameterTabs) return;
  for (int t = 0; t < kParameterTabs; ++t) grids_[static_cast<size_t>(t)]->setVisible(t == tab);
  grids_[static_cast<size_t>(tab)]->raise();
}

// ------------------------------------------------------------ static fill

void run_parameters::Activate() {
  // The flags are updated before any tab is filled, so the rows are built from the program's
  // current state.
  ctx_.document.Derive([](ProgramData& p) { UpdateBlockUsedFlags(p); });
  for (int t = 0; t < kParameterTabs; ++t) Fill(t);
}

void run_parameters::Fill(int tab) {
  QTableWidget* g = grids_[static_cast<size_t>(tab)];
  auto& blocks = blocks_[static_cast<size_t>(tab)];
  // Table and block list are emptied together before anything can throw, so if StaticRows fails,
  // no old row is left pointing at a block.
  g->setRowCount(0);
  blocks.clear();
  try {
    const std::vector<ParameterRow> rows = StaticRows(tab, ctx_.program);
    g->setRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      // Blocks are added in row order: the index in this list is the table row.
      blocks.push_back(rows[r].block);
      // Cell 0 becomes the row heading, so the loop over the ordinary cells starts at 1.
      g->setVerticalHeaderItem(static_cast<int>(r), new QTableWidgetItem(rows[r].cells[0]));
      for (int c = 1; c < rows[r].cells.size(); ++c) SetCell(tab, static_cast<int>(r), c, rows[r].cells[c]);
    }
  } catch (const std::exception& e) {
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Warning);
  }
}

void run_parameters::SetCell(int tab, int row, int column, const QString& value) {
  // The rows say Yes and No in English; the window shows them in its language.
  const QString text = value == u"Yes" || value == u"No" ? CaptionText(value, ctx_.settings.LanguageOffset) : value;
  QTableWidget* g = grids_[static_cast<size_t>(tab)];
  QTableWidgetItem* item = g->item(row, column - 1);
  // A live refresh mostly repeats the same text; leaving here spares the repaint and the measuring
  // of the column.
  if (item && item->text() == text) return;
  if (item) {
    item->setText(text);
  } else {
    // The table takes ownership of the new item and deletes it when the row goes.
    g->setItem(row, column - 1, new QTableWidgetItem(text));
  }
  WidenToFit(g, row, column - 1);
}

// Returns the text as shown, so Yes and No come back in the window's language. A row out of range
// or a cell never filled gives an empty string.
QString run_parameters::CellText(int tab, int row, int column) const {
  const QTableWidget* g = grids_[static_cast<size_t>(tab)];
  if (row < 0 || row >= g->rowCount()) return QString();
  if (column == 0) return g->verticalHeaderItem(row) ? g->verticalHeaderItem(row)->text() : QString();
  const QTableWidgetItem* item = g->item(row, column - 1);
  return item ? item->text() : QString();
}

int run_parameters::RowCount(int tab) const { return grids_[static_cast<size_t>(tab)]->rowCount(); }

// -------------------------------------------------------------- live

bool run_parameters::ShowRunParameters() {
  const int tab = tabParameters->currentIndex();
  if (tab < 0 || tab >= kParameterTabs) return false;
  // Rows follow the ladder as the run started it, and whatever a dialog changed
  // since: a block without a row is never a reason to end the run.
  if (!filledForRun_) {
    // The first refresh fills all tabs, so switching tabs later finds rows already there.
    ctx_.document.Derive([](ProgramData& p) { UpdateBlockUsedFlags(p); });
    for (int t = 0; t < kParameterTabs; ++t) Fill(t);
    filledForRun_ = true;
  } else if (ShownBlocks(tab, ctx_.program) != blocks_[static_cast<size_t>(tab)]) {
    // Only the visible tab is compared. One whose blocks changed while it was hidden is rebuilt at
    // the first refresh after it is shown.
    Fill(tab);
  }
  try {
    // Taken after a possible Fill, so the rows and blocks walked here match the table SetCell
    // writes to.
    const auto& blocks = blocks_[static_cast<size_t>(tab)];
    for (size_t r = 0; r < blocks.size(); ++r)
      for (const auto& [column, text] : LiveCells(tab, blocks[r], ctx_.program, ctx_.Run, ctx_.Network.Coils))
        SetCell(tab, static_cast<int>(r), column, text);
  } catch (const std::exception& e) {
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Warning);
    // The failure is reported to the user first and then passed to the caller as false.
    return false;
  }
  return true;
}

// ------------------------------------------------------------ double click

void run_parameters::RowDoubleClicked(int tab, int row) {
  // Rows of the hour meter tab open no dialog.
  if (tab == kTabHourMeters) return;
  QTableWidget* g = grids_[static_cast<size_t>(tab)];
  const auto& blocks = blocks_[static_cast<size_t>(tab)];
  if (row < 0 || row >= static_cast<int>(blocks.size())) return;
  // Selects the row's first cell, so a double click on the row heading also marks the row whose
  // dialog opens.
  g->setCurrentCell(row, 0);
  if (openBlockDialog) openBlockDialog(tab, blocks[static_cast<size_t>(row)]);
}

run_parameters* OpenParametersWindow(QWidget* main) {
  if (!main) return nullptr;
  // A closed window lingers until its deferred delete: only a loaded one counts.
  for (run_parameters* w : main->findChildren<run_parameters*>(Qt::FindDirectChildrenOnly))
    if (w->Loaded()) return w;
  return nullptr;
}

}  // namespace mirvane
