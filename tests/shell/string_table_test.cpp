// The string table in four languages: no gaps, access keys that stay unique
// within each menu, and the main window's menus shown in each language.
#include "model/Language.h"
#include "commands/MenuTree.h"
#include "shell/ui/frmMain.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// The offset selects the language in the text lookups. The name appears in failure messages and as
// a suffix of test names, so it has to consist of letters and digits.
struct Lang {
  int offset;
  const char* name;
};
constexpr Lang kOtherLanguages[] = {
    {kLanguagePortuguese, "Portuguese"}, {kLanguagePolish, "Polish"}, {kLanguageSpanish, "Spanish"}};

// Reads the ids from the English resource, which serves as the list of texts that must exist:
// "12<tab>Open" gives 12, while blank lines and lines starting with '#' are passed over. A
// function that returns a value cannot use ASSERT, so an unreadable file is reported here and
// yields an empty list.
QList<int> EnglishIds() {
  QFile f(QStringLiteral(":/strings/en.txt"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QList<int> ids;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.isEmpty() || line.startsWith('#')) continue;
    ids << line.left(line.indexOf('\t')).toInt();
  }
  return ids;
}

// The access key of a caption: the character after a single '&', lower case.
QChar AccessKey(const QString& caption) {
  // The loop stops one short of the end, so a '&' in last place has no key. A double '&&' is a
  // literal ampersand and is skipped as a pair: "Save && E&xit" passes over the first two and
  // returns 'x'.
  for (int i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return caption[i + 1].toLower();
  }
  // A null character means the caption has no access key; callers test for it with isNull().
  return QChar();
}

TEST(StringTable, EveryIdHasItsOwnTextInEveryLanguage) {
  const QList<int> ids = EnglishIds();
  // Without this check an empty list would let the loops below pass without having looked at a
  // single text.
  ASSERT_FALSE(ids.isEmpty());
  for (const Lang& l : kOtherLanguages) {
    QList<int> missing;
    for (int id : ids)
      if (!LookupOwnText(id, l.offset)) missing << id;
    // The gaps are collected first, so a language reports one failure with a count and the first
    // missing id rather than one failure per text.
    EXPECT_TRUE(missing.isEmpty()) << l.name << " has no text for " << missing.size() << " ids, first "
                                   << missing.value(0);
  }
}

TEST(StringTable, TranslationsKeepTheBlanksTextsAreJoinedWith) {
  // Several texts are joined to numbers or other texts: their leading and
  // trailing blanks must survive the translation.
  for (int id : EnglishIds()) {
    const QString en = ResText(id, kLanguageEnglish);
    for (const Lang& l : kOtherLanguages) {
      const QString t = ResText(id, l.offset);
      // A text made of blanks alone has no start and end to tell apart, so it is left out of the
      // comparison.
      if (en.trimmed().isEmpty()) continue;
      EXPECT_EQ(en.startsWith(u' '), t.startsWith(u' ')) << l.name << " " << id << ": '" << t.toStdString() << "'";
      EXPECT_EQ(en.endsWith(u' '), t.endsWith(u' ')) << l.name << " " << id << ": '" << t.toStdString() << "'";
    }
  }
}

// An id of 0 marks a menu entry without a numbered text and is passed over. The print drop-down
// entries get no such exception: each must have a text.
TEST(StringTable, EveryMenuIdHasAnEnglishText) {
  for (const MenuEntryDef& e : MainMenuEntries()) {
    if (!e.stringId) continue;
    EXPECT_TRUE(LookupText(e.stringId, kLanguageEnglish)) << e.name;
  }
  for (const PrintEntryDef& e : PrintDropDownEntries()) EXPECT_TRUE(LookupText(e.stringId, kLanguageEnglish)) << e.key;
}

TEST(StringTable, AccessKeysAreUniqueWithinEachMenuInEveryLanguage) {
  // English is checked here as well, since its own access keys can clash just as easily as
  // translated ones.
  const Lang all[] = {{kLanguageEnglish, "English"}, kOtherLanguages[0], kOtherLanguages[1], kOtherLanguages[2]};
  for (const Lang& l : all) {
    // parent menu -> access key -> the items that use it
    QMap<QString, QMap<QChar, QStringList>> keys;
    for (const MenuEntryDef& e : MainMenuEntries()) {
      // Hidden entries and separators are left out: a key they share with a visible item confuses
      // nobody.
      if (!e.stringId || !e.visible || e.kind == MenuEntryKind::Separator) continue;
      const QChar k = AccessKey(ResText(e.stringId, l.offset));
      // Captions without a key must not be entered, or they would all gather under the null
      // character and be reported as a clash.
      if (!k.isNull()) keys[QString::fromLatin1(e.parent)][k] << QString::fromLatin1(e.name);
    }
    for (auto menu = keys.cbegin(); menu != keys.cend(); ++menu)
      for (auto k = menu->cbegin(); k != menu->cend(); ++k)
        EXPECT_EQ(k->size(), 1) << l.name << ", menu '" << menu.key().toStdString() << "': key '"
                                << QString(k.key()).toStdString() << "' used by " << k->join(", ").toStdString();
  }
}

// Builds the main window once per language, with its settings and data folders inside a temporary
// folder. The window is declared last and is therefore destroyed first, while the context it was
// built from still exists.
class TranslatedMainWindow : public ::testing::TestWithParam<Lang> {
 protected:
  void SetUp() override {
    SetRegistryFileOverride(dir.filePath("registry.ini"));
    SetAppDataFolderOverride(dir.filePath("appdata"));
    ctx.Files.AppFolder = dir.filePath("app");
    // The language has to be set before the window is created and loaded, as the test looks at the
    // menus right after that and never switches language.
    ctx.settings.LanguageOffset = GetParam().offset;
    w = std::make_unique<frmMain>(ctx);
    w->Load();
  }
  void TearDown() override {
    SetRegistryFileOverride(QString());
    SetAppDataFolderOverride(QString());
  }
  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
};

TEST_P(TranslatedMainWindow, MenusShowTheLanguagesTexts) {
  const int offset = GetParam().offset;
  for (const MenuEntryDef& e : MainMenuEntries()) {
    // Hidden entries are compared too, unlike in the access key test, because their texts have to
    // be right whenever they are shown.
    if (!e.stringId || e.kind == MenuEntryKind::Separator) continue;
    const auto id = FindCommandId(QString::fromLatin1(e.name));
    ASSERT_TRUE(id) << e.name;
    QAction* a = w->action(*id);
    ASSERT_NE(a, nullptr) << e.name;
    EXPECT_EQ(a->text(), ResText(e.stringId, offset)) << e.name;
  }
  // The checks are finished at this point. The rest takes pictures and runs only when a folder for
  // them is set.
  if (test::ShotDir().isEmpty()) return;
  w->resize(1100, 700);
  w->show();
  test::Shot(*w, QStringLiteral("main_window_%1").arg(QString::fromLatin1(GetParam().name)));
  for (QAction* top : w->menuBar()->actions()) {
    QMenu* m = top->menu();
    if (!m || !top->isVisible()) continue;
    // popup() returns at once, where exec() would wait for a choice that no one makes.
    m->popup(w->mapToGlobal(QPoint(0, 0)));
    test::Shot(*m, QStringLiteral("menu_%1_%2").arg(QString::fromLatin1(GetParam().name), m->objectName()));
    m->hide();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedMainWindow, ::testing::ValuesIn(kOtherLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane
