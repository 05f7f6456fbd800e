#pragma once
// Typing any text into a widget, as a keyboard layout that has the letters
// would: one key press and release per character, the character as the
// event's text. (QTest::keyClicks passes Latin-1 only.)

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace mirvane::test {

inline void TypeText(QWidget* w, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString c = text.mid(i, n);
    i += n - 1;
    const int key = c.size() == 1 ? static_cast<int>(c[0].toUpper().unicode()) : Qt::Key_unknown;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, c);
    QApplication::sendEvent(w, &release);
  }
}

}  // namespace mirvane::test
