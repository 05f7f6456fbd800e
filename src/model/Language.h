#pragma once
// The numbered string table. Every user-visible text is an id plus the
// language offset (0 English, 900 Portuguese, 1800 Polish, 2700 Spanish).

#include <QString>

namespace mirvane {

// Text of string id `id` in the language at `languageOffset`; falls back to
// the English text when the language has none.
QString ResText(int id, int languageOffset);

}  // namespace mirvane
