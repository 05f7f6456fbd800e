/*
 * Answers message and input boxes from two separate queues without showing anything. Both kinds go
 * into one record in the order they appear, so a test can check the sequence afterwards.
 */
#include "support/ScriptedPrompts.h"

namespace mirvane::test {

PromptAnswer ScriptedPrompts::Message(const QString& text, PromptIcon icon, PromptButtons buttons,
                                      const QString& title) {
  shown_.push_back({text, icon, buttons, title, false});
  // The box is recorded before this call, so the callback finds it as the last entry of shown().
  if (whileShown) whileShown(shown_.back());
  if (!answers_.empty()) {
    PromptAnswer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  // With the queue empty, a YesNo box gives No and an Ok box gives Ok.
  switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
  }
}

PromptAnswer ScriptedPrompts::MessageWithHelp(const QString& text, PromptIcon icon, PromptButtons buttons,
                                              const QString& title, int helpContextId) {
  const PromptAnswer a = Message(text, icon, buttons, title);
  // Set only after Message() returns, so whileShown still sees 0 here.
  shown_.back().helpContextId = helpContextId;
  return a;
}

std::optional<QString> ScriptedPrompts::Input(const QString& prompt, const QString& title, const QString&) {
  shown_.push_back({prompt, PromptIcon::None, PromptButtons::OkCancel, title, true});
  if (whileShown) whileShown(shown_.back());
  if (!inputs_.empty()) {
    const auto [answered, text] = inputs_.front();
    inputs_.pop_front();
    // A queued cancel is used up too, then ends in nullopt like an empty queue.
    if (answered) return text;
  }
  return std::nullopt;
}

void PrintTo(const ShownPrompt& p, std::ostream* os) {
  *os << "{\"" << p.text.toStdString() << "\", icon " << static_cast<int>(p.icon) << ", buttons "
      << static_cast<int>(p.buttons) << ", \"" << p.title.toStdString() << "\"" << (p.input ? ", input" : "")
      << ", help " << p.helpContextId << "}";
}

QStringList ScriptedPrompts::texts() const {
  QStringList out;
  for (const auto& s : shown_) out << s.text;
  return out;
}

}  // namespace mirvane::test
