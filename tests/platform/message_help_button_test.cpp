// The message box's Help button: it shows the topic and the question stays open.

#include "platform/HelpService.h"
#include "platform/ui/QtPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace mirvane {
namespace {

// Takes the place of the program's help, so a topic request is written down instead of shown. The
// whole list is compared with {110}, so a topic asked for twice fails as well as a wrong one.
class RecordingHelp : public HelpService {
 public:
  void ShowTopic(int contextId) override { topics.push_back(contextId); }
  std::vector<int> topics;
};

// Gives null when no modal widget is open or when it is of another kind; the callers assert on
// that before they touch a button.
QMessageBox* OpenBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

TEST(MessageHelpButton, ShowsTheTopicAndKeepsTheQuestion) {
  RecordingHelp help;
  HelpService* previous = &AppHelp();
  SetAppHelp(&help);
  QtPrompts prompts;
  bool helpClicked = false, answered = false;
  // Queued before the call below, which does not return until the box is answered: the timer fires
  // in the box's own event loop.
  QTimer::singleShot(0, [&] {
    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->button(QMessageBox::Help), nullptr);
    box->button(QMessageBox::Help)->click();
    helpClicked = true;
    // Looks again on a later turn of the event loop, when a box closed by the Help click would no
    // longer be the active modal widget.
    QTimer::singleShot(0, [&] {
      QMessageBox* again = OpenBox();
      ASSERT_NE(again, nullptr) << "the question is still open";
      again->button(QMessageBox::Yes)->click();
      answered = true;
    });
  });
  const PromptAnswer a = prompts.MessageWithHelp(QStringLiteral("Go on?"), PromptIcon::Warning, PromptButtons::YesNo,
                                                 kProductTitle, 110);
  // `help` is a local, so the application's pointer must leave it before the test ends.
  SetAppHelp(previous);
  EXPECT_TRUE(helpClicked);
  EXPECT_TRUE(answered);
  EXPECT_EQ(a, PromptAnswer::Yes);
  EXPECT_EQ(help.topics, std::vector<int>{110});
}

TEST(MessageHelpButton, PlainMessageHasNone) {
  QtPrompts prompts;
  bool checked = false;
  QTimer::singleShot(0, [&] {
    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QMessageBox::Help), nullptr);
    checked = true;
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(prompts.Message(QStringLiteral("Done."), PromptIcon::Information, PromptButtons::Ok, kProductTitle),
            PromptAnswer::Ok);
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace mirvane
