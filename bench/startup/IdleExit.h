#pragma once
// Shared by the two start-up probes: ends the process the first time it is
// idle with its main window up. Idle is the event loop about to wait, with no
// modal dialog open and an MDI child of the main window painted. The probe
// then writes the number of loaded shared objects to stdout and leaves with
// _exit, so the time measured from outside stops at the idle window, not
// after the teardown.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>

#include <link.h>
#include <unistd.h>

#include <cstdio>

namespace mirvane::bench {

class IdleExit : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && qobject_cast<QMdiSubWindow*>(watched)) childPainted_ = true;
    return false;
  }

  void AboutToBlock() const {
    if (!childPainted_ || QApplication::activeModalWidget()) return;
    int objects = 0;
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* count) { return ++*static_cast<int*>(count), 0; }, &objects);
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%d\n", objects);
    if (n > 0 && write(STDOUT_FILENO, line, static_cast<size_t>(n)) != n) _exit(2);
    _exit(0);
  }

  // Installed from a pre-routine: runs inside the QApplication constructor,
  // before anything of the program's own start.
  static void Install() {
    auto* watch = new IdleExit;
    qApp->installEventFilter(watch);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, watch,
                     [watch] { watch->AboutToBlock(); });
  }

 private:
  bool childPainted_ = false;
};

}  // namespace mirvane::bench
