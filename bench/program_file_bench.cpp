// Read and write of a full program file: 250 lines of ladder, every table and
// comment filled.

#include "model/ProgramFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace mirvane;

ProgramData FullProgram() {
  ProgramData p;
  for (int line = 0; line < kLadderLines; ++line) {
    for (int k = 0; k < 3; ++k) {
      p.Cell(line, ContactElementColumn(k)) = static_cast<int16_t>(k == 1 ? 103 : 77);
      p.Cell(line, ContactNumberColumn(k)) = EncodeNumber((line + k) % 64);
      p.Cell(line, LinkColumn(k)) = static_cast<int16_t>(128 + kArmLeft + kArmRight);
    }
    p.Cell(line, kColCoilMode) = CoilContactor;
    p.Cell(line, kColCoilElement) = 77;
    p.Cell(line, kColCoilNumber) = EncodeNumber(line % 64);
    p.LineComments[line] = QStringLiteral("Rung %1 of the pump station\r\nsecond line").arg(line);
  }
  auto fill = [](auto& table) {
    for (size_t r = 0; r < table.size(); ++r)
      for (size_t c = 0; c < table[r].size(); ++c) table[r][c] = static_cast<uint8_t>((r * 7 + c) % 10);
  };
  fill(p.TimerTable);
  fill(p.CounterTable);
  fill(p.TimeSwitchTable);
  fill(p.AnalogTable);
  fill(p.CompareTable);
  fill(p.HourMeterTable);
  fill(p.ScalingTable);
  for (auto& row : p.SoftTextTable) row.fill('A');
  for (const auto& info : kElementKinds)
    for (int i = 0; i < info.count; ++i)
      p.Comment(info.kind, i) = QStringLiteral("%1%2 comment with fifty characters at most ......").arg(info.letter).arg(i);
  for (auto& t : p.TitleBlock) t = QStringLiteral("Title block entry");
  return p;
}

void BM_WriteAndReadProgramFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Full.kw6"));
  const ProgramData p = FullProgram();
  ProgramData back;
  for (auto _ : state) {
    WriteProgramFile(p, path);
    ReadProgramFile(back, path);
    benchmark::DoNotOptimize(back.LadderGrid.data());
  }
}
BENCHMARK(BM_WriteAndReadProgramFile)->Unit(benchmark::kMicrosecond);

// The same as an undo snapshot: no disk flush.
void BM_WriteAndReadSnapshot(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("_1_.undoredo"));
  const ProgramData p = FullProgram();
  ProgramData back;
  for (auto _ : state) {
    WriteProgramFile(p, path, WriteDurability::Unsynced);
    ReadProgramFile(back, path);
    benchmark::DoNotOptimize(back.LadderGrid.data());
  }
}
BENCHMARK(BM_WriteAndReadSnapshot)->Unit(benchmark::kMicrosecond);

// Program file open and undo read: the read alone, of a file already written.
void BM_ReadProgramFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Full.kw6"));
  const ProgramData p = FullProgram();
  WriteProgramFile(p, path);
  ProgramData back;
  for (auto _ : state) {
    ReadProgramFile(back, path);
    benchmark::DoNotOptimize(back.LadderGrid.data());
  }
}
BENCHMARK(BM_ReadProgramFile)->Unit(benchmark::kMicrosecond);

void BM_ProgramFileBytesAndParse(benchmark::State& state) {
  const ProgramData p = FullProgram();
  ProgramData back;
  for (auto _ : state) {
    const QByteArray bytes = ProgramFileBytes(p);
    ParseProgramFile(back, bytes, false);
    benchmark::DoNotOptimize(back.LadderGrid.data());
  }
}
BENCHMARK(BM_ProgramFileBytesAndParse)->Unit(benchmark::kMicrosecond);

// A hostile file: 20 MB of line feeds, refused by its size before it is read.
void BM_RefuseHugeFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("huge.kw6"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
      state.SkipWithError("cannot write the test file");
      return;
    }
    const QByteArray block(1024 * 1024, '\n');
    for (int i = 0; i < 20; ++i) f.write(block);
  }
  ProgramData back;
  for (auto _ : state) benchmark::DoNotOptimize(ReadProgramFile(back, path));
}
BENCHMARK(BM_RefuseHugeFile)->Unit(benchmark::kMicrosecond);

// Just under the size limit and full of line ends: the reader stops at the
// line limit instead of splitting the whole file.
void BM_ParseManyLines(benchmark::State& state) {
  const QByteArray bytes = QByteArray("\r\n").repeated(2 * 1024 * 1024 - 16);
  ProgramData back;
  for (auto _ : state) benchmark::DoNotOptimize(ParseProgramFile(back, bytes, false));
}
BENCHMARK(BM_ParseManyLines)->Unit(benchmark::kMicrosecond);

}  // namespace
