#pragma once
// The simulated display's three rows as text, for whole-screen assertions.

#include "simulator/QuendraLibrary.h"

#include <QStringList>

namespace mirvane::test {

inline QStringList ScreenRows(const SimScreen& screen) {
  QStringList rows;
  for (int r = 0; r < SimScreen::kRows; ++r) {
    QString s;
    for (int c = 0; c < SimScreen::kColumns; ++c) s += QChar(screen.cells[static_cast<size_t>(r * 12 + c)]);
    rows << s;
  }
  return rows;
}

}  // namespace mirvane::test
