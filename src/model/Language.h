#pragma once
// The numbered string table. Every user-visible text is an id plus the
// language offset (0 English, 900 Portuguese, 1800 Polish, 2700 Spanish).

#include <QHash>
#include <QString>

#include <optional>

namespace mirvane {

constexpr int kLanguageEnglish = 0;
constexpr int kLanguagePortuguese = 900;
constexpr int kLanguagePolish = 1800;
constexpr int kLanguageSpanish = 2700;

// Text of string id `id` in the language at `languageOffset`; falls back to
// the English text when the language has none, and to an empty text when the
// table has no English text either (never an error box per lookup).
QString ResText(int id, int languageOffset);

// The text stored under the full id (English id + offset) itself, without
// any fallback; nullopt when the table holds no such entry.
std::optional<QString> StringTableEntry(int fullId);

// Like ResText, but nullopt when neither the language nor English has a text,
// so a caller can keep what it shows.
std::optional<QString> LookupText(int id, int languageOffset);
// The language's own text, without the English fallback (for completeness checks).
std::optional<QString> LookupOwnText(int id, int languageOffset);

// The text id a property holds: its leading numeric part rounded to a whole
// number; 0 when it holds none (empty, a word, "-", 0) or a number beyond 16 bits.
int TextIdOf(const QString& property);

// Number of entries loaded for one language block (0, 900, 1800, 2700).
int StringTableSize(int languageOffset);

// The locale of Qt's own translations for a language ("pt_BR", "pl", "es");
// empty for English and for an offset that names no language: Qt's texts are English.
QString QtTranslationLocale(int languageOffset);

// Texts a window carries outside the numbered table (design-time captions of
// labels, buttons, frames, tabs and titles, and texts of our own), keyed by the
// exact English text; the language's text, or nullopt when it has none.
std::optional<QString> CaptionTranslation(const QString& english, int languageOffset);
// The caption in the language; the English text itself when the table has none.
QString CaptionText(const QString& english, int languageOffset);
// A message in the language: its exact caption, else the first caption template
// ("... %1 ... %2") the whole text matches, filled with the matched pieces (names,
// numbers, error texts kept as they are); the text itself when none matches.
QString MessageText(const QString& english, int languageOffset);
// Every English caption -> text pair of one language (for checks).
const QHash<QString, QString>& CaptionTable(int languageOffset);

// Parses one table file ("id<TAB>text" lines, '#' comments, \\ \t \r \n escapes)
// into `out`; returns the number of entries read. Exposed for tests.
class StringTableParser {
 public:
  static int Parse(const QString& content, QHash<int, QString>& out);
  // The caption tables: "English<TAB>text" lines with the same comments and escapes.
  static int ParseCaptions(const QString& content, QHash<QString, QString>& out);
};

}  // namespace mirvane
