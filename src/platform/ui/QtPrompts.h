#pragma once
// Message and input boxes on screen (QMessageBox / QInputDialog).

#include "platform/Prompts.h"

class QWidget;

namespace mirvane {

class QtPrompts final : public Prompts {
 public:
  PromptAnswer Message(const QString& text, PromptIcon icon, PromptButtons buttons, const QString& title) override;
  PromptAnswer MessageWithHelp(const QString& text, PromptIcon icon, PromptButtons buttons, const QString& title,
                               int helpContextId) override;
  std::optional<QString> Input(const QString& prompt, const QString& title, const QString& defaultText) override;
};

}  // namespace mirvane
