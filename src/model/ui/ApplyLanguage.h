#pragma once
// Puts the texts of the current language into a window whose controls keep
// string ids: the window's and controls' "tag" property, menu captions, tool
// tips, tab tags (tab data) and tool-bar drop-down items ("tag" of the action);
// the buttons of a tool bar named "toolbarMain" keep their tool-tip ids in their tag.

#include <QString>

#include <functional>

class QWidget;

namespace mirvane {

class Prompts;
struct Settings;

// Replaces every id held by `window` and its controls with the text of
// id + languageOffset (English when the language has none). A property that
// holds no id (empty, a word, "-", 0) or an id without any text is left as it
// is. Menus keep their text afterwards, so a second call changes nothing there.
void ApplyLanguage(QWidget* window, int languageOffset);

// Translates the texts `window` and its controls carry outside the numbered
// table (window title, captions of labels, buttons, check and option boxes,
// frames and tabs, tool tips, combo-box items, table headings) through the
// caption table, keyed by their English text. Nothing happens in English. A
// text with no entry stays as it is; texts already in the language have none,
// so running it again changes nothing. ApplyLanguage runs it last.
void TranslateCaptions(QWidget* window, int languageOffset);

// The main window's translation: asks the first-run language question
// (frmSelectLanguage, modal) while `settings.LanguageDlg` is 0, then applies
// the language. `settingsPath` is where the answer is saved.
void SelectAndApplyLanguage(QWidget* mainWindow, Settings& settings, const QString& settingsPath, Prompts& prompts);

}  // namespace mirvane
