#pragma once
// The boxes' texts in the chosen language, from the string and caption tables.

#include "platform/PromptTexts.h"

namespace mirvane {

class LanguagePromptTexts final : public PromptTexts {
 public:
  // The language is read at each box, so a box shows the language chosen last.
  explicit LanguagePromptTexts(const int& languageOffset) : languageOffset_(languageOffset) {}

  QString Caption(const QString& english) const override;
  QString Message(const QString& english) const override;
  std::optional<QString> OkButton() const override;

 private:
  const int& languageOffset_;
};

}  // namespace mirvane
