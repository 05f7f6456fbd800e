// The boxes on screen show what their texts say for the English texts they are
// given: title, message, prompt and every button.

#include "platform/PromptTexts.h"
#include "platform/ui/QtPrompts.h"

#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// Marks each text with what it was asked as.
class MarkingTexts final : public PromptTexts {
 public:
  // The mark shows which way a text went: titles and buttons must arrive as "C<...>", messages and
  // prompts as "M<...>". A text that was not looked up has no mark, and one looked up twice would
  // have two, as in "C<C<Save>>".
  QString Caption(const QString& english) const override { return "C<" + english + ">"; }
  QString Message(const QString& english) const override { return "M<" + english + ">"; }
  // Without a value the OK button is captioned like the others and shows "C<OK>"; with one, the
  // value is shown as it is, without a mark.
  std::optional<QString> OkButton() const override { return ok; }
  std::optional<QString> ok;
};

// What a box showed while it was open.
struct Shown {
  QString title, text;
  QStringList buttons;  // sorted
};

// Sorting makes the lists independent of the layout. With the marks on, "C<&No>" still comes
// before "C<Cancel>", and "Fine" after both.
QStringList ButtonTexts(QWidget* box) {
  QStringList out;
  for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) out << b->text();
  out.sort();
  return out;
}

TEST(PromptTexts, MessageBoxesShowWhatTheTextsGive) {
  // A `helpContextId` of 0 asks for no Help button; 110 adds one, which is captioned like the
  // rest. An empty title gives the product title, which appears without a mark because it does not
  // go through Caption. `ok` has no effect on a box without an OK button, as the last case shows.
  struct Case {
    const char* name;
    std::optional<QString> ok;
    QString title;
    PromptButtons buttons;
    int helpContextId;
    Shown expected;
  } cases[] = {
      {"titled question", std::nullopt, "Save", PromptButtons::YesNoCancel, 0,
       {"C<Save>", "M<Go on?>", {"C<&No>", "C<&Yes>", "C<Cancel>"}}},
      {"OK from the texts", "Fine", "Save", PromptButtons::OkCancel, 0,
       {"C<Save>", "M<Go on?>", {"C<Cancel>", "Fine"}}},
      {"OK captioned like the rest", std::nullopt, "Save", PromptButtons::Ok, 0,
       {"C<Save>", "M<Go on?>", {"C<OK>"}}},
      {"untitled keeps the product title", std::nullopt, QString(), PromptButtons::RetryCancel, 0,
       {"Mirvane", "M<Go on?>", {"C<Cancel>", "C<Retry>"}}},
      {"the help button too", "Fine", "Save", PromptButtons::AbortRetryIgnore, 110,
       {"C<Save>", "M<Go on?>", {"C<Abort>", "C<Help>", "C<Ignore>", "C<Retry>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkingTexts texts;
    texts.ok = c.ok;
    QtPrompts prompts;
    // Set before the box opens; `texts` has to live until the call below returns, so it is
    // declared ahead of `prompts`.
    prompts.SetTexts(&texts);
    Shown shown;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // Everything is copied out here, while the box exists; the checks run after it has closed.
      shown = {box->windowTitle(), box->text(), ButtonTexts(box)};
      box->reject();
    });
    // The answer is ignored, as the box is rejected whatever its buttons are.
    prompts.MessageWithHelp(QStringLiteral("Go on?"), PromptIcon::Question, c.buttons, c.title, c.helpContextId);
    EXPECT_EQ(shown.title, c.expected.title);
    EXPECT_EQ(shown.text, c.expected.text);
    EXPECT_EQ(shown.buttons, c.expected.buttons);
  }
}

// Follows the same path as the message boxes, with the prompt read from the input dialog's label:
// it is looked up as a message, not as a caption.
TEST(PromptTexts, InputBoxesShowWhatTheTextsGive) {
  struct Case {
    const char* name;
    std::optional<QString> ok;
    QString title;
    Shown expected;
  } cases[] = {
      {"OK from the texts", "Fine", "Rename", {"C<Rename>", "M<New name>", {"C<Cancel>", "Fine"}}},
      {"OK captioned like the rest", std::nullopt, "Rename", {"C<Rename>", "M<New name>", {"C<Cancel>", "C<OK>"}}},
      {"untitled keeps the product title", "Fine", QString(), {"Mirvane", "M<New name>", {"C<Cancel>", "Fine"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkingTexts texts;
    texts.ok = c.ok;
    QtPrompts prompts;
    prompts.SetTexts(&texts);
    Shown shown;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      shown = {box->windowTitle(), box->labelText(), ButtonTexts(box)};
      // Accepted and not rejected, so that the call returns the entry "Main" for the check below.
      box->accept();
    });
    // The entry itself is the user's: never translated.
    EXPECT_EQ(prompts.Input(QStringLiteral("New name"), c.title, QStringLiteral("Main")), QStringLiteral("Main"));
    EXPECT_EQ(shown.title, c.expected.title);
    EXPECT_EQ(shown.text, c.expected.text);
    EXPECT_EQ(shown.buttons, c.expected.buttons);
  }
}

// SetTexts is not called, so no mark may appear and the buttons show their English captions.
TEST(PromptTexts, WithoutTextsTheBoxesShowTheirTextsAsGiven) {
  QtPrompts prompts;
  Shown shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = {box->windowTitle(), box->text(), ButtonTexts(box)};
    // Rejecting a Yes/No box, which has no Cancel, is reported as No.
    box->reject();
  });
  EXPECT_EQ(prompts.Message(QStringLiteral("Go on?"), PromptIcon::Question, PromptButtons::YesNo,
                            QStringLiteral("Save")),
            PromptAnswer::No);
  EXPECT_EQ(shown.title, QStringLiteral("Save"));
  EXPECT_EQ(shown.text, QStringLiteral("Go on?"));
  EXPECT_EQ(shown.buttons, (QStringList{"&No", "&Yes"}));
}

}  // namespace
}  // namespace mirvane
