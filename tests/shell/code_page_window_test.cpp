// The program file's code page seen from the windows: Polish comments typed in
// the Polish windows come back from the saved file, characters the code page
// lacks are refused where they are typed or pasted, and a save names the
// texts that would still lose characters.

#include "blocks/ui/frmTimeswitchBlock.h"
#include "blocks/ui/timer_form.h"
#include "cellmenus/ui/frmAllComments.h"
#include "editor/ui/Form1.h"
#include "editor/ui/FunctionToolbox.h"
#include "editor/ui/LadderCell.h"
#include "model/CodePage.h"
#include "model/Config.h"
#include "model/FileHandling.h"
#include "model/Language.h"
#include "model/LanguagePromptTexts.h"
#include "model/ProgramFile.h"
#include "model/UnholdableTexts.h"
#include "model/ui/CodePageGuard.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TimingProfile.h"
#include "platform/ui/QtPrompts.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/RealMainWindow.h"
#include "support/CommandPrinters.h"
#include "support/QtPrinters.h"
#include "support/ScopedCodePage.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"
#include "support/TypeText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>

namespace mirvane {
namespace {

using test::TypeText;

// The bytes are returned undecoded, so a test can check the code page itself. Splitting at the
// line feed leaves the carriage return at the end of a line, which is why the expected values end
// in \r. A file that cannot be opened gives an empty list, which fails the size checks.
QList<QByteArray> FileLines(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>();
}

// Lines of a program file: I1, T1 and RTC1 comments, line comment 1, print-footer project.
constexpr int kI1Line = 358, kI3Line = 360, kT1Line = 470, kRtc1Line = 534, kLineComment1 = 570, kProjectLine = 820;

// Tests call Open first, since the window, toolbox and ladder pointers are null until then.
// Members are destroyed in reverse order, so the window goes before the context it uses, and the
// temporary folder goes last.
class CodePageWindowTest : public ::testing::Test {
 protected:
  // The main window in `language`, with the code page the start-up sets for it.
  void Open(int language) {
    ctx.settings.LanguageOffset = language;
    // The code page is set before the window opens, so the boxes and the file code work with the
    // page of the chosen language from the start. It is held in an optional because the language
    // is known only when the test calls Open.
    codePage.emplace(CodePageForLanguage(language));
    w = test::OpenRealMainWindow(ctx, dir);
    QApplication::processEvents();
    box = w->findChild<FunctionToolbox*>();
    form = w->findChild<Form1*>();
    ASSERT_TRUE(box && form);
  }
  void TearDown() override { test::CloseRealMainWindow(w); }

  void Click(QWidget* target, QPoint at = QPoint(5, 5)) {
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }
  void Menu(CommandId item) {
    QAction* a = w->action(item);
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
    QApplication::processEvents();
  }
  // A toolbox pick placed on contact cell `cell` of the first line.
  void Place(const char* classButton, int row, int cell) {
    // Placing takes three clicks: the class button shows that class in the toolbox, the label
    // picks the element, and the ladder cell receives it. Rows count from zero, so "Timers" with
    // row 0 places T1.
    Click(box->button(QLatin1String(classButton)));
    Click(box->findChild<QLabel*>(QStringLiteral("lblElement_%1").arg(row)));
    Click(form->cell(kKindContact, cell));
  }
  // The block dialog of contact cell `cell`, opened by a double click on the
  // cell's caption; `edit` works in it while it is open.
  template <class Dialog>
  void WithBlockDialog(int cell, const std::function<void(Dialog*)>& edit) {
    // The flag is set inside the timer callback and checked at the end. A failed ASSERT in the
    // lambda leaves just the lambda, so without the flag the helper would carry on as if the edit
    // had been made.
    bool seen = false;
    // The callback is queued before the double click is sent, because the modal dialog blocks
    // inside that event. Its event loop then runs the callback, which finds the dialog as the
    // active modal widget.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      edit(d);
      if (d->isVisible()) {  // a refusal of the dialog's own: no test may hang on it
        ADD_FAILURE() << "the dialog stayed open: " << prompts.texts().join(u'|').toStdString();
        d->reject();
      }
    });
    LadderCell* c = form->cell(kKindContact, cell);
    // The point is centred across the cell and 3 pixels above its lower edge, where the caption
    // is.
    const QPointF at(c->width() / 2.0, c->height() - 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, c->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(c, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, c->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(c, &release);
    // Events passed to sendEvent are not joined into a double click by Qt, so the double-click
    // event is sent explicitly after an ordinary press and release.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, c->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(c, &dbl);
    EXPECT_TRUE(seen);
  }
  template <class Dialog>
  void TypeBlockComment(int cell, const QString& text) {
    // The day settings are compiled just for the time switch dialog. With if constexpr the branch
    // is dropped for timer_form, which therefore needs none of the day members named in it.
    WithBlockDialog<Dialog>(cell, [&](Dialog* d) {
      if constexpr (std::is_same_v<Dialog, frmTimeswitchBlock>) {
        // A time switch is stored only with its days: on Monday, off Tuesday.
        if (d->usesDayMasks()) {
          // A click toggles the box, so a day that is already ticked must be left alone or it
          // would be switched off. Index 0 is Monday and index 1 is Tuesday.
          if (!d->chkStartDay[0]->isChecked()) d->chkStartDay[0]->click();
          if (!d->chkSelectEndDay[1]->isChecked()) d->chkSelectEndDay[1]->click();
        } else {
          d->FromDay->setCurrentIndex(0);
          d->ToDay->setCurrentIndex(1);
        }
      }
      d->CommentBox->setFocus();
      // Selecting the old text makes the first typed character replace it. Without this a second
      // call would add to the comment already there, and "Bomba ñ" could not be mended to "Bomba
      // ń".
      d->CommentBox->selectAll();
      TypeText(d->CommentBox, text);
      d->OkButton->click();
    });
  }
  QLineEdit* ToolboxComment(int row) { return box->findChild<QLineEdit*>(QStringLiteral("Text1_%1").arg(row)); }

  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  test::ScopedScriptedFileDialogs dialogs;
  std::optional<test::ScopedCodePage> codePage;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  FunctionToolbox* box = nullptr;
  Form1* form = nullptr;
};

TEST_F(CodePageWindowTest, PolishCommentsTypedInThePolishWindowsComeBackFromTheSavedFile) {
  Open(kLanguagePolish);
  const QString t1 = QStringLiteral("Zwłoka załączenia pompy");
  const QString i1 = QStringLiteral("Przycisk żółty");
  const QString rtc1 = QStringLiteral("Oświetlenie hali");

  // I1 placed and described in the toolbox; T1 and the first time switch
  // placed and described in their dialogs. (A load forgets the comments of
  // elements the ladder does not use.)
  Place("Inputs", 0, 2);
  Click(ToolboxComment(0));
  TypeText(ToolboxComment(0), i1);
  Place("Timers", 0, 0);
  TypeBlockComment<timer_form>(0, t1);
  Place("Real Time Clock", 0, 1);
  TypeBlockComment<frmTimeswitchBlock>(1, rtc1);
  ASSERT_EQ(ctx.program.Comment(ElementKind::T, 0), t1);
  ASSERT_EQ(ctx.program.Comment(ElementKind::I, 0), i1);
  ASSERT_EQ(ctx.program.Comment(ElementKind::TimeSwitch, 0), rtc1);
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(u'|').toStdString();

  const QString path = dir.filePath(QStringLiteral("Pompownia.kw6"));
  dialogs.QueueFile(path);
  Menu(CommandId::mnuFileSaveAs);
  const QList<QByteArray> lines = FileLines(path);
  // The size check guards the fixed line numbers used next: indexing a shorter list would run past
  // its end.
  ASSERT_EQ(lines.size(), 830);
  // In Windows-1250 ł is byte B3 and ą is B9, so "załączenia" has B3 B9 in the middle. The literal
  // is split after \xB9 because the following c is a hex digit and would be read as part of the
  // escape.
  EXPECT_EQ(lines[kT1Line], QByteArray("Zw\xB3oka za\xB3\xB9" "czenia pompy\r"));
  EXPECT_EQ(lines[kI1Line], QByteArray("Przycisk \xBF\xF3\xB3ty\r"));
  EXPECT_EQ(lines[kRtc1Line], QByteArray("O\x9Cwietlenie hali\r"));

  // A new program, then the file again through File > Open.
  Menu(CommandId::mnuFileNew);
  // The empty comment shows that the old text has left memory, so the values compared after File >
  // Open must have come from the file.
  ASSERT_TRUE(ctx.program.Comment(ElementKind::T, 0).isEmpty());
  dialogs.QueueFile(path);
  Menu(CommandId::mnuFileOpen);
  EXPECT_EQ(ctx.program.Comment(ElementKind::T, 0), t1);
  EXPECT_EQ(ctx.program.Comment(ElementKind::I, 0), i1);
  EXPECT_EQ(ctx.program.Comment(ElementKind::TimeSwitch, 0), rtc1);
  WithBlockDialog<timer_form>(0, [&](timer_form* d) {
    EXPECT_EQ(d->CommentBox->text(), t1);
    d->CancelButton->click();
  });
  Click(box->button(QStringLiteral("Inputs")));
  EXPECT_EQ(box->RowComment(0), i1);
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(u'|').toStdString();
}

TEST_F(CodePageWindowTest, SaveNamesTextsThatCameInWithoutTypingAndGoingBackLeavesTheFileUnwritten) {
  Open(kLanguagePolish);
  Place("Timers", 0, 0);
  // A text no box would have let in, as a program from elsewhere brings one.
  ctx.document.Change([](ProgramData& p) {
    // Writing straight into the program data passes by the boxes that refuse such characters. ñ
    // has no place in Windows-1250, so the text can be held in memory but not in the file.
    p.Comment(ElementKind::T, 0) = QStringLiteral("Bomba ñ");
    p.ProgramModified = true;
  });
  const QString question = UnholdableTextsQuestion({{QStringLiteral("Komentarz T1"), {QStringLiteral("ñ")}}},
                                                   kLanguagePolish);
  // The expected question comes from the function that words it, so it is also compared with the
  // full Polish text. Otherwise a wrong wording would match itself in the checks that follow.
  ASSERT_EQ(question, QStringLiteral("Te teksty zawierają znaki, których nie można zapisać w pliku programu w "
                                     "wybranym języku:\n\nKomentarz T1: \"ñ\"\n\nZapisać mimo to, ze znakiem "
                                     "\"?\" w ich miejscu? Wybierz Nie, aby wrócić do programu bez zapisywania."));
  const QString path = dir.filePath(QStringLiteral("Bomba.kw6"));

  // File > Save As: No goes back before the name is asked.
  dialogs.QueueFile(path);
  prompts.QueueAnswer(PromptAnswer::No);
  Menu(CommandId::mnuFileSaveAs);
  EXPECT_EQ(prompts.shown(),
            (std::vector<test::ShownPrompt>{{question, PromptIcon::Warning, PromptButtons::YesNo, "Mirvane"}}));
  // A file name was queued but the file dialog must not have been shown, which proves that the
  // question comes before the name is asked and not just before the write.
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(ctx.program.ProgramModified);

  // Closing: Yes to saving the changes, then No to the question keeps the window open.
  prompts.clear();
  // Answers are used in the order they are queued: Yes goes to the question about saving the
  // changes, No to the one about lost characters. The second refusal must cancel the close as
  // well, so close() returns false.
  prompts.QueueAnswer(PromptAnswer::Yes);
  prompts.QueueAnswer(PromptAnswer::No);
  EXPECT_FALSE(w->close());
  EXPECT_EQ(prompts.texts(), (QStringList{ResText(4211, kLanguagePolish), question}));
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(QFileInfo::exists(path));

  // Mended in the timer's dialog, the program saves without a word.
  prompts.clear();
  TypeBlockComment<timer_form>(0, QStringLiteral("Bomba ń"));
  dialogs.QueueFile(path);
  Menu(CommandId::mnuFileSaveAs);
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(u'|').toStdString();
  // ń is byte F1 in Windows-1250, the same byte Windows-1252 uses for ñ, so the check tells a
  // proper conversion from a "?" put in its place. value() gives an empty array if the line is
  // missing, which fails the comparison without a crash.
  EXPECT_EQ(FileLines(path).value(kT1Line), QByteArray("Bomba \xF1\r"));
}

TEST(CodePageStart, TheStartTakesTheCodePageOfTheLanguageInTheSettingsFile) {
  // The test starts from a known page, Windows-1252, so the later change to Windows-1250 can be
  // put down to the start-up.
  test::ScopedCodePage restore(CodePage::Windows1252);
  QTemporaryDir dir;
  SetRegistryFileOverride(dir.filePath("registry.ini"));
  SetAppDataFolderOverride(dir.filePath("appdata"));
  TimingProfile profile;
  profile.SplashMs = 50;
  SetTiming(&profile);
  test::ScopedScriptedPrompts prompts;
  {
    Settings polish;
    polish.LanguageOffset = kLanguagePolish;
    polish.LanguageDlg = 1;
    ASSERT_TRUE(SaveConfig(polish, SettingsFilePath(), prompts));
    // A program of a Polish user, given on the command line.
    test::ScopedCodePage writer(CodePage::Windows1250);
    ProgramData p;
    // The first cell pair holds I1: its kind code, then number index 0. The ladder has to use I1,
    // because a load drops comments of elements that are not in it.
    p.Cell(0, 0) = KindInfo(ElementKind::I).noCode;
    p.Cell(0, 1) = EncodeNumber(0);
    p.Comment(ElementKind::I, 0) = QStringLiteral("Zwłoka");
    ASSERT_TRUE(WriteProgramFile(p, dir.filePath("Pompa.kw6")));
  }
  {
    AppContext ctx;
    ctx.Files.AppFolder = dir.filePath("app");
    QDir().mkpath(ctx.Files.AppFolder);
    LoadConfig(ctx.settings, SettingsFilePath(), prompts);
    ASSERT_EQ(ctx.settings.LanguageOffset, kLanguagePolish);
    frmMain w(ctx);
    {
      FileContext fc = w.fileContext();
      OpenCommandLineFile(fc, dir.filePath("Pompa.kw6"));
    }
    EXPECT_EQ(ActiveCodePage(), CodePage::Windows1252) << "not before the language is known";
    ShowMainWindowWithSplash(w, ctx, prompts);
    EXPECT_EQ(ActiveCodePage(), CodePage::Windows1250);
    // The startup file is loaded after the window is shown, when the code page is already Polish.
    // Read as Windows-1252, the byte B3 in "Zwłoka" would come back as "³" and the comparison
    // below would fail.
    ctx.document.Replace([&w](ProgramData& p) {
      FileContext fc = w.fileContext(p);
      LoadStartupProgram(fc);
    });
    EXPECT_EQ(ctx.program.Comment(ElementKind::I, 0), QStringLiteral("Zwłoka"));
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(u'|').toStdString();
  }
  // The timing profile is a local of this test, so the global pointer to it is cleared before the
  // test returns.
  SetTiming(nullptr);
  SetRegistryFileOverride(QString());
  SetAppDataFolderOverride(QString());
}

// The two boxes as they appear on screen, in each language (pictures with MIRVANE_SHOT_DIR).
TEST(CodePageMessages, RefusalAndSaveQuestionOnScreenInEachLanguage) {
  // The sample character depends on the page: ł is missing from Windows-1252, which serves
  // English, Portuguese and Spanish, while Windows-1250 has ł but lacks ñ. The button captions are
  // listed in sorted order to match the sorted list made below.
  struct Case {
    int language;
    const char* tag;
    QString lacking;  // a character the language's code page lacks
    QStringList buttons;
  } cases[] = {
      {kLanguageEnglish, "en", QStringLiteral("ł"), {"&No", "&Yes"}},
      {kLanguagePortuguese, "pt", QStringLiteral("ł"), {"&Não", "&Sim"}},
      {kLanguagePolish, "pl", QStringLiteral("ñ"), {"&Nie", "&Tak"}},
      {kLanguageSpanish, "es", QStringLiteral("ł"), {"&No", "&Sí"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    test::ScopedCodePage codePage(CodePageForLanguage(c.language));
    int language = c.language;
    LanguagePromptTexts texts(language);
    QtPrompts prompts;
    prompts.SetTexts(&texts);
    // The application's prompts are replaced by a local object with real message boxes. The
    // previous ones are kept and put back at the end of the pass, before the local object is
    // destroyed.
    Prompts* previous = &AppPrompts();
    SetAppPrompts(&prompts);

    QWidget window;
    auto* box = new QLineEdit(&window);
    box->resize(300, 24);
    InstallCodePageGuard(box, [&] { return language; });
    window.show();
    QString shown;
    // The refusal box opens while the middle character is being typed and blocks there. The queued
    // callback reads and accepts it, after which typing goes on with "b", so the box ends up with
    // "ab".
    QTimer::singleShot(0, [&] {
      auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(m, nullptr);
      shown = m->text();
      test::Shot(*m, QStringLiteral("codepage_refusal_%1").arg(QLatin1String(c.tag)));
      m->accept();
    });
    TypeText(box, QStringLiteral("a") + c.lacking + QStringLiteral("b"));
    EXPECT_EQ(box->text(), QStringLiteral("ab"));
    EXPECT_EQ(shown, RefusedCharactersText({c.lacking}, c.language));

    ProgramData p;
    p.Comment(ElementKind::T, 0) = QStringLiteral("Pompa ") + c.lacking;
    // This comment mixes cases: the sample character is lacking, € exists in both code pages and
    // may stay, and U+200B is a zero-width space that neither page holds and that cannot be seen
    // on screen.
    p.Comment(ElementKind::TimeSwitch, 1) = c.lacking + QStringLiteral("€") + QString(QChar(0x200B));
    p.LineComments[11] = c.lacking;
    p.TitleBlock[1] = c.lacking;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
      auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(m, nullptr);
      shown = m->text();
      // Captions are sorted before they are compared because Qt orders message box buttons by the
      // platform's convention.
      for (QAbstractButton* b : m->buttons()) buttons << b->text();
      buttons.sort();
      test::Shot(*m, QStringLiteral("codepage_save_question_%1").arg(QLatin1String(c.tag)));
      m->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(ConfirmUnholdableTexts(p, c.language, prompts));
    EXPECT_EQ(shown, UnholdableTextsQuestion(FindUnholdableTexts(p, c.language), c.language));
    EXPECT_EQ(buttons, c.buttons);
    SetAppPrompts(previous);
  }
}

// One case holds, for five ways of entering text, what goes in, what must be left and, for the
// first three, the message shown. The byte arrays at the end are the same kept texts as stored in
// the file, in the order timer, toolbox, line, footer, comments dialog.
struct RefusalCase {
  int language;
  const char* name;
  QString typed, typedKept, typedMessage;     // the timer dialog's comment
  QString pasted, pastedKept, pastedMessage;  // the toolbox's I1 comment, Ctrl+V
  QString line, lineKept, lineMessage;        // the first line comment, typed
  QString footer, footerKept;                 // the print footer's project, its menu's Paste
  QString all, allKept;                       // I3 in View > Comments, typed
  QByteArray typedBytes, pastedBytes, lineBytes, footerBytes, allBytes;
};
// GoogleTest finds this by argument lookup and prints the language name in its messages instead of
// a dump of the object's bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class CodePageRefusalTest : public CodePageWindowTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CodePageRefusalTest, CharactersTheCodePageLacksAreRefusedWhereTheyComeInAndNoneTurnsIntoAQuestionMark) {
  const RefusalCase& c = GetParam();
  Open(c.language);

  // The timer's comment: typed, then a paste that its own filter cuts too
  // (the file takes no commas or ampersands).
  Place("Timers", 0, 0);
  WithBlockDialog<timer_form>(0, [&](timer_form* d) {
    d->CommentBox->setFocus();
    TypeText(d->CommentBox, c.typed);
    // The pasted text is a comma, an ampersand, the first lacking character and "!". The dialog's
    // filter takes out the first two and the code page guard the third, so just "!" is added:
    // "Zwłoka" typed in English ends as "Zwoka!".
    QApplication::clipboard()->setText(QStringLiteral(",&") + UnholdableCharacters(c.typed).value(0) + u'!');
    QTest::keyClick(d->CommentBox, Qt::Key_V, Qt::ControlModifier);
    d->OkButton->click();
  });
  EXPECT_EQ(ctx.program.Comment(ElementKind::T, 0), c.typedKept + QStringLiteral("!"));
  // The same message appears twice, once for typing and once for the paste. The comma and the
  // ampersand are dropped without a message.
  EXPECT_EQ(prompts.texts(), (QStringList{c.typedMessage, c.typedMessage}));

  prompts.clear();
  Click(box->button(QStringLiteral("Inputs")));
  QLineEdit* i1 = ToolboxComment(0);
  Click(i1);
  QApplication::clipboard()->setText(c.pasted);
  QTest::keyClick(i1, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(ctx.program.Comment(ElementKind::I, 0), c.pastedKept);
  // One paste gives one message even when several characters are refused: "Łódź ok" in English
  // loses Ł and ź, keeps "ód ok" and names both in a single box.
  EXPECT_EQ(prompts.texts(), QStringList{c.pastedMessage});
  EXPECT_EQ(QApplication::clipboard()->text(), c.pasted) << "the clipboard is left as it was";

  prompts.clear();
  QPlainTextEdit* comment = form->commentBox(0);
  comment->setFocus();
  TypeText(comment, c.line);
  EXPECT_EQ(ctx.program.LineComments[0], c.lineKept);
  EXPECT_EQ(prompts.texts(), QStringList{c.lineMessage});

  // The print footer: the project field's own right-button menu.
  prompts.clear();
  Menu(CommandId::mnuEditPrintFooter);
  auto* project = form->findChild<QPlainTextEdit*>(QStringLiteral("Text2_0"));
  ASSERT_TRUE(project && project->isVisible());
  QApplication::clipboard()->setText(c.footer);
  // The callback is queued before the menu is opened and looks for the active popup. Paste is
  // found by the object name Qt gives its standard edit action, so the caption does not matter.
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
      if (a->objectName() == QLatin1String("edit-paste")) {
        menu->close();
        a->trigger();
      }
  });
  // The event goes to the viewport, since in a scrolling text box that child widget covers the
  // text area and receives the mouse events.
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), project->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(project->viewport(), &menuEvent);
  Click(form->findChild<QPushButton*>(QStringLiteral("Command4")));
  EXPECT_EQ(ctx.program.TitleBlock[0], c.footerKept);
  EXPECT_EQ(prompts.texts(), QStringList{RefusedCharactersText(UnholdableCharacters(c.footer), c.language)});

  // View > Comments, I3 typed in its grid.
  prompts.clear();
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<frmAllComments*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    // Row 2 of the grid is I3, as rows count from zero, and column 1 holds the comment.
    d->grid()->setCurrentCell(2, 1);
    TypeText(d->editBox(), c.all);
    d->okButton()->click();
  });
  Menu(CommandId::mnuViewComments);
  EXPECT_EQ(ctx.program.Comment(ElementKind::I, 2), c.allKept);
  EXPECT_EQ(prompts.texts(), QStringList{RefusedCharactersText(UnholdableCharacters(c.all), c.language)});

  // Saved without a question: nothing is left that the file would lose.
  prompts.clear();
  const QString path = dir.filePath(QStringLiteral("Refused.kw6"));
  dialogs.QueueFile(path);
  Menu(CommandId::mnuFileSaveAs);
  // An empty prompt list shows that the refusals left nothing the save would have to ask about.
  // The file is read as bytes and not loaded again, so the comments of I1 and I3 can be checked
  // although neither is in the ladder.
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(u'|').toStdString();
  const QList<QByteArray> lines = FileLines(path);
  ASSERT_EQ(lines.size(), 830);
  EXPECT_EQ(lines[kT1Line], c.typedBytes + "!\r");
  EXPECT_EQ(lines[kI1Line], c.pastedBytes + '\r');
  EXPECT_EQ(lines[kLineComment1], c.lineBytes + '\r');
  EXPECT_EQ(lines[kProjectLine], c.footerBytes + '\r');
  EXPECT_EQ(lines[kI3Line], c.allBytes + '\r');
}

// Each case mixes characters its page has with ones it lacks, so refusing too much fails as well.
// In Polish "Señor ¿Łódź" loses ñ and ¿ but keeps Ł, ó and ź, which are stored as bytes A3, F3 and
// 9F.
INSTANTIATE_TEST_SUITE_P(
    Languages, CodePageRefusalTest,
    ::testing::Values(
        RefusalCase{kLanguageEnglish, "English",
                    QStringLiteral("Zwłoka"), QStringLiteral("Zwoka"),
                    RefusedCharactersText({QStringLiteral("ł")}, kLanguageEnglish),
                    QStringLiteral("Łódź ok"), QStringLiteral("ód ok"),
                    RefusedCharactersText({QStringLiteral("Ł"), QStringLiteral("ź")}, kLanguageEnglish),
                    QStringLiteral("Año ł"), QStringLiteral("Año "),
                    RefusedCharactersText({QStringLiteral("ł")}, kLanguageEnglish),
                    QStringLiteral("Hala ł1"), QStringLiteral("Hala 1"),
                    QStringLiteral("Pompa żx"), QStringLiteral("Pompa x"),
                    "Zwoka", "\xF3" "d ok", "A\xF1o ", "Hala 1", "Pompa x"},
        RefusalCase{kLanguagePolish, "Polish",
                    QStringLiteral("Año ł"), QStringLiteral("Ao ł"),
                    RefusedCharactersText({QStringLiteral("ñ")}, kLanguagePolish),
                    QStringLiteral("Señor ¿Łódź"), QStringLiteral("Seor Łódź"),
                    RefusedCharactersText({QStringLiteral("ñ"), QStringLiteral("¿")}, kLanguagePolish),
                    QStringLiteral("Año"), QStringLiteral("Ao"),
                    RefusedCharactersText({QStringLiteral("ñ")}, kLanguagePolish),
                    QStringLiteral("Hala ñ1"), QStringLiteral("Hala 1"),
                    QStringLiteral("Pompa ñż"), QStringLiteral("Pompa ż"),
                    "Ao \xB3", "Seor \xA3\xF3" "d\x9F", "Ao", "Hala 1", "Pompa \xBF"}));

}  // namespace
}  // namespace mirvane
