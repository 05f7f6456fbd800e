#include "shell/ui/AppStartup.h"

#include "shell/ui/BlockDialogHost.h"
#include "shell/ui/CellMenusHost.h"
#include "check/ProgramCheck.h"
#include "check/ProgramCheckScheduler.h"
#include "check/ui/ErrorListWindow.h"
#include "shell/ui/LadderEditingHost.h"
#include "shell/ui/LadderWindowHost.h"
#include "editor/ui/Form1.h"
#include "model/CodePage.h"
#include "model/Config.h"
#include "model/Language.h"
#include "model/LanguagePromptTexts.h"
#include "model/ProgramFile.h"
#include "model/ProgramOps.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/HelpService.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtTranslations.h"
#include "platform/TimingProfile.h"
#include "platform/ui/DesktopHelp.h"
#include "platform/ui/HelpKey.h"
#include "platform/ui/QtFileDialogs.h"
#include "platform/ui/QtPrompts.h"
#include "platform/ui/ShippedPictures.h"
#include "shell/ui/PrintingHost.h"
#include "shell/ui/RunModeHost.h"
#include "shell/AppChecks.h"
#include "shell/AppContext.h"
#include "shell/StartupShutdown.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/TransferCommand.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/opening_form.h"
#include "shell/ui/ShellPictures.h"
#include "shell/ui/SimulatorHost.h"
#include "shell/ui/SoftTextScreenHost.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <exception>

namespace mirvane {

void InstallChildWindows(frmMain& w, AppContext& ctx) {
  Form1* ladder = InstallLadderWindow(w, ctx);
  InstallLadderEditing(w, ctx, *ladder);
  InstallCellMenus(w, ctx, ladder);
  InstallBlockDialogs(w, ctx);
  InstallPrinting(w, ctx);
  InstallRunMode(w, ctx, ladder);
  InstallDeviceScreen(w, ctx);
  InstallDeviceSimulator(w, ctx);
  auto* errors = new ErrorListWindow(ctx.ProgramErrors);
  w.SetErrorListWindow(errors);
  w.checker().RunNow();
  w.UpdateCaption();
  w.ApplyModelSelection();
  w.ArrangeChildWindows();
  w.ArrangeChildWindows();
  ladder->SelectFirstContact();
  // The program starts with the toolbox open on the inputs.
  if (FunctionToolbox* box = w.toolboxWindow()) box->OpenToolBar();
}

void ShowMainWindowWithSplash(frmMain& w, AppContext& ctx, Prompts& prompts) {
  // The question comes first and may take any time: the splash's time runs
  // only from when it is on screen, in the chosen language.
  SelectAndApplyLanguage(&w, ctx.settings, SettingsFilePath(), prompts);
  // Qt's own dialogs (open, save, print) speak the chosen language too; without
  // Qt's translations installed they stay English and nothing else changes.
  InstallQtTranslation(QtTranslationLocale(ctx.settings.LanguageOffset));
  // The language is known now; files read or written from here on (the
  // start-up program first) use its code page until the program ends.
  SetActiveCodePage(CodePageForLanguage(ctx.settings.LanguageOffset));
  opening_form splash(ctx.settings.LanguageOffset, &w, Timing().SplashMs);
  w.Load();
  w.show();
  w.LoadViewMode();
  splash.exec();
}

std::unique_ptr<frmMain> StartMainWindow(AppContext& ctx, Prompts& prompts, const QString& commandLineFile,
                                         std::unique_ptr<UsbBridgeEnumerator> usb) {
  LoadConfig(ctx.settings, SettingsFilePath(), prompts);
  ReadProductLogoAhead(SplashLogoSize(), SplashLogoPixelRatio(), ctx.settings.LanguageOffset);
  ReadShippedPicturesAhead();
  ctx.RunMode = false;
  ctx.program.ProgramModified = false;
  ctx.ClockBase = QDate::currentDate();
  const QString half = QLocale::system().toString(0.5, 'f', 1);
  ctx.DecimalSeparator = half.size() > 1 ? half.at(1) : QChar(u'.');

  auto w = std::make_unique<frmMain>(ctx);
  InstallTransferCommand(*w, ctx, *InstallShellLink(*w, ctx, std::move(usb)));

  ctx.Files.AppFolder = WritableAppFolder();
  {
    FileContext fc = w->fileContext();
    if (OpenCommandLineFile(fc, commandLineFile) == StartupFileResult::AlreadyOpen) return nullptr;
  }
  ctx.WidenEditor = true;

  ShowMainWindowWithSplash(*w, ctx, prompts);

  // The ladder window's load: the command-line program, or a new one.
  ctx.document.Replace([&w](ProgramData& p) {
    FileContext fc = w->fileContext(p);
    LoadStartupProgram(fc);
  });
  InstallChildWindows(*w, ctx);
  return w;
}

int RunMirvane(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Mirvane"));
  QApplication::setApplicationName(QStringLiteral("Mirvane"));
  QApplication::setApplicationVersion(AppVersion());

  QtPrompts prompts;
  SetAppPrompts(&prompts);
  QtFileDialogs fileDialogs;
  SetAppFileDialogs(&fileDialogs);
  DesktopHelp help(prompts);
  SetAppHelp(&help);
  HelpKeyFilter helpKey;  // F1 in dialogs opens their topic
  app.installEventFilter(&helpKey);

  AppContext ctx;
  LanguagePromptTexts promptTexts(ctx.settings.LanguageOffset);
  prompts.SetTexts(&promptTexts);
  try {
    const QStringList args = QApplication::arguments();
    const std::unique_ptr<frmMain> w = StartMainWindow(ctx, prompts, args.size() > 1 ? args.at(1) : QString());
    if (!w) return 0;
    return app.exec();
  } catch (const std::exception& e) {
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
    return 1;
  }
}

}  // namespace mirvane
