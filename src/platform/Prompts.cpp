/*
 * Keeps the process-wide prompts behind one pointer, which starts at a fallback that logs the
 * message and answers at once without showing a box.
 */
#include "platform/Prompts.h"

#include <QDebug>

namespace mirvane {
namespace {

// Used until a real implementation is installed: answers like a closed box.
class NullPrompts final : public Prompts {
 public:
  PromptAnswer Message(const QString& text, PromptIcon, PromptButtons buttons, const QString& title) override {
    qWarning().noquote() << title << ":" << text;
    switch (buttons) {
      case PromptButtons::Ok: return PromptAnswer::Ok;
      case PromptButtons::YesNo: return PromptAnswer::No;
      // This covers AbortRetryIgnore as well as the three kinds that have a Cancel button.
      default: return PromptAnswer::Cancel;
    }
  }
  std::optional<QString> Input(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

NullPrompts g_nullPrompts;
Prompts* g_prompts = &g_nullPrompts;

}  // namespace

Prompts& AppPrompts() { return *g_prompts; }
// The pointer is borrowed: the caller keeps the object alive while it is installed, and null
// brings the fallback back.
void SetAppPrompts(Prompts* prompts) { g_prompts = prompts ? prompts : &g_nullPrompts; }

}  // namespace mirvane
