// The program's start as it runs it (StartMainWindow), with the settings file
// and the command-line program as the user left them: a settings file with one
// damaged value, no settings file at all, a named pipe named as the program.
// Then File > Open of a named pipe, and the boxes as they are shown.

#include "model/CodePage.h"
#include "model/Config.h"
#include "model/Language.h"
#include "model/LanguagePromptTexts.h"
#include "model/ProgramFile.h"
#include "model/ui/frmSelectLanguage.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TimingProfile.h"
#include "platform/ui/QtPrompts.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/FakeUsbBridgeEnumerator.h"
#include "support/FifoWatchdog.h"
#include "support/ProgramBuilder.h"
#include "support/QtPrinters.h"
#include "support/ScopedCodePage.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"
#include "support/SettingsPrinter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace mirvane {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// The folders of one run: registry, application data, a short splash; the
// code page the start sets is put back afterwards.
class RunFolders {
 public:
  RunFolders() {
    SetRegistryFileOverride(dir.filePath("registry.ini"));
    SetAppDataFolderOverride(dir.filePath("appdata"));
    timing.SplashMs = 50;
    SetTiming(&timing);
  }
  ~RunFolders() {
    SetTiming(nullptr);
    SetRegistryFileOverride(QString());
    SetAppDataFolderOverride(QString());
  }
  QTemporaryDir dir;
  TimingProfile timing;
  test::ScopedCodePage codePage{ActiveCodePage()};
};

// The program started as it starts itself; a language question, when one
// comes, is answered with its first entry (English).
struct StartedProgram {
  explicit StartedProgram(Prompts& prompts, const QString& commandLine = QString()) {
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [this] {
      if (auto* question = dynamic_cast<frmSelectLanguage*>(QApplication::activeModalWidget())) {
        asked = true;
        QTest::mouseClick(question->cmdOK, Qt::LeftButton);
      }
    });
    poll.start();
    w = StartMainWindow(ctx, prompts, commandLine, std::make_unique<test::FakeUsbBridgeEnumerator>());
  }
  // Closed as the user closes it (the exit copy written, nothing else).
  void Close() {
    if (w) w->close();
    QApplication::processEvents();
    w.reset();
  }
  ~StartedProgram() { w.reset(); }

  AppContext ctx;
  std::unique_ptr<frmMain> w;
  bool asked = false;
};

// The user's settings: Polish, a serial port at 2400 baud, even parity, two stop bits.
Settings UsersSettings() {
  Settings s;
  s.LanguageDlg = 1;
  s.LanguageOffset = kLanguagePolish;
  s.EndianBig = false;
  s.ModbusId = 17;
  s.CommPort = 3;
  s.EthernetPort = 502;
  s.IpAddress = QStringLiteral("10.0.0.2");
  s.DriverInstalled = 1;
  s.BaudIndex = 2;
  s.BaudText = QStringLiteral("2400");
  s.ParityIndex = 1;
  s.ParityText = QStringLiteral("EVEN");
  s.StopBitIndex = 1;
  s.StopBitText = QStringLiteral("2");
  return s;
}

TEST(SettingsAtStart, ADamagedValueCostsOnlyItselfAndTheFileStaysAsItWas) {
  struct Case {
    const char* what;
    int line;  // 1-based; 0: the file as saved
    const char* text;
    std::function<void(Settings&)> expect;  // the changes from the file's settings
    const char* key;                        // the key the message names; none for a good file
    bool question;                          // the language question comes (a user's answer rewrites the file)
  };
  const Case cases[] = {
      {"a good file", 0, "", [](Settings&) {}, nullptr, false},
      {"ModbusID 300", 25, "ModbusID:= 300", [](Settings& s) { s.ModbusId = 254; }, "ModbusID", false},
      {"a 20-digit port", 31, "Port:= 12345678901234567890", [](Settings& s) { s.CommPort = 1; }, "Port", false},
      {"Language 1e400", 16, "Language:= 1e400", [](Settings& s) { s.LanguageOffset = kLanguageEnglish; },
       "Language", false},
      // Unanswered: the question comes back, as after a first start closed without an answer.
      {"LanguageDlg 999", 9, "LanguageDlg:= 999",
       [](Settings& s) {
         s.LanguageDlg = 1;  // answered now
         s.LanguageOffset = kLanguageEnglish;
       },
       "LanguageDlg", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolders run;
    QList<QByteArray> lines = ConfigFileText(UsersSettings()).split('\n');
    if (c.line > 0) lines[c.line - 1] = QByteArray(c.text) + '\r';
    const QByteArray bytes = lines.join('\n');
    WriteAll(SettingsFilePath(), bytes);

    test::ScopedScriptedPrompts prompts;
    StartedProgram program(prompts);
    ASSERT_NE(program.w, nullptr);
    EXPECT_TRUE(program.w->isVisible());
    Settings expected = UsersSettings();
    expected.ParityText = QStringLiteral("even");  // read back in lower case
    c.expect(expected);
    EXPECT_EQ(program.ctx.settings, expected);
    EXPECT_EQ(program.asked, c.question);
    const QStringList message =
        c.key ? QStringList{QStringLiteral("The value of %1 in the settings file %2 is not valid: its default is used.")
                                .arg(QLatin1String(c.key), QDir::toNativeSeparators(SettingsFilePath()))}
              : QStringList();
    EXPECT_EQ(prompts.texts(), message);
    // Written only when the user changed a setting: here, by answering the question.
    const QByteArray after = c.question ? ConfigFileText(expected) : bytes;
    EXPECT_EQ(ReadAll(SettingsFilePath()), after);
    program.Close();
    EXPECT_EQ(ReadAll(SettingsFilePath()), after) << "never written at exit";
  }
}

TEST(SettingsAtStart, FirstStartWritesTheTextsThatGoWithTheIndexes) {
  RunFolders run;
  test::ScopedScriptedPrompts prompts;
  StartedProgram program(prompts);
  ASSERT_NE(program.w, nullptr);
  EXPECT_TRUE(program.asked);
  EXPECT_TRUE(prompts.shown().empty());
  const QList<QByteArray> lines = ReadAll(SettingsFilePath()).split('\n');
  ASSERT_EQ(lines.size(), 56);  // 55 lines and what follows the last line end
  EXPECT_EQ(lines.mid(43, 12), (QList<QByteArray>{"// Baud Rate\r", "BaudRate:= 0\r", "StrBaudRate:= 9600\r", "\r",
                                                  "// Parity\r", "Parity:= 0\r", "StrParity:= NONE\r", "\r",
                                                  "// StopBit\r", "StopBit:= 0\r", "StrStopBit:= 1\r", "\r"}));
  EXPECT_EQ(program.ctx.settings.BaudText, "9600");
  EXPECT_EQ(program.ctx.settings.ParityText, "NONE");
  EXPECT_EQ(program.ctx.settings.StopBitText, "1");
}

TEST(ProgramAtStart, ANamedPipeOnTheCommandLineIsRefusedWithoutWaitingOnIt) {
  struct Case {
    int language;
    QString cause;
  };
  const Case cases[] = {
      {kLanguageEnglish, QStringLiteral("This is a named pipe, not a file.")},
      {kLanguagePortuguese, QStringLiteral("Isto é um pipe nomeado, não um arquivo.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    RunFolders run;
    Settings saved = UsersSettings();
    saved.LanguageOffset = c.language;
    WriteAll(SettingsFilePath(), ConfigFileText(saved));
    const QString fifo = run.dir.filePath("fifo.kw6");
    ASSERT_TRUE(test::MakeFifo(fifo));

    test::ScopedScriptedPrompts prompts;
    test::FifoWatchdog watchdog(fifo, std::chrono::seconds(10));
    StartedProgram program(prompts, fifo);
    EXPECT_FALSE(watchdog.Release()) << "the start waited on the pipe";
    ASSERT_NE(program.w, nullptr);
    EXPECT_TRUE(program.w->isVisible());
    EXPECT_EQ(prompts.texts(), QStringList{ResText(4226, c.language) + u' ' + fifo + QStringLiteral("\r\n") + c.cause});
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    // An empty program, as after a start without a file.
    EXPECT_EQ(program.ctx.program.ProgramTitle, "Untitled.kw6");
    EXPECT_TRUE(program.ctx.program.ProgramPath.isEmpty());
    EXPECT_EQ(program.w->windowTitle(), "Mirvane      ( Untitled.kw6 )  (  )");
    EXPECT_FALSE(QFileInfo::exists(fifo + QStringLiteral(".temp")));

    // File > Open of the pipe, with a program open: refused, the program stays.
    const QString pump = run.dir.filePath("Pump.kw6");
    ProgramData p = testing::ProgramBuilder().line(0).contact(testing::I(1)).coil(testing::Q(1)).build();
    ASSERT_TRUE(WriteProgramFile(p, pump));
    test::ScopedScriptedFileDialogs dialogs;
    dialogs.QueueFile(pump);
    program.w->action(CommandId::mnuFileOpen)->trigger();
    ASSERT_EQ(program.ctx.program.ProgramPath, pump);
    prompts.clear();
    dialogs.QueueFile(fifo);
    test::FifoWatchdog again(fifo, std::chrono::seconds(10));
    program.w->action(CommandId::mnuFileOpen)->trigger();
    EXPECT_FALSE(again.Release()) << "File > Open waited on the pipe";
    EXPECT_EQ(prompts.texts(), QStringList{ResText(4226, c.language) + u' ' + fifo + QStringLiteral("\r\n") + c.cause});
    EXPECT_EQ(program.ctx.program.ProgramPath, pump);
    EXPECT_EQ(program.ctx.program.LadderGrid, p.LadderGrid);
    EXPECT_EQ(program.w->windowTitle(), "Mirvane      ( Pump.kw6 )  ( " + pump + " )");
    program.Close();
  }
}

// The boxes as the user sees them, in the language chosen.
TEST(SettingsAndProgramMessages, TheBoxesShowTheKeyOrTheCauseInTheLanguage) {
  QTemporaryDir dir;
  Settings s;
  LanguagePromptTexts texts(s.LanguageOffset);  // the language the file names, once read
  QtPrompts prompts;
  prompts.SetTexts(&texts);
  Prompts* previous = &AppPrompts();
  SetAppPrompts(&prompts);
  QString shown;
  auto answer = [&](const char* shot) {
    QTimer::singleShot(0, [&shown, shot] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      shown = box->text();
      test::Shot(*box, QString::fromLatin1(shot));
      box->accept();
    });
  };

  // A damaged baud-rate index in a Polish settings file.
  const QString config = dir.filePath("Config.ini");
  QList<QByteArray> lines = ConfigFileText(UsersSettings()).split('\n');
  lines[44] = "BaudRate:= 900\r";
  WriteAll(config, lines.join('\n'));
  answer("settings_bad_value_pl");
  LoadConfig(s, config, prompts);
  EXPECT_EQ(s.LanguageOffset, kLanguagePolish);
  EXPECT_EQ(shown, QStringLiteral("Wartość BaudRate w pliku ustawień %1 jest nieprawidłowa: używana jest wartość "
                                  "domyślna.")
                       .arg(QDir::toNativeSeparators(config)));

  // A damaged program file, in Spanish.
  const QString path = dir.filePath("Bomba.kw6");
  QList<QByteArray> program = ProgramFileBytes(ProgramData()).split('\n');
  program[10] = " 128  12x \r";
  WriteAll(path, program.join('\n'));
  ProgramReadOptions spanish;
  spanish.languageOffset = kLanguageSpanish;
  ProgramData p;
  answer("program_damaged_es");
  EXPECT_FALSE(ReadProgramFile(p, path, spanish));
  EXPECT_EQ(shown, "No se puede abrir el archivo. " + path + "\r\nLínea 11: \"12x\" no es un número.");

  // A named pipe, in Portuguese.
  const QString fifo = dir.filePath("fifo.kw6");
  ASSERT_TRUE(test::MakeFifo(fifo));
  ProgramReadOptions portuguese;
  portuguese.languageOffset = kLanguagePortuguese;
  answer("program_fifo_pt");
  EXPECT_FALSE(ReadProgramFile(p, fifo, portuguese));
  EXPECT_EQ(shown, "Não foi possível abrir o arquivo. " + fifo + "\r\nIsto é um pipe nomeado, não um arquivo.");
  SetAppPrompts(previous);
}

}  // namespace
}  // namespace mirvane
