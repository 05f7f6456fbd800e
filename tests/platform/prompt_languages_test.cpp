// The message and input boxes name their own buttons in the chosen language.

#include "model/Language.h"
#include "model/LanguagePromptTexts.h"
#include "platform/QtTranslations.h"
#include "platform/ui/QtPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// Sorted, so that the tests do not depend on the order in which the box creates or lays out its
// buttons. "&" sorts before letters: "&OK" comes before "Anuluj", but a plain "OK" comes after
// "Cancel". Expected lists must be written in that order.
QStringList ButtonTexts(QWidget* box) {
  QStringList out;
  for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) out << b->text();
  out.sort();
  return out;
}

// The buttons of the box `show` opens in `language`, read while it is up.
template <class Box, class Show>
QStringList ButtonsShown(int language, Show show) {
  // `texts` is declared before `prompts`, which is given its address, and so is destroyed after
  // it.
  LanguagePromptTexts texts(language);
  QtPrompts prompts;
  prompts.SetTexts(&texts);
  QStringList shown;
  // Must be queued before `show`, which blocks until the box closes; the timer then runs inside
  // the box's event loop. `Box` names the dialog class expected, and another one on screen gives
  // null and fails the assertion.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = ButtonTexts(box);
    // Closes the box without a button of its own, so it also works for sets without Cancel, such
    // as Abort, Retry and Ignore. The answer is of no interest here.
    box->reject();
  });
  show(prompts);
  return shown;
}

// The message is the same "?" for each set of buttons, as the callers compare the button texts
// alone.
QStringList MessageButtons(int language, PromptButtons buttons) {
  return ButtonsShown<QMessageBox>(language, [buttons](QtPrompts& p) {
    p.Message(QStringLiteral("?"), PromptIcon::Question, buttons, kProductTitle);
  });
}

TEST(PromptLanguages, MessageBoxButtonsFollowTheLanguage) {
  // The texts include the "&" that marks the shortcut key, so a changed or lost shortcut fails
  // too. They are in sorted order, as ButtonTexts gives them: "&Não", "&Sim", "Cancelar".
  struct Case {
    int language;
    PromptButtons buttons;
    QStringList texts;
  } cases[] = {
      {kLanguageEnglish, PromptButtons::YesNoCancel, {"&No", "&Yes", "Cancel"}},
      {kLanguagePortuguese, PromptButtons::YesNoCancel, {"&Não", "&Sim", "Cancelar"}},
      {kLanguagePolish, PromptButtons::AbortRetryIgnore, {"Ignoruj", "Ponów", "Przerwij"}},
      {kLanguageSpanish, PromptButtons::OkCancel, {"&Aceptar", "Cancelar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(MessageButtons(c.language, c.buttons), c.texts);
  }
}

TEST(PromptLanguages, MessagesGivenInEnglishAreShownInTheLanguage) {
  int language = kLanguagePolish;
  LanguagePromptTexts texts(language);
  QtPrompts prompts;
  prompts.SetTexts(&texts);
  QString shown;
  // Reads the text while the box is up, since Message gives back an answer and not what was shown.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text();
    box->accept();
  });
  prompts.Message(QStringLiteral("The help pages are not installed."), PromptIcon::Warning, PromptButtons::Ok,
                  kProductTitle);
  EXPECT_EQ(shown, QStringLiteral("Strony pomocy nie są zainstalowane."));

  // A message built from a template with a number.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text();
    box->accept();
  });
  // The number is joined on before the call, so the box receives one finished English string, and
  // the translation has to recognise the fixed part and carry the 5 over. The line break must
  // survive as well.
  prompts.Message(QStringLiteral("ModBus ID modified\r\nDevice ModBus ID =") + QString::number(5),
                  PromptIcon::Information, PromptButtons::Ok, kProductTitle);
  EXPECT_EQ(shown, QStringLiteral("Zmieniono ID ModBus\r\nID ModBus urządzenia =5"));
}

TEST(PromptLanguages, InputBoxButtonsFollowTheLanguage) {
  int language = kLanguagePolish;
  LanguagePromptTexts texts(language);
  QtPrompts prompts;
  prompts.SetTexts(&texts);
  QStringList shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = ButtonTexts(box);
    box->accept();
  });
  // Accepting without typing returns the default entry, so "x" shows that the box was answered and
  // not cancelled.
  EXPECT_EQ(prompts.Input(QStringLiteral("Name"), QString(), QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(shown, (QStringList{"&OK", "Anuluj"}));
}

// The texts are installed at start-up, before the language is chosen: each box
// shows the language chosen last.
TEST(PromptLanguages, BoxesFollowTheLanguageChosenLast) {
  // English comes both first and last: the second step shows that the change to Polish is noticed,
  // the third that no Polish word stays behind.
  struct Step {
    int language;
    QString text;
    QStringList buttons;
  } steps[] = {
      {kLanguageEnglish, "The help pages are not installed.", {"Cancel", "OK"}},
      {kLanguagePolish, "Strony pomocy nie są zainstalowane.", {"&OK", "Anuluj"}},
      {kLanguageEnglish, "The help pages are not installed.", {"Cancel", "OK"}},
  };
  // `texts` is made once, and the loop changes the language through this variable alone. The test
  // holds only if `texts` reads the variable anew for each box: a copy taken at construction would
  // still give English in the Polish step. The variable therefore has to outlive `texts`.
  int language = kLanguageEnglish;
  LanguagePromptTexts texts(language);
  QtPrompts prompts;
  prompts.SetTexts(&texts);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.language);
    // Must come before Message, which looks up the texts for the box it opens.
    language = step.language;
    QString shown;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      shown = box->text();
      buttons = ButtonTexts(box);
      box->reject();
    });
    prompts.Message(QStringLiteral("The help pages are not installed."), PromptIcon::Warning,
                    PromptButtons::OkCancel, kProductTitle);
    EXPECT_EQ(shown, step.text);
    EXPECT_EQ(buttons, step.buttons);
  }
}

// Qt's translation of its own texts, installed at start-up, has words of its
// own for the standard buttons ("Zignoruj", "Interrumpir"): the boxes keep the
// program's, also in English after the language was changed to it from the
// menu, while Qt's texts stay in the start's language until the next start.
TEST(PromptLanguages, ButtonsKeepTheProgramsWordsUnderQtsTranslation) {
  // `language` picks the program's words and `qtLocale` Qt's own translation. The two differ in
  // the last two cases, where English buttons must appear although Qt speaks Polish or Spanish.
  struct Case {
    int language;
    const char* qtLocale;
    PromptButtons buttons;
    QStringList texts;
  } cases[] = {
      {kLanguagePolish, "pl", PromptButtons::AbortRetryIgnore, {"Ignoruj", "Ponów", "Przerwij"}},
      {kLanguagePortuguese, "pt_BR", PromptButtons::AbortRetryIgnore, {"Anular", "Ignorar", "Repetir"}},
      {kLanguageSpanish, "es", PromptButtons::AbortRetryIgnore, {"Anular", "Omitir", "Reintentar"}},
      {kLanguageSpanish, "es", PromptButtons::YesNoCancel, {"&No", "&Sí", "Cancelar"}},
      {kLanguageEnglish, "pl", PromptButtons::YesNoCancel, {"&No", "&Yes", "Cancel"}},
      {kLanguageEnglish, "es", PromptButtons::OkCancel, {"Cancel", "OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.language) + " under " + c.qtLocale);
    // A false result means there is no translation file for the locale. GTEST_SKIP returns from
    // the test, so the first one missing ends all the cases and not just its own.
    if (!InstallQtTranslation(QString::fromLatin1(c.qtLocale)))
      GTEST_SKIP() << "Qt's translations are not in " << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
                   << ": Debian package qt6-translations-l10n is missing (scripts/setup.sh installs it)";
    const QStringList shown = MessageButtons(c.language, c.buttons);
    EXPECT_EQ(shown, c.texts) << shown.join(u'|').toStdString();
  }
  // The input box in English, under Qt's Polish.
  ASSERT_TRUE(InstallQtTranslation(QStringLiteral("pl")));
  // An input box gets its buttons in another way than a message box, so the mix of languages is
  // checked for it separately.
  const QStringList shown = ButtonsShown<QInputDialog>(
      kLanguageEnglish, [](QtPrompts& p) { p.Input(QStringLiteral("Name"), QString(), QStringLiteral("x")); });
  EXPECT_EQ(shown, (QStringList{"Cancel", "OK"})) << shown.join(u'|').toStdString();
  // The translation belongs to the whole application: an empty locale takes it away, so that tests
  // run later in the same process see Qt's English again.
  InstallQtTranslation(QString());
}

}  // namespace
}  // namespace mirvane
