#pragma once
// Clipboard entries for the paste tests and the benchmark: the real entries
// of a full program and hostile entries of our own type. Header-only so the
// benchmarks can use it without the test support library.

#include "editor/ClipboardText.h"
#include "editor/LineComments.h"
#include "support/RandomProgram.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace mirvane::testing {

// A full 250-line program whose every line carries the longest comment the
// editor keeps, line breaks included.
inline ProgramData FullProgramWithLongestComments() {
  ProgramData p;
  RandomProgramMaker(37).Fill(p);
  for (int line = 0; line < kLadderLines; ++line) {
    QString c = QStringLiteral("Line %1, pump, valve: c1+3: 9\r\n").arg(line);
    while (c.size() < kLineCommentMaxLength) c += QStringLiteral("Wx");
    p.LineComments[static_cast<size_t>(line)] = c.left(kLineCommentMaxLength);
  }
  return p;
}

// The line entries of every line of `p`, as copy puts them on the clipboard.
inline std::vector<QByteArray> LineEntries(ProgramData p) {
  std::vector<QByteArray> out;
  for (int line = 0; line < kLadderLines; ++line) out.push_back(ClipboardBytes(CopyLineToText(p, line, false)));
  return out;
}

// A line entry announcing 32,767 fields, written out until it reaches about
// `bytes` (values widened so that the fields fill it). With `lastKey` the
// final announced key closes the text, so a reader that skips the middle
// fields still finds a comment there.
inline QByteArray HostileLineEntry(qsizetype bytes, bool lastKey = false) {
  const int valueWidth = static_cast<int>(std::max<qsizetype>(1, bytes / 32767 - 12));
  QByteArray t = " OrlixCutCopyPaste: Line: Number of Elements: 32767";
  // Twelve valid cells first: an empty line.
  for (int k = 0; k < 12; ++k) t += ", c1+" + QByteArray::number(k) + ": 128";
  const QByteArray value(valueWidth, '7');
  for (int k = 12; k < 32766 && t.size() < bytes; ++k) t += ", c1+" + QByteArray::number(k) + ": " + value;
  if (lastKey) t += ", c1+32766: last field";
  return t;
}

}  // namespace mirvane::testing
