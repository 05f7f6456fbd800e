#pragma once
// Acting on a window that a command opens modally: the test cannot go on until
// the window closes, so the action is queued and polls for the window.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace mirvane::test {

// Runs `act` on the first visible top-level window of type W once it shows;
// the polling ends when `owner` is destroyed.
template <class W>
void OnWindow(QObject* owner, std::function<void(W*)> act) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [owner, act, poll] {
    for (QWidget* tw : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<W*>(tw); d && d->isVisible()) {
        act(d);
        return;
      }
    }
    QTimer::singleShot(10, owner, *poll);
  };
  QTimer::singleShot(10, owner, *poll);
}

}  // namespace mirvane::test
