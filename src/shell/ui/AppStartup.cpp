#include "shell/ui/AppStartup.h"

#include "model/ProgramFile.h"
#include "platform/Prompts.h"
#include "shell/AppContext.h"
#include "shell/StartupShutdown.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/opening_form.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>

#include <exception>

namespace mirvane {
namespace {

QString ExitCopyPath() {
  const QString folder =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Mirvane"));
  QDir().mkpath(folder);
  return QDir(folder).filePath(QStringLiteral("def.txt"));
}

}  // namespace

int RunMirvane(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Mirvane"));
  QApplication::setApplicationName(QStringLiteral("Mirvane"));
  QApplication::setApplicationVersion(AppVersion());
  QApplication::setQuitOnLastWindowClosed(true);

  AppContext ctx;
  try {
    ctx.RunMode = false;
    ctx.program.ProgramModified = false;
    ctx.ClockBase = QDate::currentDate();
    const QString half = QLocale::system().toString(0.5, 'f', 1);
    ctx.DecimalSeparator = half.size() > 1 ? half.at(1) : QChar(u'.');

    frmMain w(ctx);
    MainWindowServices& s = w.services();
    s.WriteExitCopy = [&ctx](const QString&) { return WriteProgramFile(ctx.program, ExitCopyPath()); };

    const QStringList args = QApplication::arguments();
    const QString commandLineFile = args.size() > 1 ? args.at(1) : QString();
    ctx.WidenEditor = true;

    // The splash is loaded with the main window: its time runs from here.
    opening_form splash(ctx.settings.LanguageOffset, &w);
    w.Load();
    w.show();
    w.LoadViewMode();
    splash.exec();

    if (!commandLineFile.isEmpty() && ReadProgramFile(ctx.program, commandLineFile)) {
      ctx.program.ProgramPath = QFileInfo(commandLineFile).absoluteFilePath();
      ctx.program.ProgramTitle = QFileInfo(commandLineFile).fileName();
    }
    w.UpdateCaption();
    w.ApplyModelSelection();
    w.ArrangeChildWindows();
    return app.exec();
  } catch (const std::exception& e) {
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
    return 1;
  }
}

}  // namespace mirvane
