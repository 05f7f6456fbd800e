/*
 * Translates a window in two passes. ApplyLanguage first swaps numeric string ids for texts: it
 * gathers the menu actions, then walks the child widgets and picks a helper by widget type.
 * TranslateCaptions then handles literal English texts through the caption table, which is why it
 * comes last. Ids kept in tags or tab data survive a run, while ids held in a menu caption or a
 * tool tip are overwritten by their text. SelectAndApplyLanguage puts the language question in
 * front of both passes.
 */
#include "model/ui/ApplyLanguage.h"

#include "model/Language.h"
#include "model/Settings.h"
#include "model/ui/frmSelectLanguage.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QTableWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace mirvane {
namespace {

// The text for a property holding an id, or nothing when it holds none or the table lacks it.
std::optional<QString> TextFor(const QString& property, int offset) {
  const int id = TextIdOf(property);
  if (id <= 0) return std::nullopt;
  return LookupText(id, offset);
}

// An object without a "tag" property gives an empty string, which holds no id.
QString TagOf(const QObject* o) { return o->property("tag").toString(); }

// An action can be shown by several widgets at once, so its associated objects are searched, not
// its parent.
bool InMenu(const QAction* a) {
  for (QObject* o : a->associatedObjects())
    if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o)) return true;
  return false;
}

void TranslateCaption(QWidget* w, int offset) {
  // The id stays in the tag, so a later call with another offset can translate the caption again.
  const auto text = TextFor(TagOf(w), offset);
  if (!text) return;
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(*text);
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(*text);
  else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(*text);
  // Other controls have no caption.
}

void TranslateToolTip(QWidget* w, int offset) {
  // The tool tip is both the id and its place of display, so the translation replaces the id.
  if (const auto text = TextFor(w->toolTip(), offset)) w->setToolTip(*text);
}

void TranslateTabs(QTabBar* bar, int offset) {
  for (int i = 0; i < bar->count(); ++i) {
    // The caption's id sits in the tab data and survives, while the tool tip's id is overwritten
    // by its text.
    if (const auto text = TextFor(bar->tabData(i).toString(), offset)) bar->setTabText(i, *text);
    if (const auto tip = TextFor(bar->tabToolTip(i), offset)) bar->setTabToolTip(i, *tip);
  }
}

void TranslateToolBar(QToolBar* bar, int offset, bool mainToolbar) {
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) continue;
    // The entries of a button's drop-down are translated by their tags here; the menu pass in
    // ApplyLanguage goes by their captions.
    if (QMenu* m = a->menu()) {
      for (QAction* item : m->actions())
        if (const auto text = TextFor(TagOf(item), offset)) item->setText(*text);
    }
    // In the main tool bar the tag is looked up after the tool tip, so it wins when both hold an
    // id.
    if (const auto tip = TextFor(a->toolTip(), offset)) a->setToolTip(*tip);
    // The main tool bar keeps its tool-tip ids in the buttons' tags.
    if (mainToolbar)
      if (const auto tip = TextFor(TagOf(a), offset)) a->setToolTip(*tip);
  }
}

// Any offset other than the three named ones gets the US English locale.
QLocale LanguageLocale(int offset) {
  switch (offset) {
    case kLanguagePortuguese: return QLocale(QLocale::Portuguese, QLocale::Brazil);
    case kLanguagePolish: return QLocale(QLocale::Polish, QLocale::Poland);
    case kLanguageSpanish: return QLocale(QLocale::Spanish, QLocale::Spain);
    default: return QLocale(QLocale::English, QLocale::UnitedStates);
  }
}

// Passes the caption translation of `text`, when there is one, to `set`.
template <class Set>
void Caption(const QString& text, int offset, Set&& set) {
  // `set` runs only when a translation was found, so a text without an entry is not written back.
  // It is called before Caption returns, so the lambdas may hold plain pointers to the widgets.
  if (text.isEmpty()) return;
  if (const auto t = CaptionTranslation(text, offset)) set(*t);
}

void TranslateWidgetCaptions(QWidget* w, int offset) {
  // Any widget can have a tool tip, so this comes before the choice by type. The first matching
  // branch below then handles the widget's own texts; check boxes and option buttons fall under
  // QAbstractButton.
  Caption(w->toolTip(), offset, [w](const QString& t) { w->setToolTip(t); });
  if (auto* l = qobject_cast<QLabel*>(w)) {
    Caption(l->text(), offset, [l](const QString& t) { l->setText(t); });
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    Caption(b->text(), offset, [b](const QString& t) { b->setText(t); });
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    Caption(g->title(), offset, [g](const QString& t) { g->setTitle(t); });
  } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
    for (int i = 0; i < bar->count(); ++i) {
      Caption(bar->tabText(i), offset, [bar, i](const QString& t) { bar->setTabText(i, t); });
      Caption(bar->tabToolTip(i), offset, [bar, i](const QString& t) { bar->setTabToolTip(i, t); });
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Editable boxes hold values typed by the user, not captions.
    if (combo->isEditable()) return;
    for (int i = 0; i < combo->count(); ++i)
      Caption(combo->itemText(i), offset, [combo, i](const QString& t) { combo->setItemText(i, t); });
  } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
    for (int c = 0; c < table->columnCount(); ++c)
      if (QTableWidgetItem* h = table->horizontalHeaderItem(c))
        Caption(h->text(), offset, [h](const QString& t) { h->setText(t); });
    for (int r = 0; r < table->rowCount(); ++r)
      if (QTableWidgetItem* h = table->verticalHeaderItem(r))
        Caption(h->text(), offset, [h](const QString& t) { h->setText(t); });
  } else if (auto* tb = qobject_cast<QToolBar*>(w)) {
    // Only the tool tips of the bar's actions are looked up here, not their captions.
    for (QAction* a : tb->actions())
      if (!a->isSeparator()) Caption(a->toolTip(), offset, [a](const QString& t) { a->setToolTip(t); });
  } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
    // Month and day names follow the language too.
    date->setLocale(LanguageLocale(offset));
  }
}

}  // namespace

void TranslateCaptions(QWidget* window, int offset) {
  // The caption table is keyed by English text, so there is nothing to look up for English.
  if (offset == kLanguageEnglish) return;
  Caption(window->windowTitle(), offset, [window](const QString& t) { window->setWindowTitle(t); });
  // findChildren does not return the window itself, so its own texts are handled before the loop.
  TranslateWidgetCaptions(window, offset);
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // Menus keep string ids; their texts come from the numbered table only.
    if (qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) continue;
    // A tool bar's buttons show its actions, translated with the bar.
    if (qobject_cast<QToolButton*>(w) && qobject_cast<QToolBar*>(w->parentWidget())) continue;
    TranslateWidgetCaptions(w, offset);
  }
}

void ApplyLanguage(QWidget* window, int offset) {
  if (const auto caption = TextFor(TagOf(window), offset)) window->setWindowTitle(*caption);

  // Menu items: the caption itself is the id.
  QSet<QAction*> menuActions;
  // Actions are collected from the menus, the menu bars and the window's own actions, since one
  // action may turn up in several of them. The set makes sure each is translated once, which
  // matters because the first translation replaces the id in the caption.
  for (QMenu* m : window->findChildren<QMenu*>()) {
    menuActions.insert(m->menuAction());
    for (QAction* a : m->actions()) menuActions.insert(a);
  }
  for (QMenuBar* mb : window->findChildren<QMenuBar*>())
    for (QAction* a : mb->actions()) menuActions.insert(a);
  // Finds actions the window owns that sit in a menu which is not among its children.
  for (QAction* a : window->findChildren<QAction*>())
    if (InMenu(a)) menuActions.insert(a);
  for (QAction* a : menuActions) {
    if (a->isSeparator()) continue;
    if (const auto text = TextFor(a->text(), offset)) a->setText(*text);
  }

  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      TranslateTabs(tabs->tabBar(), offset);
      continue;
    }
    if (auto* bar = qobject_cast<QTabBar*>(w)) {
      // The bar inside a QTabWidget is also found as a child. Its tabs were translated with the
      // tab widget, so only a free-standing bar is handled here.
      if (!qobject_cast<QTabWidget*>(bar->parentWidget())) TranslateTabs(bar, offset);
      continue;
    }
    if (auto* tb = qobject_cast<QToolBar*>(w)) {
      TranslateToolBar(tb, offset, tb->objectName() == QLatin1String("toolbarMain"));
      continue;
    }
    // Buttons inside a tool bar belong to its actions.
    if (qobject_cast<QToolButton*>(w) && qobject_cast<QToolBar*>(w->parentWidget())) continue;
    if (qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w)) {
      TranslateCaption(w, offset);  // labels and command buttons: the caption only
      continue;
    }
    // Other widgets, such as check boxes and group boxes, may keep one id in the tag and another
    // in the tool tip.
    TranslateCaption(w, offset);
    TranslateToolTip(w, offset);
  }
  // Runs after the ids have been replaced and translates the texts that were written in English
  // directly.
  TranslateCaptions(window, offset);
}

void SelectAndApplyLanguage(QWidget* mainWindow, Settings& settings, const QString& settingsPath, Prompts& prompts) {
  if (settings.LanguageDlg == 0) {
    frmSelectLanguage dialog(settings, settingsPath, prompts);
    dialog.exec();
  }
  // The offset is read after the dialog has closed, so a language it puts into `settings` takes
  // effect in this same call.
  ApplyLanguage(mainWindow, settings.LanguageOffset);
}

}  // namespace mirvane
