/*
 * Brackets changes to the program and works out what to announce by comparing two states, so
 * editing code needn't report what it touched. Scope calls Begin and End; only the outermost pair
 * copies the program and hands that copy to Announce. Nested scopes share the copy and merge their
 * flags into the members that Announce reads. Undo, Redo, RecordUndoStep and ResetHistory open a
 * scope themselves, so they work alone or inside a larger change.
 */
#include "model/ProgramDocument.h"

#include <algorithm>
#include <vector>

namespace mirvane {
namespace {

// First and last index where two ranges differ; first > last when they are equal.
template <class Equal>
std::pair<int, int> DifferingSpan(int count, Equal equal) {
  int first = 0;
  while (first < count && equal(first)) ++first;
  // The backward scan stops at first, so equal ranges give {count, count - 1}, and a count of 0
  // gives {0, -1}. With 5 entries differing at 1 and 3 the result is {1, 3}, which includes the
  // equal entry 2.
  int last = count - 1;
  while (last >= first && equal(last)) --last;
  return {first, last};
}

bool LineEqual(const ProgramData& a, const ProgramData& b, int line) {
  const auto* x = a.LadderGrid.data() + CellIndex(line, 0);
  const auto* y = b.LadderGrid.data() + CellIndex(line, 0);
  return std::equal(x, x + kCellsPerLine, y);
}

}  // namespace

// The program as the outermost change found it. A copy is cheap: the grid and
// the tables are a few kilobytes, and the texts share their data.
struct ProgramDocument::Snapshot {
  ProgramData program;
};

ProgramDocument::Scope::Scope(ProgramDocument& doc, bool replacing, bool derived) : doc_(doc) {
  doc_.Begin(replacing, derived);
}

// Runs on an early return or an exception too, so depth_ can't stay raised.
ProgramDocument::Scope::~Scope() { doc_.End(); }

ProgramDocument::ProgramDocument(QObject* parent) : QObject(parent) {}

ProgramDocument::~ProgramDocument() = default;

void ProgramDocument::Begin(bool replacing, bool derived) {
  if (depth_++ == 0) {
    before_ = std::make_unique<Snapshot>(Snapshot{data_});
    replacing_ = false;
    derivedOnly_ = true;
    undoTouched_ = false;
  }
  // One replacing scope makes the whole change a replacement, while one ordinary scope is enough
  // to clear derivedOnly_: a Derive nested in an Edit still counts as an edit.
  replacing_ = replacing_ || replacing;
  derivedOnly_ = derivedOnly_ && derived;
  // A new program comes with a history of its own.
  if (replacing) undoTouched_ = true;
}

void ProgramDocument::End() {
  if (--depth_ > 0) return;
  // Moved out before announcing: depth_ is already 0, so a listener that starts a change stores a
  // new snapshot in before_ without freeing the one being compared.
  const std::unique_ptr<Snapshot> before = std::move(before_);
  Announce(*before);
}

void ProgramDocument::RecordUndoStep(int selectedCell) {
  Scope scope(*this, false);
  // The history receives the program before the modified flag is raised below.
  undo_.AddUndoAction(data_, selectedCell, 0);
  undoTouched_ = true;
  data_.ProgramModified = true;
}

void ProgramDocument::ResetHistory() {
  Scope scope(*this, false);
  ResetUndoRedo(undo_);
  undoTouched_ = true;
}

bool ProgramDocument::Undo(int* cell) {
  Scope scope(*this, true);
  undoTouched_ = true;
  int line = 0;
  int got = -1;
  const bool done = undo_.PerformUndoAction(data_, &got, &line);
  // Written before the scope closes, so the caller's cell is set by the time listeners run.
  if (cell) *cell = done ? got : -1;
  return done;
}

bool ProgramDocument::Redo(int* cell) {
  Scope scope(*this, true);
  undoTouched_ = true;
  int line = 0;
  int got = -1;
  const bool done = undo_.PerformRedoAction(data_, &got, &line);
  if (cell) *cell = done ? got : -1;
  return done;
}

void ProgramDocument::Announce(const Snapshot& before) {
  const ProgramData& a = before.program;
  const ProgramData& b = data_;

  const auto [firstLine, lastLine] =
      DifferingSpan(kLadderLines, [&](int line) { return LineEqual(a, b, line); });
  const auto [firstComment, lastComment] =
      DifferingSpan(kLadderLines, [&](int line) { return a.LineComments[line] == b.LineComments[line]; });
  const bool elementComments = a.ElementComments != b.ElementComments;
  const bool titleBlock = a.TitleBlock != b.TitleBlock;

  struct RowChange {
    BlockTable table;
    int index;
  };
  std::vector<RowChange> rows;
  auto compareRows = [&rows](BlockTable table, const auto& x, const auto& y) {
    for (size_t i = 0; i < x.size(); ++i)
      if (x[i] != y[i]) rows.push_back({table, static_cast<int>(i)});
  };
  compareRows(BlockTable::Timer, a.TimerTable, b.TimerTable);
  compareRows(BlockTable::Counter, a.CounterTable, b.CounterTable);
  compareRows(BlockTable::TimeSwitch, a.TimeSwitchTable, b.TimeSwitchTable);
  compareRows(BlockTable::Analog, a.AnalogTable, b.AnalogTable);
  compareRows(BlockTable::Compare, a.CompareTable, b.CompareTable);
  compareRows(BlockTable::HourMeter, a.HourMeterTable, b.HourMeterTable);
  compareRows(BlockTable::Scaling, a.ScalingTable, b.ScalingTable);
  for (int i = 0; i < kSoftTexts; ++i) {
    // Text and used flag share one entry, so a row where both differ is announced once.
    if (a.SoftTextTable[i] != b.SoftTextTable[i] || a.SoftTextUsed[i] != b.SoftTextUsed[i])
      rows.push_back({BlockTable::SoftText, i});
  }

  const bool content = firstLine <= lastLine || firstComment <= lastComment || elementComments || titleBlock ||
                       !rows.empty();
  const bool model = a.DeviceModelIndex != b.DeviceModelIndex || a.ExtModuleSelected != b.ExtModuleSelected;
  const bool file = a.ProgramPath != b.ProgramPath || a.ProgramTitle != b.ProgramTitle;
  const bool modified = a.ProgramModified != b.ProgramModified;

  // A replacement that changed nothing falls through to the branch below, which then has nothing
  // to emit.
  if (replacing_ && (content || model || file)) {
    Q_EMIT programReplaced();
  } else {
    if (firstLine <= lastLine) Q_EMIT linesChanged(firstLine, lastLine);
    if (firstComment <= lastComment) Q_EMIT lineCommentsChanged(firstComment, lastComment);
    if (elementComments) Q_EMIT elementCommentsChanged();
    for (const RowChange& r : rows) Q_EMIT blockChanged(r.table, r.index);
    if (titleBlock) Q_EMIT titleBlockChanged();
  }
  if (model) Q_EMIT modelChanged();
  if (file) Q_EMIT fileChanged();
  if (undoTouched_) Q_EMIT undoStateChanged();
  if (modified) Q_EMIT modifiedChanged(b.ProgramModified);
  // Derived values are left out so that a check storing its own results doesn't call for another
  // check.
  if ((content || model) && !derivedOnly_) Q_EMIT contentChanged();
}

}  // namespace mirvane
