/*
 * Filters what the user puts into a line edit, one character at a time. The event filter sees key
 * presses, the context menu, the middle button and focus before the box does; returning true means
 * the event is used up, false lets the box handle it. Every paste path ends in PasteFiltered,
 * which, like typing, shows the rule the text as it would be without the selection. The filter
 * object is a child of its box and is destroyed with it.
 */
#include "blocks/ui/ValueBoxes.h"

#include "model/ui/CodePageGuard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace mirvane {

ValueBoxFilter::ValueBoxFilter(QLineEdit* box, BoxKeyFilter filter)
    : QObject(box), box_(box), filter_(std::move(filter)) {
  box->setAcceptDrops(false);
  box->setDragEnabled(false);
  box->installEventFilter(this);
}

// Gives the text that remains once the selection is replaced, and in `position` the place where
// new characters will go. The box itself is not changed.
QString ValueBoxFilter::TextWithoutSelection(int* position) const {
  QString text = box_->text();
  if (box_->hasSelectedText()) {
    const int start = box_->selectionStart();
    text.remove(start, box_->selectedText().size());
    *position = start;
  } else {
    *position = box_->cursorPosition();
  }
  return text;
}

void ValueBoxFilter::PasteFiltered(const QString& text) {
  if (box_->isReadOnly() || !box_->isEnabled()) return;
  int position = 0;
  const QString rest = TextWithoutSelection(&position);
  const QString kept = FilterPastedText(text, rest, position, filter_);
  // Inserting an empty string still deletes the selection, so a paste of which nothing is kept
  // clears the selected text; without a selection there is nothing to do.
  if (!kept.isEmpty() || box_->hasSelectedText()) box_->insert(kept);
}

bool ValueBoxFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      if (k->matches(QKeySequence::Paste) ||
          (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ShiftModifier)) {
        PasteFiltered(QApplication::clipboard()->text());
        return true;
      }
      const QString typed = k->text();
      // Control characters such as Backspace, Ctrl combinations and keys without a single
      // character of text bypass the rule and go to the box.
      if (typed.size() != 1 || typed[0].unicode() < 32 || (k->modifiers() & Qt::ControlModifier)) return false;
      int position = 0;
      const QString rest = TextWithoutSelection(&position);
      const int16_t code = filter_ ? filter_(static_cast<int16_t>(typed[0].unicode()), rest)
                                   : static_cast<int16_t>(typed[0].unicode());
      if (code == 0) return true;  // dropped
      // The rule may swap the character, and then the replacement is inserted here. Characters
      // above 0x7FFF also come this way: 0xAC00 becomes -21504 as int16_t, compares as different,
      // and the cast to char16_t restores it.
      if (code != typed[0].unicode()) {
        if (!box_->isReadOnly()) box_->insert(QString(QChar(static_cast<char16_t>(code))));
        return true;
      }
      return false;
    }
    case QEvent::ContextMenu: {
      auto* c = static_cast<QContextMenuEvent*>(event);
      // exec runs its own event loop, in which the menu may be destroyed along with the box. The
      // QPointer is then null and the delete does nothing.
      QPointer<QMenu> menu = box_->createStandardContextMenu();
      if (QAction* paste = TakePasteAction(menu, box_))
        connect(paste, &QAction::triggered, this, [this] { PasteFiltered(QApplication::clipboard()->text()); });
      menu->exec(c->globalPos());
      delete menu;
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(event);
      // Used up even where the platform has no selection clipboard, so the box never does its own
      // unfiltered middle-button paste.
      if (m->button() == Qt::MiddleButton) {
        if (QApplication::clipboard()->supportsSelection())
          PasteFiltered(QApplication::clipboard()->text(QClipboard::Selection));
        return true;
      }
      return false;
    }
    case QEvent::FocusIn: {
      // After the press that gave the focus has placed the cursor.
      QPointer<QLineEdit> box = box_;
      QTimer::singleShot(0, box_, [box] {
        if (box && box->hasFocus()) box->selectAll();
      });
      return false;
    }
    default:
      return false;
  }
}

ValueBoxFilter* InstallValueBox(QLineEdit* box, BoxKeyFilter filter) { return new ValueBoxFilter(box, std::move(filter)); }

}  // namespace mirvane
