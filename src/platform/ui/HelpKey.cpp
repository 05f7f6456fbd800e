/*
 * Finds the help topic for F1 by climbing from the focused widget to the nearest positive id, and
 * opens it through AppHelp().
 */
#include "platform/ui/HelpKey.h"

#include "platform/HelpService.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWidget>

namespace mirvane {

void SetHelpContextId(QWidget* w, int contextId) { w->setProperty("helpContextId", contextId); }

int HelpContextIdOf(const QWidget* w) {
  // The climb goes on past a dialog into its owner, so a dialog without an id uses its owner's.
  for (; w; w = w->parentWidget()) {
    const int id = w->property("helpContextId").toInt();
    if (id > 0) return id;
  }
  return 0;
}

bool HelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    // An application-wide filter also sees keys sent to objects that are not widgets; those give
    // null here.
    auto* w = qobject_cast<QWidget*>(watched);
    // The main window and its child windows choose their own topic (menus, active child).
    if (w && w == QApplication::focusWidget() && !qobject_cast<QMainWindow*>(w->window())) {
      AppHelp().ShowTopic(HelpContextIdOf(w));
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace mirvane
