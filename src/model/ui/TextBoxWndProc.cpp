/*
 * Swallows right-button presses and context menu events before the hooked boxes see them. Install
 * and Remove keep a property on each box in step with the filter.
 */
#include "model/ui/TextBoxWndProc.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace mirvane {

void TextBoxWndProc::Install(std::span<QWidget* const> boxes) {
  for (QWidget* box : boxes) {
    // The mark sits on the box, so another instance skips it too.
    if (box->property("rightMenuHooked").toBool()) continue;
    box->setProperty("rightMenuHooked", true);
    box->installEventFilter(this);
  }
}

void TextBoxWndProc::Remove(std::span<QWidget* const> boxes) {
  for (QWidget* box : boxes) {
    box->removeEventFilter(this);
    box->setProperty("rightMenuHooked", false);
  }
}

bool TextBoxWndProc::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ContextMenu: return true;
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click.
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) return true;
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace mirvane
