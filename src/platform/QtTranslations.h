#pragma once
// Qt's own texts (the file, print and page set-up dialogs, the edit menu of a
// text box) in the chosen language, from the translations Qt ships.

#include <QString>

namespace mirvane {

// Qt's translation file for `locale` ("pl", "pt_BR", "es") in Qt's translation
// folder; empty when it is not installed there.
QString QtTranslationFile(const QString& locale);

// Puts Qt's translation for `locale` in place of the one installed before; an
// empty locale leaves Qt's own English. False when the translation is not
// installed or cannot be read: Qt's texts then stay English.
bool InstallQtTranslation(const QString& locale);

}  // namespace mirvane
