// A program file whose ladder names no element, as a user meets it: the real
// main window against the emulated device on a pty, File > Open of the file,
// the program-error list, Transfer > Program > PC > Device and the device
// simulator. Nothing of such a program reaches the device or the simulator,
// and the same file repaired goes to the device as before.
#include "model/Language.h"
#include "model/ProgramFile.h"
#include "check/ui/ErrorListWindow.h"
#include "comm/ui/ser_setting_form.h"
#include "shell/AppContext.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/SimulatorHost.h"
#include "shell/ui/frmMain.h"
#include "support/DeviceWindowFixture.h"
#include "support/FakeSimulationLibrary.h"
#include "support/ProgramBuilder.h"
#include "support/QtPrinters.h"
#include "support/RealMainWindow.h"
#include "support/Screenshots.h"
#include "support/ScriptedFileDialogs.h"
#include "support/WindowLanguages.h"
#include "support/WindowPolling.h"
#include "support/emulator/StandaloneEmulator.h"
#include "transfer/ProgramImage.h"
#include "transfer/ui/transfer_form.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

using namespace mirvane::testing;

const UiLanguage kAllLanguages[] = {
    {kLanguageEnglish, "English"}, {kLanguagePortuguese, "Portuguese"}, {kLanguagePolish, "Polish"},
    {kLanguageSpanish, "Spanish"}};

class UnknownCodeWindowTest : public ::testing::Test, public DeviceWindowFixture {
 protected:
  void Start(int language) {
    SetTiming(&timing);
    ASSERT_TRUE(dir.isValid());
    QString error;
    const auto options = ParseStandaloneOptions(
        {QStringLiteral("mirvane-device-emulator"), QStringLiteral("--slave-id"), QStringLiteral("254")}, &error);
    ASSERT_TRUE(options) << error.toStdString();
    ASSERT_TRUE(StartStandalone(emu, *options, &error)) << error.toStdString();
    qputenv("MIRVANE_COM7", emu.PtyPath().toLocal8Bit());
    ctx.settings.LanguageOffset = language;
    w = OpenRealMainWindow(ctx, dir, true);
    link = MainShellLink(w.get());
    ASSERT_NE(link, nullptr);
    link->portSettings().candidatePorts = [] { return std::vector<int>{7}; };
    simulator = InstallDeviceSimulator(*w, ctx, &libs);
    simulator->showMaximized = false;
    QApplication::processEvents();
    ChoosePort();
  }
  void TearDown() override {
    pollOwner.reset();
    CloseRealMainWindow(w);
    qunsetenv("MIRVANE_COM7");
    SetTiming(nullptr);
  }

  // Options > Comm Port: the pty as COM 7.
  void ChoosePort() {
    bool seen = false;
    OnWindow<ser_setting_form>([&](ser_setting_form* d) {
      if (!d->activated()) return;
      seen = true;
      d->optUART->click();
      d->cmbCommPort->setCurrentText(QStringLiteral("7"));
      d->Command1->click();
    });
    w->action(CommandId::mnuOptionCommPort)->trigger();
    ASSERT_TRUE(seen);
  }

  // Contact I1 driving coil Q1, for the emulated device's model.
  static ProgramData OneRung() {
    ProgramData p = ProgramBuilder().line(0).contact(I(1)).coil(Q(1)).build();
    p.DeviceModelIndex = 9;
    return p;
  }

  // Writes `p` as Mirvane does, then lets `damage` change the file's bytes.
  QString WriteFile(const QString& name, const ProgramData& p,
                    const std::function<void(QByteArray&)>& damage = {}) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(WriteProgramFile(p, path));
    if (damage) {
      QFile f(path);
      EXPECT_TRUE(f.open(QIODevice::ReadOnly));
      QByteArray bytes = f.readAll();
      f.close();
      damage(bytes);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes);
    }
    return path;
  }

  // File > Open; the check that follows every open runs before this returns.
  void Open(const QString& path) {
    ScopedScriptedFileDialogs dialogs;
    dialogs.QueueFile(path);
    w->action(CommandId::mnuFileOpen)->trigger();
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(ctx.program.ProgramPath, path);
  }

  // The program-error list as it is on screen, all five columns of each row.
  std::vector<QStringList> ErrorListRows() {
    std::vector<QStringList> rows;
    auto* list = qobject_cast<ErrorListWindow*>(w->errorListSubWindow()->widget());
    if (!list) {
      ADD_FAILURE() << "no program-error list";
      return rows;
    }
    const QAbstractItemModel* m = list->grid()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < m->columnCount(); ++c) cells << m->data(m->index(r, c)).toString();
      rows.push_back(cells);
    }
    return rows;
  }

  // Transfer > Program, PC > Device, then the dialog is closed.
  void Download() {
    bool seen = false;
    OnWindow<transfer_form>([&](transfer_form* d) {
      seen = true;
      d->pc_to_leg->click();
      d->Command2->click();
    });
    w->action(CommandId::mnuTransferProg)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen);
  }

  std::vector<QByteArray> ProgramWrites() const {
    std::vector<QByteArray> out;
    for (const auto& f : emu.Requests())
      if (f.bytes.size() > 3 && static_cast<uint8_t>(f.bytes[1]) == 101 &&
          (static_cast<uint8_t>(f.bytes[3]) == 2 || static_cast<uint8_t>(f.bytes[3]) == 3))
        out.push_back(f.bytes);
    return out;
  }

  FakeSimulationLibraries libs;
  SimulatorHost* simulator = nullptr;
};

class UnknownCodeInEveryLanguage : public UnknownCodeWindowTest, public ::testing::WithParamInterface<UiLanguage> {};

// The contact I1 of a one-rung file turned into code 79 (the letter O, no
// element of any model): the file opens without a word and shows "O1", the
// list names the contact, and neither the device nor the simulator gets it.
TEST_P(UnknownCodeInEveryLanguage, IsListedAndNeitherSentNorSimulated) {
  const int lang = GetParam().offset;
  Start(lang);
  struct Texts {
    int language;
    const char* row;
  } const rowTexts[] = {{kLanguageEnglish, "Unknown element code 79"},
                        {kLanguagePortuguese, "Código de elemento desconhecido 79"},
                        {kLanguagePolish, "Unknown element code 79"},
                        {kLanguageSpanish, "Código de elemento desconocido 79"}};
  const char* rowText = nullptr;
  for (const Texts& t : rowTexts)
    if (t.language == lang) rowText = t.row;

  const QString damaged = WriteFile(QStringLiteral("Pump.kw6"), OneRung(), [](QByteArray& b) {
    // The first number of file line 5, the first grid line, is the contact's code.
    qsizetype at = 0;
    for (int n = 0; n < 4; ++n) at = b.indexOf("\r\n", at) + 2;
    ASSERT_EQ(b.mid(at, 4), " 73 ");
    b[at + 2] = '9';
  });
  prompts.clear();
  Open(damaged);
  EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
  EXPECT_EQ(ctx.program.Cell(0, 0), 79);
  EXPECT_EQ(ErrorListRows(),
            (std::vector<QStringList>{{QString(), QStringLiteral("Error"), QStringLiteral("001"), ResText(4033, lang),
                                       QString::fromUtf8(rowText)}}));
  Shot(*w, QStringLiteral("unknown-code-listed_%1").arg(QString::fromLatin1(GetParam().name)));

  const QString refused = ResText(4257, lang) + ResText(4258, lang);
  prompts.clear();
  emu.ClearLog();
  emu.device().running = true;
  Download();
  EXPECT_EQ(prompts.texts(), QStringList{refused});
  EXPECT_TRUE(emu.Requests().empty()) << emu.Requests().size() << " frames reached the device";
  EXPECT_TRUE(emu.device().running);

  prompts.clear();
  w->RunCommand(CommandId::mnuOptionDevSim);
  QApplication::processEvents();
  EXPECT_EQ(prompts.texts(), QStringList{refused});
  EXPECT_EQ(simulator->window(), nullptr);
  EXPECT_TRUE(libs.log.isEmpty()) << libs.log.join('|').toStdString();

  // The program as written goes to the device as it always did.
  const QString good = WriteFile(QStringLiteral("Good.kw6"), OneRung());
  Open(good);
  EXPECT_TRUE(ErrorListRows().empty());
  prompts.clear();
  emu.ClearLog();
  prompts.QueueAnswer(PromptAnswer::Yes);  // the device may leave Run mode
  prompts.QueueAnswer(PromptAnswer::No);   // ... and stays stopped
  Download();
  EXPECT_EQ(prompts.texts(), (QStringList{ResText(4279, lang) + QStringLiteral("\r\n") + ResText(4282, lang),
                                          ResText(4300, lang) + QStringLiteral("\r\n\r\n\r\n") + ResText(345, lang)}));
  EXPECT_EQ(ProgramWrites().size(), 21u);
  ProgramImage image{};
  ASSERT_TRUE(PackImageTables(OneRung(), image, ctx.settings.EndianBig).ok);
  EXPECT_EQ(emu.device().ladder, QByteArray(reinterpret_cast<const char*>(image.data()), kLadderBlockSize));
}

INSTANTIATE_TEST_SUITE_P(Languages, UnknownCodeInEveryLanguage, ::testing::ValuesIn(kAllLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// The editor's closed soft text contact (code 114, made by a paste) is an
// element the run knows, so the list stays empty; the device has no code for
// it, so PC > Device and the simulator say why and send nothing, instead of
// giving the device an I1 in its place.
TEST_F(UnknownCodeWindowTest, AnElementWithoutADeviceCodeIsNeitherSentNorSimulated) {
  Start(kLanguageEnglish);
  ProgramData p = ProgramBuilder().line(0).contact(I(1)).coil(Q(1)).build();
  p.DeviceModelIndex = 9;
  p.Cell(0, 0) = 114;
  const QString path = WriteFile(QStringLiteral("Text.kw6"), p);
  prompts.clear();
  Open(path);
  EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
  EXPECT_TRUE(ErrorListRows().empty());

  const QString why = QStringLiteral("Line 1: the element code in cell 1 (value 114) names no element of the device.");
  prompts.clear();
  emu.ClearLog();
  Download();
  ASSERT_EQ(prompts.shown().size(), 1u) << prompts.texts().join('|').toStdString();
  EXPECT_EQ(prompts.shown()[0].text, why);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  EXPECT_TRUE(emu.Requests().empty()) << emu.Requests().size() << " frames reached the device";

  prompts.clear();
  w->RunCommand(CommandId::mnuOptionDevSim);
  QApplication::processEvents();
  EXPECT_EQ(prompts.texts(), QStringList{why});
  EXPECT_EQ(simulator->window(), nullptr);
  EXPECT_TRUE(libs.log.isEmpty()) << libs.log.join('|').toStdString();
}

}  // namespace
}  // namespace mirvane::test
