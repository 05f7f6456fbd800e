#pragma once
// What a user does to a block dialog's boxes and lists, for the dialog tests.

#include "shell/ui/WindowContexts.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace mirvane::test {

// Replaces the box's text by typing, as the keyboard would.
inline void Type(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}

// The box loses the focus (what a Tab or a click elsewhere does; an offscreen
// window may never have the focus, so the event is sent directly).
inline void Leave(QLineEdit* box) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(box, &out);
}

// Picks a list entry the way a click does (the dialogs act on `activated`).
inline void Choose(QComboBox* list, int index) {
  list->setCurrentIndex(index);
  Q_EMIT list->activated(index);
}

// A block dialog on its own, shown, counting the undo steps its stores take.
template <class Dialog, class Context>
std::unique_ptr<Dialog> OpenForm(Context& ctx, int block, int* undoSteps) {
  auto d = std::make_unique<Dialog>(BlockDialogContextOf(ctx), block);
  d->recordUndoStep = [undoSteps] { ++*undoSteps; };
  d->show();
  return d;
}

}  // namespace mirvane::test
