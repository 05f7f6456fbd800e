#include "platform/ui/KeyboardReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace mirvane {
namespace {

class KeyboardReturn : public QObject {
 public:
  explicit KeyboardReturn(QWidget* dialog) : QObject(dialog), dialog_(dialog) { qApp->installEventFilter(this); }
  ~KeyboardReturn() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w != dialog_ && w->isWindow() && OpensOver(w)) {
        // Once the closing window is gone: only when no window of the program
        // took the keyboard, so a user who went to another program keeps it there.
        QTimer::singleShot(0, dialog_, [d = dialog_] {
          if (d->isVisible() && !QApplication::activeWindow() &&
              (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == d))
            d->activateWindow();
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // A window whose owner chain leads to the dialog.
  bool OpensOver(const QWidget* w) const {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (p == dialog_) return true;
    return false;
  }

  QWidget* dialog_;
};

}  // namespace

void ReturnKeyboardAfterChildWindows(QWidget* dialog) { new KeyboardReturn(dialog); }

}  // namespace mirvane
