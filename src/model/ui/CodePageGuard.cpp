/*
 * Keeps characters that a program file cannot store out of a text box, by filtering the box's
 * events before it sees them. Typing, input methods, pasting, middle-click and dropping each have
 * a case in eventFilter, which checks the text with UnholdableCharacters. Pastes run through
 * PasteChecked, which reports the refused characters and inserts the rest. Where nothing is
 * refused, the event goes on to the box and its normal handling applies. The context menu is built
 * here so that its Paste takes the same path.
 */
#include "model/ui/CodePageGuard.h"

#include "model/CodePage.h"
#include "model/Language.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace mirvane {

// The box becomes the guard's parent, so the guard is deleted together with it.
CodePageGuard::CodePageGuard(QWidget* box, std::function<int()> languageOffset, Inserter insert)
    : QObject(box), box_(box), languageOffset_(std::move(languageOffset)), insert_(std::move(insert)) {
  box->installEventFilter(this);
  // A scrolling box gets its mouse, menu and drop events through its viewport.
  if (auto* area = qobject_cast<QPlainTextEdit*>(box)) area->viewport()->installEventFilter(this);
}

bool CodePageGuard::ReadOnly() const {
  if (auto* line = qobject_cast<QLineEdit*>(box_)) return line->isReadOnly();
  if (auto* text = qobject_cast<QPlainTextEdit*>(box_)) return text->isReadOnly();
  // A box of another type counts as read-only, so PasteChecked and PasteFrom leave it alone.
  return true;
}

void CodePageGuard::Refuse(const QStringList& characters) {
  AppPrompts().Message(RefusedCharactersText(characters, languageOffset_()), PromptIcon::Warning, PromptButtons::Ok,
                       kProductTitle);
}

void CodePageGuard::Insert(const QString& text) {
  if (text.isEmpty()) return;  // all refused: the selection stays
  // An inserter given at installation takes the place of the box's own insert call.
  if (insert_) insert_(text);
  else if (auto* line = qobject_cast<QLineEdit*>(box_)) line->insert(text);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box_)) plain->insertPlainText(text);
}

// True means the paste has been dealt with here. False means nothing was done and the caller must
// let the box paste, or insert the text itself; eventFilter passes the result on as its own.
bool CodePageGuard::PasteChecked(const QString& text) {
  if (ReadOnly()) return false;
  const QStringList refused = UnholdableCharacters(text);
  if (refused.isEmpty()) return false;
  Refuse(refused);
  Insert(HoldablePart(text));
  return true;
}

void CodePageGuard::PasteFrom(QClipboard::Mode mode) {
  if (ReadOnly()) return;
  const QString text = QApplication::clipboard()->text(mode);
  // The menu's Paste no longer reaches the box's paste(), so a text without refused characters has
  // to be inserted here too.
  if (!PasteChecked(text)) Insert(text);
}

void CodePageGuard::ShowMenu(QContextMenuEvent* event) {
  // exec runs an event loop, during which the menu can be destroyed along with its parent. The
  // QPointer is then null and the delete does nothing.
  QPointer<QMenu> menu;
  auto* line = qobject_cast<QLineEdit*>(box_);
  if (line) menu = line->createStandardContextMenu();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box_)) menu = plain->createStandardContextMenu();
  if (!menu) return;
  if (QAction* paste = TakePasteAction(menu, box_))
    connect(paste, &QAction::triggered, this, [this] { PasteFrom(QClipboard::Clipboard); });
  menu->exec(event->globalPos());
  delete menu;
}

// Finds the Paste entry of a standard context menu and cuts its connections, so that the caller
// can connect its own handler. The action stays in the menu. Returns null when there is no such
// entry.
QAction* TakePasteAction(QMenu* menu, QWidget* box) {
  auto* line = qobject_cast<QLineEdit*>(box);
  // The line box's Paste has no name of its own: it is the action wired to its
  // paste() (by name in the Qt of today, by pointer perhaps in a later one).
  auto wiredToPaste = [line](QAction* a) {
    // disconnect returns true only if the connection existed, so the attempt is also the test; on
    // other actions it changes nothing.
    return static_cast<bool>(QObject::disconnect(a, SIGNAL(triggered()), line, SLOT(paste()))) ||
           static_cast<bool>(QObject::disconnect(a, &QAction::triggered, line, &QLineEdit::paste));
  };
  for (QAction* a : menu->actions()) {
    const bool paste = line ? wiredToPaste(a) : a->objectName() == QLatin1String("edit-paste");
    if (!paste) continue;
    a->disconnect();
    return a;
  }
  return nullptr;
}

bool CodePageGuard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // A multi-line box's viewport is filtered too, but keys and input method events are checked
      // on the box alone.
      if (watched != box_) break;
      auto* k = static_cast<QKeyEvent*>(event);
      // Paste keys are handled before the text check, because what they enter comes from the
      // clipboard and not from the key's text.
      if (k->matches(QKeySequence::Paste) || (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ShiftModifier))
        return PasteChecked(QApplication::clipboard()->text());
      const QStringList refused = UnholdableCharacters(k->text());
      if (refused.isEmpty() || ReadOnly()) break;
      Refuse(refused);
      return true;
    }
    case QEvent::InputMethod: {
      if (watched != box_) break;
      auto* im = static_cast<QInputMethodEvent*>(event);
      const QStringList refused = UnholdableCharacters(im->commitString());
      if (refused.isEmpty()) break;
      // The composition goes on without them; the message waits until the
      // input method has finished with this event.
      im->setCommitString(HoldablePart(im->commitString()), im->replacementStart(), im->replacementLength());
      QTimer::singleShot(0, this, [this, refused] { Refuse(refused); });
      break;
    }
    case QEvent::ContextMenu:
      // With another policy the box does not use its default menu, so the event is left to Qt.
      if (box_->contextMenuPolicy() != Qt::DefaultContextMenu) break;
      ShowMenu(static_cast<QContextMenuEvent*>(event));
      return true;
    case QEvent::MouseButtonRelease: {
      const auto* m = static_cast<QMouseEvent*>(event);
      // A middle click pastes the mouse selection, which exists only on platforms whose clipboard
      // supports one.
      if (m->button() != Qt::MiddleButton || !QApplication::clipboard()->supportsSelection()) break;
      return PasteChecked(QApplication::clipboard()->text(QClipboard::Selection));
    }
    case QEvent::Drop: {
      auto* d = static_cast<QDropEvent*>(event);
      const QMimeData* data = d->mimeData();
      if (!data || data->hasUrls() || ReadOnly()) break;  // dropped files are the window's business
      const QStringList refused = UnholdableCharacters(data->text());
      if (refused.isEmpty()) break;
      // A drop is refused as a whole, unlike a paste: a single character that cannot be stored
      // means nothing is entered.
      d->ignore();
      Refuse(refused);
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

CodePageGuard* InstallCodePageGuard(QWidget* box, std::function<int()> languageOffset,
                                    CodePageGuard::Inserter insert) {
  // The box owns the new guard, so the caller must not delete it.
  return new CodePageGuard(box, std::move(languageOffset), std::move(insert));
}

QString RefusedCharactersText(const QStringList& characters, int languageOffset) {
  // Singular and plural are two complete sentences because the whole text, with %1 still in it, is
  // what CaptionText receives; the characters are filled in afterwards.
  const QString text =
      characters.size() == 1
          ? QStringLiteral("The character %1 cannot be stored in a program file in the chosen language and was not "
                           "entered.")
          : QStringLiteral("The characters %1 cannot be stored in a program file in the chosen language and were not "
                           "entered.");
  return CaptionText(text, languageOffset).arg(NamedCharacters(characters));
}

}  // namespace mirvane
