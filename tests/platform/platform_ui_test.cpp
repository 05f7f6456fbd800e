#include "model/ui/KeyFilters.h"
#include "platform/HelpService.h"
#include "platform/ui/HelpKey.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace mirvane {
namespace {

TEST(DigitsOnlyBox, TypedCharactersOtherThanDigitsAreCancelled) {
  QLineEdit box;
  InstallDigitsOnly(&box);
  QTest::keyClicks(&box, "1a2-3.");
  EXPECT_EQ(box.text(), "123");
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(box.text(), "12");
  QTest::keyClick(&box, Qt::Key_Left);  // keys without a character still work
  QTest::keyClicks(&box, "9");
  EXPECT_EQ(box.text(), "192");
}

struct RecordingHelp : HelpService {
  std::vector<int> topics;
  void ShowTopic(int id) override { topics.push_back(id); }
};

TEST(HelpKey, F1ShowsTheTopicOfTheFocusedWindow) {
  RecordingHelp help;
  SetAppHelp(&help);
  HelpKeyFilter filter;
  qApp->installEventFilter(&filter);
  QWidget window;
  SetHelpContextId(&window, 390);
  auto* box = new QLineEdit(&window);
  window.show();
  box->setFocus();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(HelpContextIdOf(box), 390);
  QTest::keyClick(box, Qt::Key_F1);
  qApp->removeEventFilter(&filter);
  SetAppHelp(nullptr);
  ASSERT_EQ(help.topics.size(), 1u);
  EXPECT_EQ(help.topics[0], 390);
}

TEST(HelpKey, MainWindowKeepsItsOwnF1) {
  RecordingHelp help;
  SetAppHelp(&help);
  HelpKeyFilter filter;
  qApp->installEventFilter(&filter);
  QMainWindow window;
  auto* box = new QLineEdit(&window);
  SetHelpContextId(box, 390);
  window.setCentralWidget(box);
  window.show();
  box->setFocus();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(box, Qt::Key_F1);
  qApp->removeEventFilter(&filter);
  SetAppHelp(nullptr);
  EXPECT_TRUE(help.topics.empty());
}

}  // namespace
}  // namespace mirvane
