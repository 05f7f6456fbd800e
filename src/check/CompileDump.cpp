/*
 * Lays out the compiled tables of a network as text in fixed 14-column zones and saves that text
 * to a file. A line writer tracks the current column so that values align, and two section
 * templates use it to print the OR and AND levels in turn, followed by the coil tables. Table
 * reads are bounded, so the tables of a compile that stopped early can still be printed. The text
 * is complete in memory before the save step starts, which reports its outcome as a bool.
 */
#include "check/CompileDump.h"

#include <QDir>
#include <QSaveFile>

namespace mirvane {

namespace {

constexpr int kZoneWidth = 14;
constexpr int kMaxGroupsShown = 64;

// Builds lines of items the way the dump lays them out.
class DumpWriter {
 public:
  void Text(const char* s) {
    const QByteArray b(s);
    out_ += b;
    column_ += static_cast<int>(b.size());
  }
  // A number: a space (or the minus sign), its digits, one space.
  void Number(int v) {
    // Widened to long long before the sign is turned, because the lowest int has no positive
    // counterpart in int.
    const QByteArray digits = QByteArray::number(v < 0 ? -static_cast<long long>(v) : v);
    out_ += (v < 0 ? '-' : ' ');
    out_ += digits;
    out_ += ' ';
    column_ += static_cast<int>(digits.size()) + 2;
  }
  // Pads to the start of the next 14-column zone; nothing when already at one.
  void Zone() {
    // A title of 8 characters and a one-digit number reach column 11, so 3 spaces follow, up to
    // column 14.
    const int rest = column_ % kZoneWidth;
    if (rest == 0) return;
    out_.append(kZoneWidth - rest, ' ');
    column_ += kZoneWidth - rest;
  }
  void End() {
    out_ += "\r\n";
    column_ = 0;
  }
  void EmptyLines(int n) {
    for (int i = 0; i < n; ++i) End();
  }
  QByteArray Take() { return std::move(out_); }

 private:
  QByteArray out_;
  int column_ = 0;
};

template <size_t N>
int16_t At(const std::array<int16_t, N>& a, int i) {
  // An index outside the table reads as 0, so a count that points past the end prints zeros.
  return (i >= 0 && static_cast<size_t>(i) < N) ? a[static_cast<size_t>(i)] : 0;
}

// One OR level: group lines while groups have inputs, at most 64.
template <size_t N>
void OrSection(DumpWriter& w, const char* title, const char* inputsLabel, const std::array<int16_t, N>& counts,
               const std::array<int16_t, N>& outputs, const std::array<int16_t, N>& inputs) {
  // Runs on across groups, since their inputs lie end to end: with counts 2 and 3, group 1 prints
  // entries 2 to 4.
  int position = 0;
  for (int g = 0; g < kMaxGroupsShown && At(counts, g) != 0; ++g) {
    w.Text(title);
    w.Number(g);
    w.Zone();
    w.Text("no of inputs: ");
    w.Number(At(counts, g));
    w.Zone();
    w.Text("Ouput line no: ");
    w.Number(At(outputs, g));
    w.Zone();
    if (inputsLabel) w.Text(inputsLabel);
    for (int i = 0; i < At(counts, g); ++i) w.Number(At(inputs, position++));
    w.End();
  }
}

template <size_t N>
void AndSection(DumpWriter& w, const char* title, int count, const std::array<int16_t, 250>& lines,
                const std::array<int16_t, N>& terms) {
  for (int t = 0; t < count; ++t) {
    w.Text(title);
    w.Number(t);
    w.Zone();
    w.Text("Line No: ");
    w.Number(At(lines, t));
    w.Zone();
    w.Text("OR1  no: ");
    // Terms are pairs, the group at 2t and the Dev ID at 2t + 1, so term 3 reads entries 6 and 7.
    w.Number(At(terms, 2 * t));
    w.Zone();
    w.Text("Dev ID : ");
    w.Number(At(terms, 2 * t + 1));
    w.End();
  }
}

}  // namespace

QByteArray FormatNetworkDump(const CompiledNetwork& net) {
  DumpWriter w;
  OrSection(w, "OR1 No: ", nullptr, net.Or1InputCount, net.Or1OutputLine, net.Or1Inputs);
  w.EmptyLines(3);
  AndSection(w, "AND1 No: ", net.And1Count, net.And1Line, net.And1Terms);
  w.EmptyLines(3);
  OrSection(w, "OR2 No: ", "AND1 Nos: ", net.Or2InputCount, net.Or2OutputLine, net.Or2Inputs);
  w.EmptyLines(3);
  AndSection(w, "AND2 No: ", net.And2Count, net.And2Line, net.And2Terms);
  w.EmptyLines(3);
  OrSection(w, "OR3 No: ", "AND2 Nos: ", net.Or3InputCount, net.Or3OutputLine, net.Or3Inputs);
  w.EmptyLines(2);

  // The coil tables of the base unit, relays, timers, counters and hour meters,
  // in groups separated by one empty line.
  static constexpr const char* kGroups[][4] = {
      {"QD", "QP", "QS", "QR"}, {"MD", "MP", "MS", "MR"}, {"TT", "RT", nullptr, nullptr},
      {"CC", "RC", "DC", nullptr}, {"EH", "RH", "AH", nullptr}};
  constexpr int kGroupCount = static_cast<int>(std::size(kGroups));
  for (int g = 0; g < kGroupCount; ++g) {
    for (const char* name : kGroups[g]) {
      // A null name pads a shorter group and ends its row.
      if (!name) break;
      const ConstCoilTableRef table = CoilTableByName(net.Coils, name);
      w.Text(name);
      w.Zone();
      for (int i = 0; i < table.size; ++i) {
        w.Number(table.entries[i]);
        w.Zone();
      }
      w.End();
    }
    if (g + 1 < kGroupCount) w.EmptyLines(1);
  }
  return w.Take();
}

bool WriteNetworkDump(const CompiledNetwork& net, const QString& folder) {
  if (folder.isEmpty()) return false;
  QDir().mkpath(folder);
  // QSaveFile writes to a temporary file and replaces the old one on commit, so a failed write
  // leaves the previous dump whole; commit also reports errors of the write call before it.
  QSaveFile file(QDir(folder).filePath(kCompileDumpFileName));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(FormatNetworkDump(net));
  return file.commit();
}

}  // namespace mirvane
