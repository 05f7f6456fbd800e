#pragma once
// Prompts for tests: records every box and returns scripted answers in order.
// Install with ScopedScriptedPrompts so the previous prompts come back.

#include "platform/Prompts.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace mirvane::test {

struct ShownPrompt {
  QString text;
  PromptIcon icon;
  PromptButtons buttons;
  QString title;
  bool input = false;
  int helpContextId = 0;  // the Help button's topic, 0 without one
  bool operator==(const ShownPrompt&) const = default;
};
void PrintTo(const ShownPrompt& p, std::ostream* os);

class ScriptedPrompts : public Prompts {
 public:
  PromptAnswer Message(const QString& text, PromptIcon icon, PromptButtons buttons, const QString& title) override;
  PromptAnswer MessageWithHelp(const QString& text, PromptIcon icon, PromptButtons buttons, const QString& title,
                               int helpContextId) override;
  std::optional<QString> Input(const QString& prompt, const QString& title, const QString& defaultText) override;

  // Answers used in order; when none is left a box answers as if closed.
  void QueueAnswer(PromptAnswer a) { answers_.push_back(a); }
  void QueueInput(const QString& text) { inputs_.push_back({true, text}); }
  void QueueInputCancel() { inputs_.push_back({false, QString()}); }

  const std::vector<ShownPrompt>& shown() const { return shown_; }
  QStringList texts() const;
  void clear() { shown_.clear(); answers_.clear(); inputs_.clear(); }

  // Called with each box while it is open, before it answers: what the
  // windows show behind a box can be checked here.
  std::function<void(const ShownPrompt&)> whileShown;

 private:
  std::vector<ShownPrompt> shown_;
  std::deque<PromptAnswer> answers_;
  std::deque<std::pair<bool, QString>> inputs_;  // (answered, text)
};

class ScopedScriptedPrompts : public ScriptedPrompts {
 public:
  ScopedScriptedPrompts() : previous_(&AppPrompts()) { SetAppPrompts(this); }
  ~ScopedScriptedPrompts() override { SetAppPrompts(previous_); }

 private:
  Prompts* previous_;
};

}  // namespace mirvane::test
