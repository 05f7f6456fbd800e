#pragma once
// Message and input boxes on screen (QMessageBox / QInputDialog), sized to fit
// the screen and their titles.

#include "platform/PromptTexts.h"
#include "platform/Prompts.h"

class QWidget;

namespace mirvane {

class QtPrompts final : public Prompts {
 public:
  // What the boxes show for their titles, texts and buttons (OK, Cancel, Yes,
  // No ...), asked at each box; the texts as given while none is set.
  void SetTexts(const PromptTexts* texts) { texts_ = texts; }

  PromptAnswer Message(const QString& text, PromptIcon icon, PromptButtons buttons, const QString& title) override;
  PromptAnswer MessageWithHelp(const QString& text, PromptIcon icon, PromptButtons buttons, const QString& title,
                               int helpContextId) override;
  std::optional<QString> Input(const QString& prompt, const QString& title, const QString& defaultText) override;

 private:
  const PromptTexts& Texts() const;
  const PromptTexts* texts_ = nullptr;
};

}  // namespace mirvane
