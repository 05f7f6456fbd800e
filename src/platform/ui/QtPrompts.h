#pragma once
// Message and input boxes on screen (QMessageBox / QInputDialog), sized to fit
// the screen and their titles.

#include "platform/Prompts.h"

class QWidget;

namespace mirvane {

class QtPrompts final : public Prompts {
 public:
  // The language the boxes' own buttons (OK, Cancel, Yes, No ...) are shown
  // in, read at each box; English while none is set.
  void SetLanguage(const int* languageOffset) { languageOffset_ = languageOffset; }

  PromptAnswer Message(const QString& text, PromptIcon icon, PromptButtons buttons, const QString& title) override;
  PromptAnswer MessageWithHelp(const QString& text, PromptIcon icon, PromptButtons buttons, const QString& title,
                               int helpContextId) override;
  std::optional<QString> Input(const QString& prompt, const QString& title, const QString& defaultText) override;

 private:
  int Language() const { return languageOffset_ ? *languageOffset_ : 0; }
  const int* languageOffset_ = nullptr;
};

}  // namespace mirvane
