/*
 * Builds small windows with FormKit, whose positions are in twips and whose texts are given as id
 * numbers, then checks what scaling and ApplyLanguage make of them. The FirstRun tests go through
 * the language question: LoadConfig fills the settings, SelectAndApplyLanguage shows the dialog,
 * saves the answer to the settings file and translates the main window. Since that dialog is
 * modal, its answer has to be queued beforehand. The last test covers the hook that keeps the
 * context menu of text boxes from opening.
 */
#include "model/Config.h"
#include "model/Language.h"
#include "model/Settings.h"
#include "model/ui/ApplyLanguage.h"
#include "model/ui/TextBoxWndProc.h"
#include "model/ui/frmSelectLanguage.h"
#include "platform/Twips.h"
#include "platform/ui/FormKit.h"

#include "support/QtPrinters.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// A small window as the layouts describe them.
struct SampleWindow {
  QWidget window;
  QLabel* heading;
  QPushButton* ok;
  QCheckBox* check;
  QGroupBox* frame;
  QLineEdit* text;
  QComboBox* combo;
  TwipLine* line;
  QLabel* plain;
  SampleWindow() {
    // The last argument of the kit calls that take a caption is the tag with the text id; the
    // caption before it is only a placeholder until ApplyLanguage runs.
    FormKit kit(&window, 7905, 6330, "design caption", "4040");
    heading = kit.Label("Label2", {80, 150, 2280, 255}, "COMMENT", "4040");
    frame = kit.Frame("Frame2", {2105, 2640, 3060, 795}, "Extension Modules", "4044");
    check = kit.CheckBox("Check1", {240, 360, 735, 255}, "A", "", frame);
    SetToolTipId(check, 4191);
    ok = kit.Button("Command1", {6570, 5640, 1215, 495}, "OK", "4084");
    SetToolTipId(ok, 4085);  // command buttons keep their tool tip untranslated
    text = kit.TextBox("Text1", {120, 1200, 3000, 315});
    combo = kit.ComboBox("cmbLanguage", {413, 2000, 2865, 315});
    line = kit.Line("Line1", 120, 810, 3580, 810, true);
    plain = kit.Label("Label9", {120, 4000, 2000, 255}, "keep me", "word");
  }
};

TEST(FormKit, PlacesControlsWhereTheTwipTableSays) {
  SampleWindow w;
  // 15 twips make a pixel: 7905 / 15 = 527 and 6330 / 15 = 422.
  EXPECT_EQ(w.window.size(), QSize(527, 422));
  EXPECT_EQ(w.heading->geometry(), TwipRectToPixels(80, 150, 2280, 255));
  EXPECT_EQ(w.ok->geometry(), QRect(438, 376, 81, 33));
  // Inside a frame the position is relative to the frame.
  EXPECT_EQ(w.check->parentWidget(), w.frame);
  EXPECT_EQ(w.check->pos(), QPoint(16, 24));
  EXPECT_EQ(w.combo->objectName(), "cmbLanguage");
  EXPECT_EQ(w.line->geometry().topLeft(), QPoint(8, 54));
}

TEST(FormKit, ShrinksOnA600PixelScreenAndNeverForDpi) {
  SampleWindow w;
  // Read before scaling, because the height of a combo box must come through unchanged while its
  // width shrinks.
  const int comboHeight = w.combo->height();
  ScaleFactors st;
  st.ScreenScale = ScreenScaleFor(600);
  ScaleFormToScreen(&w.window, st);
  st.DpiX = st.DpiY = 96;  // Qt maps logical pixels itself
  ScaleFormToDPI(&w.window, st);
  // The twips are divided by 1.28 before they become pixels. The DPI step at 96 must add nothing
  // to that, so these values hold after both calls.
  EXPECT_EQ(w.window.size(), QSize(TwipsToPixels(7905 / 1.28), TwipsToPixels(6330 / 1.28)));
  EXPECT_EQ(w.ok->geometry(), TwipRectToPixels(6570 / 1.28, 5640 / 1.28, 1215 / 1.28, 495 / 1.28));
  EXPECT_EQ(w.check->pos(), TwipRectToPixels(240 / 1.28, 360 / 1.28, 1, 1).topLeft());
  EXPECT_EQ(w.combo->width(), TwipRectToPixels(413 / 1.28, 0, 2865 / 1.28, 1).width());
  EXPECT_EQ(w.combo->height(), comboHeight);
  // The ends of a line are kept in twips, here 810 / 1.28 = 632.8125 plus a shift of 35.
  EXPECT_EQ(w.line->y1, 810 / 1.28 + 35);
}

TEST(ApplyLanguage, TranslatesIdsAndLeavesEverythingElse) {
  SampleWindow w;
  ApplyLanguage(&w.window, kLanguageEnglish);
  EXPECT_EQ(w.window.windowTitle(), "Comments");
  EXPECT_EQ(w.heading->text(), "Comments");
  EXPECT_EQ(w.frame->title(), "Extension modules");
  EXPECT_EQ(w.ok->text(), "&OK");
  // The button still shows its id as digits, while the check box below gets the text of 4191.
  EXPECT_EQ(w.ok->toolTip(), "4085");
  EXPECT_EQ(w.check->text(), "A");  // no tag
  EXPECT_EQ(w.check->toolTip(), "Main Unit");
  EXPECT_EQ(w.plain->text(), "keep me");  // a word is no id
}

TEST(ApplyLanguage, MenusTabsAndToolBars) {
  QMainWindow main;
  // Menus carry the id as their own text, whereas tool bar buttons and drop-down items carry it in
  // the "tag" property.
  QMenu* file = main.menuBar()->addMenu("101");
  QAction* save = file->addAction("104");
  QAction* sep = file->addSeparator();
  QAction* dash = file->addAction("-");
  QAction* literal = file->addAction("&Literal");
  // A number, but 0 stands for "no id", so the text has to stay.
  QAction* zero = file->addAction("0");
  auto* tabs = new QTabWidget(&main);
  AddTaggedTab(tabs, new QWidget, "design", 4040, 4044);
  main.setCentralWidget(tabs);
  auto* bar = main.addToolBar("toolbarMain");
  bar->setObjectName("toolbarMain");
  QAction* button = bar->addAction("x");
  button->setProperty("tag", "104");
  button->setToolTip("");
  auto* drop = new QMenu(&main);
  QAction* item = drop->addAction("design");
  item->setProperty("tag", "105");
  button->setMenu(drop);

  ApplyLanguage(&main, kLanguagePortuguese);
  EXPECT_EQ(file->title(), "&Arquivo");
  EXPECT_EQ(save->text(), "&Salvar");
  EXPECT_TRUE(sep->isSeparator());
  EXPECT_EQ(dash->text(), "-");
  EXPECT_EQ(literal->text(), "&Literal");
  EXPECT_EQ(zero->text(), "0");
  EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Comentários"));
  EXPECT_EQ(tabs->tabToolTip(0), QString::fromUtf8("Módulos de extensão"));
  // For a tool bar button the translated text goes to the tool tip.
  EXPECT_EQ(button->toolTip(), "&Salvar");
  EXPECT_EQ(item->text(), "Salvar &como...");

  // A second pass finds texts, not ids, in the menus.
  ApplyLanguage(&main, kLanguageEnglish);
  // "&Arquivo" has no leading number, so it reads as id 0 and stays Portuguese although English
  // was asked for. The id is gone after the first pass.
  EXPECT_EQ(file->title(), "&Arquivo");
}

// 0 is the answer for everything that is no usable id: no leading digits, a negative number or one
// that is too large. Trailing letters are ignored, and 100.5 gives 100, not 101.
TEST(TextIdOf, LeadingNumberRounded) {
  EXPECT_EQ(TextIdOf("4040"), 4040);
  EXPECT_EQ(TextIdOf("101abc"), 101);
  EXPECT_EQ(TextIdOf("-"), 0);
  EXPECT_EQ(TextIdOf(""), 0);
  EXPECT_EQ(TextIdOf("word"), 0);
  EXPECT_EQ(TextIdOf("-5"), 0);
  EXPECT_EQ(TextIdOf("40000"), 0);  // too large for an id
  EXPECT_EQ(TextIdOf("100.5"), 100);
}

// Each test starts with an empty temporary folder, default settings and a main window whose one
// menu still holds the id 101, so its title shows which language was applied.
class FirstRun : public ::testing::Test {
 protected:
  QTemporaryDir appData;
  QString path() const { return appData.filePath("Pellitor/Sandrel/Only Ostrevin/Config.ini"); }
  QByteArray saved() const {
    QFile f(path());
    // A file that cannot be opened reads as empty, which makes the `contains` checks fail.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  test::ScriptedPrompts prompts;
  Settings settings;
  QMainWindow main;
  QMenu* file = nullptr;
  void SetUp() override {
    file = main.menuBar()->addMenu("101");
    LoadConfig(settings, path(), prompts);  // empty AppData: a first run, defaults kept
  }
  // Runs `answer` on the question once it is on screen.
  void Answer(std::function<void(frmSelectLanguage*)> answer) {
    // Call this before the dialog opens: the timer fires only when an event loop runs, and here
    // that is the loop of the modal dialog. `answer` is captured by value because Answer has
    // returned by then.
    QTimer::singleShot(0, [answer] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      answer(static_cast<frmSelectLanguage*>(dlg));
    });
  }
};

TEST_F(FirstRun, ChoosingPortugueseSavesItAndTranslates) {
  ASSERT_TRUE(prompts.shown().empty());  // a missing settings file is a first run, not an error
  // Shows that the queued answer really ran; otherwise the checks inside it could be skipped
  // unnoticed.
  bool asked = false;
  Answer([&](frmSelectLanguage* dlg) {
    asked = true;
    EXPECT_EQ(dlg->windowTitle(), "Language / Idioma");
    EXPECT_EQ(dlg->cmbLanguage->count(), 2);
    EXPECT_EQ(dlg->cmbLanguage->currentIndex(), 0);
    dlg->cmbLanguage->setCurrentIndex(1);
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
  });
  SelectAndApplyLanguage(&main, settings, path(), prompts);
  EXPECT_TRUE(asked);
  EXPECT_EQ(settings.LanguageOffset, 900);
  EXPECT_EQ(settings.LanguageDlg, 1);
  // The line breaks on both sides pin the whole line, so 9001 or a longer key would not match.
  EXPECT_TRUE(saved().contains("\r\nLanguage:= 900\r\n"));
  EXPECT_TRUE(saved().contains("\r\nLanguageDlg:= 1\r\n"));
  EXPECT_EQ(file->title(), "&Arquivo");

  // Next start: no question, Portuguese from the file.
  Settings next;
  // LanguageDlg is now 1 in the file. No answer is queued for this start, so a dialog would leave
  // the test waiting.
  LoadConfig(next, path(), prompts);
  QMainWindow again;
  QMenu* f2 = again.menuBar()->addMenu("101");
  SelectAndApplyLanguage(&again, next, path(), prompts);
  EXPECT_EQ(f2->title(), "&Arquivo");
}

// Closing drops the selected index 1, but the settings file is still written, with both values at
// 0. LanguageDlg at 0 records that the question is still unanswered.
TEST_F(FirstRun, CloseBoxKeepsEnglishAndAsksAgain) {
  Answer([](frmSelectLanguage* dlg) {
    dlg->cmbLanguage->setCurrentIndex(1);  // chosen but not confirmed
    dlg->close();
  });
  SelectAndApplyLanguage(&main, settings, path(), prompts);
  EXPECT_EQ(settings.LanguageOffset, 0);
  EXPECT_EQ(settings.LanguageDlg, 0);
  EXPECT_TRUE(saved().contains("\r\nLanguageDlg:= 0\r\n"));
  EXPECT_TRUE(saved().contains("\r\nLanguage:= 0\r\n"));
  EXPECT_EQ(file->title(), "&File");
}

TEST_F(FirstRun, DialogKeepsItsDesignSize) {
  frmSelectLanguage dlg(settings, path(), prompts);
  // 4185 / 15 = 279 and 1545 / 15 = 103 pixels, without any screen scaling.
  EXPECT_EQ(dlg.size(), QSize(TwipsToPixels(4185), TwipsToPixels(1545)));
  EXPECT_EQ(dlg.cmdOK->geometry(), TwipRectToPixels(1358, 900, 1572, 468));
  EXPECT_TRUE(dlg.cmdOK->isDefault());
}

TEST(TextBoxWndProc, RightClickOpensNoMenuTypingStillWorks) {
  QWidget host;
  auto* box = new QLineEdit(&host);
  host.show();
  TextBoxWndProc hook;
  QWidget* boxes[] = {box};
  hook.Install(boxes);
  hook.Install(boxes);  // hooked once only
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(box, &menu);
  // Accepted and without a popup: the hook swallows the event instead of letting the line edit
  // open its standard menu.
  EXPECT_TRUE(menu.isAccepted());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  QTest::keyClicks(box, "ab");
  EXPECT_EQ(box->text(), "ab");
  // One Remove is enough after two Installs, since the second found the box already marked.
  hook.Remove(boxes);
  EXPECT_FALSE(box->property("rightMenuHooked").toBool());
}

}  // namespace
}  // namespace mirvane
