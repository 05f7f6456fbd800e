#include "model/LanguagePromptTexts.h"

#include "model/Language.h"

namespace mirvane {

// Texts given in English outside the string table come from the caption table.
QString LanguagePromptTexts::Caption(const QString& english) const { return CaptionText(english, languageOffset_); }

QString LanguagePromptTexts::Message(const QString& english) const { return MessageText(english, languageOffset_); }

// OK is the string table's, as on every dialog; a bare "OK" caption elsewhere
// names the device's key. In English the box keeps its own "&OK".
std::optional<QString> LanguagePromptTexts::OkButton() const {
  if (languageOffset_ == kLanguageEnglish) return std::nullopt;
  return ResText(4084, languageOffset_);
}

}  // namespace mirvane
