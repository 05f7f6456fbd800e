#pragma once
// What a box on screen shows for the English texts its caller gives: the
// message and input boxes ask this for their titles, texts and button
// captions, so the language they are shown in is the caller's business.

#include <QString>

#include <optional>

namespace mirvane {

class PromptTexts {
 public:
  virtual ~PromptTexts() = default;
  // A box's title or a button's caption.
  virtual QString Caption(const QString& english) const = 0;
  // A box's message or an input box's prompt.
  virtual QString Message(const QString& english) const = 0;
  // The OK button's text; nullopt: captioned like the other buttons.
  virtual std::optional<QString> OkButton() const = 0;
};

}  // namespace mirvane
