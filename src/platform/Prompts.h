#pragma once
// Message boxes and input boxes. Every box the program shows goes through the
// installed Prompts, so tests script the answers and nothing blocks on a modal window.

#include <QString>

#include <optional>

namespace mirvane {

enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

inline const QString kProductTitle = QStringLiteral("Mirvane");

class Prompts {
 public:
  virtual ~Prompts() = default;
  // Shows `text`; returns the button pressed (closing the box counts as Cancel,
  // or as No for a Yes/No box, or Ok for an Ok box).
  virtual PromptAnswer Message(const QString& text, PromptIcon icon = PromptIcon::None,
                               PromptButtons buttons = PromptButtons::Ok,
                               const QString& title = kProductTitle) = 0;
  // The same box with a Help button that opens help topic `helpContextId` and
  // leaves the box open; without one of its own, the plain box.
  virtual PromptAnswer MessageWithHelp(const QString& text, PromptIcon icon, PromptButtons buttons,
                                       const QString& title, int helpContextId) {
    (void)helpContextId;
    return Message(text, icon, buttons, title);
  }
  // An input box; nullopt when cancelled.
  virtual std::optional<QString> Input(const QString& prompt, const QString& title = kProductTitle,
                                       const QString& defaultText = QString()) = 0;
};

// The process-wide prompts (the Qt implementation in the program, a scripted one in tests).
Prompts& AppPrompts();
void SetAppPrompts(Prompts* prompts);

}  // namespace mirvane
