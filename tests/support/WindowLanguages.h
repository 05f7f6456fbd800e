#pragma once
// Checks of a window built in Portuguese, Polish or Spanish: no English text
// left (names and codes excepted) and no caption cut off by its control.

#include <QString>
#include <QStringList>

#include <ostream>

class QTableWidget;
class QWidget;

namespace mirvane::test {

struct UiLanguage {
  int offset;
  const char* name;
};
// Test names carry the language; this keeps gtest from printing the bytes.
inline void PrintTo(const UiLanguage& l, std::ostream* os) { *os << l.name; }

// Portuguese, Polish and Spanish.
extern const UiLanguage kOtherUiLanguages[3];
// English and the three others.
extern const UiLanguage kAllUiLanguages[4];

// The texts `window` shows (title, captions, tool tips, tab titles, combo
// items, table headings) holding a word that no text of the language has:
// English left over. `names` are words shown as they are in every language.
QStringList EnglishLeftOvers(QWidget& window, int languageOffset, const QStringList& names = {});

// The visible texts of `window` that do not fit their controls or crowd a
// neighbour (TextMisfits), one line each.
QStringList CutOffCaptions(QWidget& window);

// Headings and cell texts of `grid` wider than their column (TableMisfits).
QStringList CutTableTexts(const QTableWidget& grid);

// Shows `window`, expects both lists empty and takes the picture <shot>_<language>.
void ExpectTranslated(QWidget& window, const UiLanguage& language, const QString& shot,
                      const QStringList& names = {});

}  // namespace mirvane::test
