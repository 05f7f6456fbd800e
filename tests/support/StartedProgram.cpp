/*
 * Runs the program's own start inside redirected folders and undoes the process-wide changes
 * afterwards. The constructor prepares the folders, timing and settings file, so Start() must come
 * after it.
 */
#include "support/StartedProgram.h"

#include "model/Config.h"
#include "model/Settings.h"
#include "model/ui/frmSelectLanguage.h"
#include "platform/Paths.h"
#include "platform/QtTranslations.h"
#include "platform/Registry.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/FakeUsbBridgeEnumerator.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace mirvane::test {

StartedProgram::StartedProgram(std::optional<int> language) {
  SetRegistryFileOverride(dir.filePath("registry.ini"));
  SetAppDataFolderOverride(dir.filePath("appdata"));
  timing_.SplashMs = 50;
  SetTiming(&timing_);
  if (language) {
    Settings s;
    s.LanguageDlg = 1;
    s.LanguageOffset = *language;
    // QFile does not create missing folders, so the settings file's folder is made first.
    QDir().mkpath(QFileInfo(SettingsFilePath()).absolutePath());
    QFile f(SettingsFilePath());
    if (f.open(QIODevice::WriteOnly)) f.write(ConfigFileText(s));
  }
}

StartedProgram::~StartedProgram() {
  // The window is destroyed while the context, timing and redirections still hold; the code page
  // comes back later, when the members are destroyed.
  w.reset();
  InstallQtTranslation(QString());
  SetTiming(nullptr);
  SetRegistryFileOverride(QString());
  SetAppDataFolderOverride(QString());
}

bool StartedProgram::Start(Prompts& prompts, const QString& commandLine, int answer) {
  // A modal question would hold up StartMainWindow, so this timer answers it from within the
  // dialog's own event loop.
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [this, answer] {
    if (auto* question = dynamic_cast<frmSelectLanguage*>(QApplication::activeModalWidget())) {
      asked = true;
      question->cmbLanguage->setCurrentIndex(answer);
      QTest::mouseClick(question->cmdOK, Qt::LeftButton);
    }
  });
  poll.start();
  w = StartMainWindow(ctx, prompts, commandLine, std::make_unique<FakeUsbBridgeEnumerator>());
  return w != nullptr;
}

}  // namespace mirvane::test
