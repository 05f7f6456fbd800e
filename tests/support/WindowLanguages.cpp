/*
 * Collects the texts a window's widgets hold and reports those with a word the chosen language's
 * own texts do not contain, which is how English left in a translated window is found.
 * Vocabulary() gathers the language's words, ShownTexts() walks the widgets, and
 * EnglishLeftOvers() compares the two word by word after Plain() and Words() have reduced both
 * sides alike. Whether a text fits its control is left to TextMisfits() and TableMisfits().
 * ExpectTranslated() runs both checks on a window it has shown first, then takes the picture.
 */
#include "support/WindowLanguages.h"

#include "model/Language.h"
#include "support/Screenshots.h"
#include "support/TextFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>

#include <gtest/gtest.h>

namespace mirvane::test {

const UiLanguage kOtherUiLanguages[3] = {
    {kLanguagePortuguese, "Portuguese"}, {kLanguagePolish, "Polish"}, {kLanguageSpanish, "Spanish"}};
const UiLanguage kAllUiLanguages[4] = {{kLanguageEnglish, "English"},
                                       {kLanguagePortuguese, "Portuguese"},
                                       {kLanguagePolish, "Polish"},
                                       {kLanguageSpanish, "Spanish"}};

namespace {

// Runs of at least two letters of any alphabet; a single letter, a digit or a unit sign is never
// compared.
const QRegularExpression& WordPattern() {
  static const QRegularExpression re(QStringLiteral("\\p{L}{2,}"));
  return re;
}

// The words of a text, lower case. Words in capitals or with a capital
// inside (SEC, HH, TervaleM) are codes and names, the same in every language.
QStringList Words(const QString& text) {
  // The capital test starts at the second letter, so "Input" is kept as "input" while "HH" is
  // dropped.
  QStringList out;
  auto it = WordPattern().globalMatch(text);
  while (it.hasNext()) {
    const QString w = it.next().captured();
    bool code = false;
    for (qsizetype i = 1; i < w.size() && !code; ++i) code = w[i].isUpper();
    if (!code) out << w.toLower();
  }
  return out;
}

// Both sides of the comparison pass through here. Without it tag names would count as words, and
// the mnemonic in "Op&en" would split it into "Op" and "en".
QString Plain(QString text) {
  text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  return text.remove(u'&');
}

// Every word the language's texts hold, numbered and caption tables together.
QSet<QString> Vocabulary(int offset) {
  // The id loop jumps from kLanguagePortuguese - 1 to 4000, so the ids between are not looked up
  // as if they were English ones.
  QSet<QString> words;
  auto add = [&words](const QString& text) {
    for (const QString& w : Words(Plain(text))) words.insert(w);
  };
  // English ids lie below 900 and from 4000 on.
  for (int id = 1; id < 4900; id = id == kLanguagePortuguese - 1 ? 4000 : id + 1)
    if (const auto t = LookupOwnText(id, offset)) add(*t);
  for (const QString& t : CaptionTable(offset)) add(t);
  return words;
}

QString NameOf(const QWidget* w) {
  QString n = w->objectName();
  if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
  return n;
}

// Every text the window shows, with where it is.
QList<std::pair<QString, QString>> ShownTexts(QWidget& window) {
  QList<std::pair<QString, QString>> out;
  auto add = [&out](const QWidget* w, const QString& what, const QString& text) {
    if (!text.trimmed().isEmpty()) out.push_back({NameOf(w) + u' ' + what, text});
  };
  add(&window, QStringLiteral("title"), window.windowTitle());
  // findChildren() goes through all levels, hidden widgets included, but leaves out the window
  // itself, hence the prepend.
  QList<QWidget*> all = window.findChildren<QWidget*>();
  all.prepend(&window);
  for (QWidget* w : all) {
    if (qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) continue;
    add(w, QStringLiteral("tool tip"), w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) add(w, QStringLiteral("caption"), l->text());
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) add(w, QStringLiteral("caption"), b->text());
    else if (auto* g = qobject_cast<QGroupBox*>(w)) add(w, QStringLiteral("title"), g->title());
    else if (auto* bar = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < bar->count(); ++i) {
        add(w, QStringLiteral("tab"), bar->tabText(i));
        add(w, QStringLiteral("tab tool tip"), bar->tabToolTip(i));
      }
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      // The entries of an editable box are not collected.
      if (!c->isEditable())
        for (int i = 0; i < c->count(); ++i) add(w, QStringLiteral("item"), c->itemText(i));
    } else if (auto* t = qobject_cast<QTableWidget*>(w)) {
      // A QTableWidget is also a QTableView, so it must be tried before that branch, which reads
      // column headings alone. A heading without an item gives null and is skipped.
      for (int i = 0; i < t->columnCount(); ++i)
        if (auto* h = t->horizontalHeaderItem(i)) add(w, QStringLiteral("heading"), h->text());
      for (int i = 0; i < t->rowCount(); ++i)
        if (auto* h = t->verticalHeaderItem(i)) add(w, QStringLiteral("heading"), h->text());
    } else if (auto* v = qobject_cast<QTableView*>(w); v && v->model()) {
      // A table on a model of its own: its column headings.
      for (int i = 0; i < v->model()->columnCount(); ++i)
        add(w, QStringLiteral("heading"), v->model()->headerData(i, Qt::Horizontal).toString());
    } else if (auto* tb = qobject_cast<QToolBar*>(w)) {
      // QAction::toolTip() falls back on the action's text when no tool tip was set, so that text
      // is checked too.
      for (QAction* a : tb->actions()) add(w, QStringLiteral("tool tip"), a->toolTip());
    } else if (auto* te = qobject_cast<QTextEdit*>(w); te && te->isReadOnly()) {
      // Split into lines so that a report quotes the line at fault and not the whole text.
      for (const QString& line : te->toPlainText().split(u'\n')) add(w, QStringLiteral("text"), line);
    }
  }
  return out;
}

}  // namespace

QStringList EnglishLeftOvers(QWidget& window, int offset, const QStringList& names) {
  // Built once per language and kept for the whole test run.
  static QHash<int, QSet<QString>> vocabularies;
  if (!vocabularies.contains(offset)) vocabularies.insert(offset, Vocabulary(offset));
  const QSet<QString>& known = vocabularies[offset];
  // Names are allowed word by word: "Main Pump" lets "main" and "pump" pass anywhere in the
  // window.
  QSet<QString> allowed;
  for (const QString& n : names)
    for (const QString& w : Words(n)) allowed.insert(w);
  QStringList out;
  for (const auto& [where, text] : ShownTexts(window)) {
    for (const QString& w : Words(Plain(text))) {
      if (known.contains(w) || allowed.contains(w)) continue;
      out << where + QStringLiteral(": \"") + text + u'"';
      // One line per text is enough: the first unknown word reports it whole.
      break;
    }
  }
  return out;
}

QStringList CutOffCaptions(QWidget& window) { return DescribeMisfits(TextMisfits(window)); }

QStringList CutTableTexts(const QTableWidget& grid) { return DescribeMisfits(TableMisfits(grid)); }

void ExpectTranslated(QWidget& window, const UiLanguage& language, const QString& shot, const QStringList& names) {
  // The window must be visible and laid out before the fit check, which measures visible controls
  // at their current size.
  window.show();
  QApplication::processEvents();
  const QString lang = QString::fromLatin1(language.name);
  const QStringList english = EnglishLeftOvers(window, language.offset, names);
  // EXPECT rather than ASSERT: after a failure the second check still runs and the picture is
  // still taken.
  EXPECT_TRUE(english.isEmpty()) << lang.toStdString() << " " << shot.toStdString() << " shows English:\n  "
                                 << english.join(QStringLiteral("\n  ")).toStdString();
  const QStringList cut = CutOffCaptions(window);
  EXPECT_TRUE(cut.isEmpty()) << lang.toStdString() << " " << shot.toStdString() << " cuts off:\n  "
                             << cut.join(QStringLiteral("\n  ")).toStdString();
  Shot(window, shot + u'_' + lang);
}

}  // namespace mirvane::test
