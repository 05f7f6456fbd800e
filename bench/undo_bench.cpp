// The undo snapshot an edit takes: the full benchmark program written into the
// undo ring, the redo ring emptied, and both commands' states asked for as the
// main window does after every edit. Runs past the ring's 25 slots, so most
// snapshots replace an old one.
#include "FullProgram.h"
#include "model/UndoRedo.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace mirvane;

ProgramData CommentedProgram() {
  ProgramData p = benchprog::FullProgram();
  for (int line = 0; line < kLadderLines; ++line)
    p.LineComments[static_cast<size_t>(line)] = QStringLiteral("Rung %1 of the pump station").arg(line);
  for (const auto& info : kElementKinds)
    for (int i = 0; i < info.count; ++i) p.Comment(info.kind, i) = QStringLiteral("%1%2 comment").arg(info.letter).arg(i);
  return p;
}

void BM_UndoSnapshotPerEdit(benchmark::State& state) {
  QTemporaryDir dir;
  ClassUndoRedo undo;
  undo.UserDataFolder = dir.path();
  CreateUserFolders(undo);
  AssignUndoFolders(undo, QStringLiteral("Pump.kw6"));
  ProgramData p = CommentedProgram();
  int edit = 0;
  for (auto _ : state) {
    p.Cell(edit % kLadderLines, 0) = static_cast<int16_t>(73 + edit % 2);
    if (!undo.AddUndoAction(p, edit % 3000, 0)) state.SkipWithError("snapshot not written");
    benchmark::DoNotOptimize(undo.CanUndoMore());
    benchmark::DoNotOptimize(undo.CanRedoMore());
    ++edit;
  }
  ResetUndoRedo(undo);
}
BENCHMARK(BM_UndoSnapshotPerEdit)->Unit(benchmark::kMicrosecond);

// Undo and redo of one step, each asked for the commands' states after it.
void BM_UndoThenRedo(benchmark::State& state) {
  QTemporaryDir dir;
  ClassUndoRedo undo;
  undo.UserDataFolder = dir.path();
  CreateUserFolders(undo);
  AssignUndoFolders(undo, QStringLiteral("Pump.kw6"));
  ProgramData p = CommentedProgram();
  for (int edit = 0; edit < 30; ++edit) {
    p.Cell(edit, 0) = 74;
    undo.AddUndoAction(p, edit, 0);
  }
  int cell = 0;
  int line = 0;
  for (auto _ : state) {
    if (!undo.PerformUndoAction(p, &cell, &line) || !undo.PerformRedoAction(p, &cell, &line))
      state.SkipWithError("undo or redo failed");
    benchmark::DoNotOptimize(undo.CanUndoMore());
    benchmark::DoNotOptimize(undo.CanRedoMore());
  }
  ResetUndoRedo(undo);
}
BENCHMARK(BM_UndoThenRedo)->Unit(benchmark::kMicrosecond);

}  // namespace
