// The device closes the Ethernet connection, in the real main window over TCP
// on 127.0.0.1: while the program is idle and while Transfer > Program writes
// the ladder, the box that says so is the same text with the same icon, the
// error icon the design gives a connection error of the socket.
#include "comm/LinkFixture.h"
#include "comm/TransactionEngine.h"
#include "check/ProgramCheckScheduler.h"
#include "comm/DeviceRequests.h"
#include "model/Config.h"
#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/Paths.h"
#include "shell/ui/frmMain.h"
#include "support/DeviceWindowFixture.h"
#include "support/ProgramBuilder.h"
#include "support/RealMainWindow.h"
#include "support/WindowPolling.h"
#include "transfer/ui/transfer_form.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

using namespace mirvane::testing;

class EthernetClosedTest : public ::testing::Test, public DeviceWindowFixture {
 protected:
  void SetUp() override {
    SetTiming(&timing);
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(emu.Start());
  }
  void TearDown() override {
    pollOwner.reset();
    if (w) CloseRealMainWindow(w);
    SetTiming(nullptr);
  }
  // Ethernet with the emulator's address stored by an earlier run, then the program starting.
  void Start(int language) {
    SetAppDataFolderOverride(dir.filePath("appdata"));
    Settings s;
    LoadConfig(s, SettingsFilePath(), prompts);
    s.LanguageOffset = language;
    s.LanguageDlg = 1;
    s.CommPort = kCommPortTcp;
    s.ModbusId = emu.device().slaveId;
    s.IpAddress = QStringLiteral("127.0.0.1");
    s.EthernetPort = emu.TcpPort();
    ASSERT_TRUE(SaveConfig(s, SettingsFilePath(), prompts));
    prompts.clear();
    LoadConfig(ctx.settings, SettingsFilePath(), prompts);
    w = OpenRealMainWindow(ctx, dir, true);
    ApplyLanguage(w.get(), ctx.settings.LanguageOffset);
    link = MainShellLink(w.get());
    ASSERT_NE(link, nullptr);
    ctx.document.Replace([](ProgramData& p) {
      p = ProgramBuilder().line(0).contact(I(1)).coil(Q(1)).build();
      p.DeviceModelIndex = 9;
      p.ProgramModified = false;
    });
    w->checker().RunNow();
    QApplication::processEvents();
  }
  // Transfer > Program, PC > Device, Exit; the download's status line.
  QString Download() {
    QString status;
    bool seen = false;
    OnWindow<transfer_form>([&](transfer_form* d) {
      seen = true;
      d->pc_to_leg->click();
      status = d->Label1->text();
      d->Command2->click();
    });
    w->action(CommandId::mnuTransferProg)->trigger();
    EXPECT_TRUE(seen);
    return status;
  }
  std::string Shown() const {
    QStringList out;
    for (const ShownPrompt& p : prompts.shown()) out << QStringLiteral("[%1] %2").arg(int(p.icon)).arg(p.text);
    return out.join(u'\n').toStdString();
  }
};

TEST_F(EthernetClosedTest, IdleAndDuringADownloadTheBoxHasOneIcon) {
  for (const int language : {kLanguageEnglish, kLanguagePolish}) {
    SCOPED_TRACE(language);
    if (w) CloseRealMainWindow(w);
    Start(language);
    const QString leaveRun = ResText(4279, language) + QStringLiteral("\r\n") + ResText(4282, language);
    const QString backToRun = ResText(4300, language) + QStringLiteral("\r\n\r\n\r\n") + ResText(345, language);

    // A whole download connects.
    prompts.QueueAnswer(PromptAnswer::Yes);  // the device may leave Run mode
    prompts.QueueAnswer(PromptAnswer::No);   // ... and stays stopped
    EXPECT_EQ(Download(), ResText(4298, language));
    EXPECT_EQ(prompts.texts(), (QStringList{leaveRun, backToRun})) << Shown();
    ASSERT_TRUE(link->socket().IsOpen());

    // Idle: the device hangs up.
    prompts.clear();
    emu.HangUp();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.shown().empty(); }, 3000));
    RunEventsFor(200);
    ASSERT_EQ(prompts.shown().size(), 1u) << Shown();
    const ShownPrompt idle = prompts.shown()[0];
    EXPECT_EQ(idle.text, EthernetClosedText());
    EXPECT_EQ(idle.icon, PromptIcon::Critical);
    EXPECT_FALSE(link->socket().IsOpen());

    // During a download: the device takes the first ladder segment and hangs up instead of answering.
    prompts.clear();
    emu.ClearLog();
    emu.InjectFaultWhen(
        [](const QByteArray& req) {
          return req.size() > 3 && static_cast<uint8_t>(req[1]) == kFnWriteItem &&
                 static_cast<uint8_t>(req[3]) == kItemLadder;
        },
        EmulatorFault::HangUp);
    prompts.QueueAnswer(PromptAnswer::Yes);  // the device may leave Run mode
    EXPECT_EQ(Download(), ResText(4299, language));
    ASSERT_EQ(prompts.shown().size(), 3u) << Shown();
    EXPECT_EQ(prompts.shown()[0].text, leaveRun);
    EXPECT_EQ(prompts.shown()[1].text, idle.text);
    EXPECT_EQ(prompts.shown()[1].icon, idle.icon);
    EXPECT_EQ(prompts.shown()[2].text, ResText(4299, language));
    for (const auto& f : emu.Requests()) EXPECT_EQ(f.channel, EmulatorChannel::Tcp);
    emu.ClearFaults();
  }
}

}  // namespace
}  // namespace mirvane::test
