/*
 * Drives the keyboard filters and the desktop help with real widgets and simulated keys. The F1
 * tests install an application-wide event filter and a recording help, and take both away before
 * they check what was recorded. The desktop help tests share a fixture with one written help page,
 * a replaced URL opener and scripted prompts, so that a topic ends in one of three visible places:
 * the opener's list, the program's own help window or a message.
 */
#include "model/ui/KeyFilters.h"
#include "platform/HelpService.h"
#include "platform/Paths.h"
#include "platform/ui/DesktopHelp.h"
#include "platform/ui/HelpKey.h"

#include "support/QtPrinters.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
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
  // Left puts the cursor between 1 and 2, so the 9 typed next makes 192 and not 129.
  QTest::keyClick(&box, Qt::Key_Left);  // keys without a character still work
  QTest::keyClicks(&box, "9");
  EXPECT_EQ(box.text(), "192");
}

// Keeps the topics asked for, in order, so that a test can tell no request from one or several.
struct RecordingHelp : HelpService {
  std::vector<int> topics;
  void ShowTopic(int id) override { topics.push_back(id); }
};

TEST(HelpKey, F1ShowsTheTopicOfTheFocusedWindow) {
  RecordingHelp help;
  SetAppHelp(&help);
  HelpKeyFilter filter;
  // A filter on the application object sees a key before the widget it is meant for, which is how
  // F1 is caught while a line edit has the focus.
  qApp->installEventFilter(&filter);
  QWidget window;
  SetHelpContextId(&window, 390);
  auto* box = new QLineEdit(&window);
  window.show();
  box->setFocus();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The line edit has no id of its own: the lookup goes up to the window that holds it.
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
  // The focused box itself has a topic, so an empty list at the end comes from the main window
  // being left alone and not from a missing id.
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

// `prompts` is declared before `help` because `help` is constructed with it; members are built in
// the order of their declaration. The opener set in SetUp captures the fixture, so a test can
// change `openSucceeds` between two calls.
class DesktopHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(app.path()).mkpath("help"));
    QFile page(app.filePath("help/topic-390.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The page's title and its paragraph are what the tests look for in the help window.
    page.write("<html><head><title>Timer Help</title></head><body><h1>Timers</h1><p>A timer delays.</p></body></html>");
    // Closing writes out the buffered page before anything reads it.
    page.close();
    SetApplicationFolderOverride(app.path());
    help.openUrl = [this](const QUrl& url) {
      opened.push_back(url);
      return openSucceeds;
    };
  }
  // The override is process-wide and `app` is deleted with the fixture, so it must not stay set.
  void TearDown() override { SetApplicationFolderOverride(QString()); }

  QTemporaryDir app;
  test::ScriptedPrompts prompts;
  DesktopHelp help{prompts};
  std::vector<QUrl> opened;
  bool openSucceeds = true;
};

TEST_F(DesktopHelpTest, WithoutABrowserThePageShowsInOurOwnWindow) {
  // With no browser on the desktop the opener must not be called at all, which the empty `opened`
  // shows.
  help.desktopCanShowHtml = [] { return false; };
  help.ShowTopic(390);
  EXPECT_TRUE(opened.empty()) << "xdg-open would start and show nothing";
  EXPECT_TRUE(prompts.shown().empty());
  HelpBrowserWindow* window = help.helpWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Timer Help");
  EXPECT_TRUE(window->browser()->toPlainText().contains("A timer delays."));
  EXPECT_EQ(window->browser()->source(), QUrl::fromLocalFile(app.filePath("help/topic-390.html")));
  test::Shot(*window, QStringLiteral("help-window"));

  // Shown again, the same window is reused.
  window->closeButton()->click();
  EXPECT_FALSE(window->isVisible());
  help.ShowTopic(390);
  EXPECT_EQ(help.helpWindow(), window);
  EXPECT_TRUE(window->isVisible());
  // The key goes to the text browser, which has the focus inside the window, and still has to
  // close the window around it.
  QTest::keyClick(window->browser(), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(DesktopHelpTest, ABrowserShowsThePageAndAFailedStartFallsBackToOurWindow) {
  help.desktopCanShowHtml = [] { return true; };
  help.ShowTopic(390);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(app.filePath("help/topic-390.html")));
  EXPECT_EQ(help.helpWindow(), nullptr);

  // The opener still records the URL but now reports failure, and that result brings up the
  // program's own window.
  openSucceeds = false;
  help.ShowTopic(390);
  ASSERT_NE(help.helpWindow(), nullptr);
  EXPECT_TRUE(help.helpWindow()->isVisible());
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(DesktopHelpTest, HelpAskedForInADialogIsNotBlockedByIt) {
  help.desktopCanShowHtml = [] { return false; };
  QDialog dialog;
  dialog.setWindowModality(Qt::ApplicationModal);  // as exec() shows it, without a nested loop
  dialog.show();
  // Makes sure the dialog really blocks the other windows; otherwise the check on the help
  // window's modality would prove nothing.
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  help.ShowTopic(390);
  ASSERT_NE(help.helpWindow(), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), help.helpWindow()) << "the help takes the input above the dialog";
  help.helpWindow()->close();
  dialog.close();
  // Outside any dialog it is an ordinary window beside the program.
  help.ShowTopic(390);
  // The modality is settled at each showing: the application-modal state needed above the dialog
  // must not carry over.
  EXPECT_EQ(help.helpWindow()->windowModality(), Qt::NonModal);
}

TEST_F(DesktopHelpTest, MissingPagesGiveAMessage) {
  // Replaces the folder set by SetUp with one that does not exist, so there is neither the topic's
  // page nor a contents page to fall back on.
  SetApplicationFolderOverride(app.filePath("nowhere"));
  help.desktopCanShowHtml = [] { return false; };
  help.ShowTopic(390);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, "The help pages are not installed.");
  EXPECT_EQ(help.helpWindow(), nullptr);
}

}  // namespace
}  // namespace mirvane
