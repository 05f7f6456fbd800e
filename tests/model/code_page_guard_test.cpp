// The guard of the text boxes whose text goes to a program file: every way a
// character can come in, in the code page of each language.

#include "model/Language.h"
#include "model/ui/CodePageGuard.h"
#include "support/QtPrinters.h"
#include "support/ScopedCodePage.h"
#include "support/ScriptedPrompts.h"
#include "support/TypeText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using test::ScopedCodePage;
using test::ScopedScriptedPrompts;
using test::TypeText;

const QString kOneEn = QStringLiteral(
    "The character \"%1\" cannot be stored in a program file in the chosen language and was not entered.");
const QString kOnePl =
    QStringLiteral("Znaku \"%1\" nie można zapisać w pliku programu w wybranym języku, dlatego nie został wpisany.");
const QString kManyPl =
    QStringLiteral("Znaków %1 nie można zapisać w pliku programu w wybranym języku, dlatego nie zostały wpisane.");

QString Text(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

// A line box and a multi-line box, each guarded, in one window.
class CodePageGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    line = new QLineEdit(&window);
    plain = new QPlainTextEdit(&window);
    plain->move(0, 40);
    InstallCodePageGuard(line, [this] { return language; });
    InstallCodePageGuard(plain, [this] { return language; });
    window.show();
  }
  void Paste(QWidget* box, const QString& clip) {
    QApplication::clipboard()->setText(clip);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  }
  // The box's own right-button menu, its Paste chosen.
  void MenuPaste(QWidget* box, const QString& clip) {
    QApplication::clipboard()->setText(clip);
    bool chosen = false;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste") || a->text().startsWith(QLatin1String("&Paste"))) {
          chosen = true;
          menu->close();
          a->trigger();
        }
    });
    QWidget* target = box == plain ? plain->viewport() : box;
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &e);
    EXPECT_TRUE(chosen);
  }

  ScopedScriptedPrompts prompts;
  int language = kLanguageEnglish;
  QWidget window;
  QLineEdit* line = nullptr;
  QPlainTextEdit* plain = nullptr;
};

TEST_F(CodePageGuardTest, TypedCharacterTheCodePageLacksIsRefusedWithAMessage) {
  for (QWidget* box : {static_cast<QWidget*>(line), static_cast<QWidget*>(plain)}) {
    SCOPED_TRACE(box->metaObject()->className());
    prompts.clear();
    box->setFocus();
    TypeText(box, QStringLiteral("Zwłoka"));
    EXPECT_EQ(Text(box), QStringLiteral("Zwoka"));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0],
              (test::ShownPrompt{kOneEn.arg(QStringLiteral("ł")), PromptIcon::Warning, PromptButtons::Ok, "Mirvane"}));
  }

  // The same letter is no trouble in Polish; "ñ" is.
  ScopedCodePage polish(CodePage::Windows1250);
  language = kLanguagePolish;
  line->clear();
  prompts.clear();
  TypeText(line, QStringLiteral("Zwłoka mañana"));
  EXPECT_EQ(line->text(), QStringLiteral("Zwłoka maana"));
  EXPECT_EQ(prompts.texts(), QStringList{kOnePl.arg(QStringLiteral("ñ"))});
}

TEST_F(CodePageGuardTest, PasteKeepsWhatTheCodePageHoldsAndNamesTheRest) {
  ScopedCodePage polish(CodePage::Windows1250);
  language = kLanguagePolish;
  const QString refused = QStringLiteral("Znaków \"ñ\" \"¿\" nie można zapisać w pliku programu w wybranym języku, "
                                         "dlatego nie zostały wpisane.");
  for (QWidget* box : {static_cast<QWidget*>(line), static_cast<QWidget*>(plain)}) {
    SCOPED_TRACE(box->metaObject()->className());
    // Ctrl+V, Shift+Insert and the box's own menu, each over a selection.
    Paste(box, QStringLiteral("Señor ¿Łódź? ñ"));
    EXPECT_EQ(Text(box), QStringLiteral("Seor Łódź? "));
    EXPECT_EQ(prompts.texts(), QStringList{refused});

    prompts.clear();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("añb"));
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Text(box), QStringLiteral("ab"));
    EXPECT_EQ(prompts.texts(), QStringList{kOnePl.arg(QStringLiteral("ñ"))});

    prompts.clear();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    MenuPaste(box, QStringLiteral("ñ¿"));
    EXPECT_EQ(Text(box), QStringLiteral("ab")) << "nothing left to paste: the selection stays";
    EXPECT_EQ(prompts.texts(), QStringList{refused});

    // A paste the code page holds is the box's own, without a word.
    prompts.clear();
    QTest::keyClick(box, Qt::Key_End);
    MenuPaste(box, QStringLiteral(" żółw"));
    Paste(box, QStringLiteral("!"));
    EXPECT_EQ(Text(box), QStringLiteral("ab żółw!"));
    EXPECT_TRUE(prompts.shown().empty());
  }
}

TEST_F(CodePageGuardTest, InputMethodTextLosesWhatTheCodePageLacks) {
  line->setFocus();
  QInputMethodEvent compose(QStringLiteral("ł"), {});
  QApplication::sendEvent(line, &compose);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("Zwłoka€"));
  QApplication::sendEvent(line, &commit);
  EXPECT_EQ(line->text(), QStringLiteral("Zwoka€"));
  EXPECT_TRUE(prompts.shown().empty()) << "the message waits until the input method is done";
  QApplication::processEvents();
  EXPECT_EQ(prompts.texts(), QStringList{kOneEn.arg(QStringLiteral("ł"))});
}

TEST_F(CodePageGuardTest, DroppedTextTheCodePageLacksIsRefusedButFilesAreLeftToTheWindow) {
  // Qt hands a drop only to a drag it runs itself; the guard is given the
  // drop as Qt would hand it on, on the scrolling box's viewport.
  QPlainTextEdit box(&window);
  QObject* guard = InstallCodePageGuard(&box, [] { return kLanguageEnglish; });
  auto drop = [&](QMimeData* data, bool* accepted) {
    QDropEvent e(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    e.accept();
    const bool taken = guard->eventFilter(box.viewport(), &e);
    *accepted = e.isAccepted();
    return taken;
  };
  bool accepted = true;
  QMimeData text;
  text.setText(QStringLiteral("Zwłoka"));
  EXPECT_TRUE(drop(&text, &accepted));
  EXPECT_FALSE(accepted);
  EXPECT_EQ(prompts.texts(), QStringList{kOneEn.arg(QStringLiteral("ł"))});

  prompts.clear();
  text.setText(QStringLiteral("Zwoka"));
  EXPECT_FALSE(drop(&text, &accepted)) << "a text the code page holds is the box's to take";
  QMimeData file;
  file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Zwłoka.kw6"))});
  EXPECT_FALSE(drop(&file, &accepted)) << "dropped files are the window's business";
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(CodePageGuardTest, APasteCutDownGoesInThroughTheBoxsOwnWay) {
  QLineEdit filtered(&window);
  QStringList inserted;
  InstallCodePageGuard(&filtered, [] { return kLanguageEnglish; }, [&](const QString& t) { inserted << t; });
  Paste(&filtered, QStringLiteral("a,łb"));
  EXPECT_EQ(inserted, QStringList{QStringLiteral("a,b")});
  EXPECT_EQ(filtered.text(), QString()) << "the box's way decides what goes in";
  prompts.clear();
  Paste(&filtered, QStringLiteral("a,b"));
  EXPECT_EQ(inserted.size(), 1) << "a paste the code page holds is left to the box";
  EXPECT_EQ(filtered.text(), QStringLiteral("a,b"));
}

TEST(CodePageGuardMessage, NamesTheCharactersInEachLanguage) {
  const QStringList one{QStringLiteral("ñ")};
  const QStringList two{QStringLiteral("ł"), QString(QChar(0x200B))};
  struct Case {
    int language;
    QStringList characters;
    QString text;
  } cases[] = {
      {kLanguageEnglish, one, kOneEn.arg(QStringLiteral("ñ"))},
      {kLanguageEnglish, two,
       QStringLiteral("The characters \"ł\" U+200B cannot be stored in a program file in the chosen language and "
                      "were not entered.")},
      {kLanguagePortuguese, one,
       QStringLiteral("O caractere \"ñ\" não pode ser gravado em um arquivo de programa no idioma escolhido e não foi "
                      "inserido.")},
      {kLanguagePortuguese, two,
       QStringLiteral("Os caracteres \"ł\" U+200B não podem ser gravados em um arquivo de programa no idioma "
                      "escolhido e não foram inseridos.")},
      {kLanguagePolish, one, kOnePl.arg(QStringLiteral("ñ"))},
      {kLanguagePolish, two, kManyPl.arg(QStringLiteral("\"ł\" U+200B"))},
      {kLanguageSpanish, one,
       QStringLiteral("El carácter \"ñ\" no se puede guardar en un archivo de programa en el idioma elegido y no se ha "
                      "introducido.")},
      {kLanguageSpanish, two,
       QStringLiteral("Los caracteres \"ł\" U+200B no se pueden guardar en un archivo de programa en el idioma "
                      "elegido y no se han introducido.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(RefusedCharactersText(c.characters, c.language), c.text);
  }
}

}  // namespace
}  // namespace mirvane
