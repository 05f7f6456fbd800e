/*
 * Runs typed characters through a caller's function before the box sees them. The constructor
 * hooks the filter onto the box and makes the box its parent, so it is deleted with it.
 */
#include "model/ui/KeyFilters.h"

#include "model/TextHelpers.h"

#include <QKeyEvent>
#include <QWidget>

namespace mirvane {

KeyAsciiFilter::KeyAsciiFilter(QWidget* box, std::function<int16_t(int16_t)> filter)
    : QObject(box), filter_(std::move(filter)) {
  box->installEventFilter(this);
}

bool KeyAsciiFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Undo))
      return false;
    // Stays 0 for Tab, Enter and other codes below 32, which therefore skip the function.
    int16_t ascii = 0;
    if (key->key() == Qt::Key_Backspace) ascii = 8;
    else if (key->text().size() == 1 && key->text()[0].unicode() >= 32) ascii = static_cast<int16_t>(key->text()[0].unicode());
    // Only a 0 matters: any other result lets the original key through unchanged.
    if (ascii != 0 && filter_(ascii) == 0) return true;
  }
  return QObject::eventFilter(watched, event);
}

KeyAsciiFilter* InstallDigitsOnly(QWidget* box) { return new KeyAsciiFilter(box, &DigitsOnlyKeyAscii); }

}  // namespace mirvane
