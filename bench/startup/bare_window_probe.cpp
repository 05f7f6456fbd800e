// A bare Qt main window to set the program's start beside: a menu bar, a tool
// bar and an MDI area with one child, ended when idle like the program probe.
#include "IdleExit.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>

int main(int argc, char** argv) {
  qAddPreRoutine(&mirvane::bench::IdleExit::Install);
  QApplication app(argc, argv);
  QMainWindow w;
  for (const char* menu : {"&File", "&Edit", "&View", "&Help"}) {
    QMenu* m = w.menuBar()->addMenu(QString::fromLatin1(menu));
    for (const char* item : {"One", "Two", "Three"}) m->addAction(QString::fromLatin1(item));
  }
  QToolBar* bar = w.addToolBar(QStringLiteral("Tools"));
  for (const char* item : {"New", "Open", "Save"}) bar->addAction(QString::fromLatin1(item));
  auto* area = new QMdiArea;
  w.setCentralWidget(area);
  area->addSubWindow(new QLabel(QStringLiteral("Child")))->resize(300, 200);
  w.resize(1024, 768);
  w.show();
  return app.exec();
}
