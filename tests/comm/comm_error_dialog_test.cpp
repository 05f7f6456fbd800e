/*
 * Drives the communication error dialog through the link probe against the emulated device. Each
 * test stores an ID that the device does not have, queues an action for the dialog and then calls
 * the probe. The action must be queued first, because the probe does not return while the dialog
 * is open. Results are read from the settings, the link state, the save counter and the emulator's
 * request log.
 */
#include "comm/LinkFixture.h"
#include "comm/LinkProbe.h"
#include "comm/ui/frmCommunicationErrorMsg.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

class CommErrorDialog : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    timing.ReplyTimeoutMs = 100;
    InstallCommErrorDialog(ctx);
  }
  // Runs `act` on the dialog once it is shown.
  void OnDialog(std::function<void(frmCommunicationErrorMsg*)> act) {
    // The function reschedules itself every 10 ms until a visible dialog turns up and then stops,
    // so one call serves one dialog; a second probe needs a second call.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<frmCommunicationErrorMsg*>(w); d && d->isVisible()) {
          act(d);
          return;
        }
      }
      QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(10, *poll);
  }
  ProbeState probe;
  int saves = 0;
  ProbeContext ctx{link, probe, [this] { ++saves; }};
};

TEST_F(CommErrorDialog, ScanFindsTheDeviceAndSavesItsId) {
  settings.ModbusId = 5;
  emu.device().slaveId = 17;
  QString shot = QDir::temp().filePath(QStringLiteral("mirvane_comm_error_dialog.png"));
  OnDialog([&](frmCommunicationErrorMsg* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Mirvane"));
    EXPECT_TRUE(d->lblCommunicationError->text().startsWith(
        QStringLiteral("The communication with the device was unsuccessful because")));
    EXPECT_EQ(emu.Requests().size(), 9u);
    d->grab().save(shot);
    d->btScanModbusID->click();
  });
  EXPECT_TRUE(ProbeDeviceLink(ctx));
  EXPECT_EQ(settings.ModbusId, 17);
  EXPECT_EQ(saves, 1);
  // Sixteen fits one request for each ID from 1 to 17 without 5, which has already failed.
  EXPECT_EQ(emu.Requests().size(), 9u + 16u);
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("ModBus ID modified\r\nDevice ModBus ID =17")});
}

TEST_F(CommErrorDialog, TryAgainAndCancelSetTheirChoice) {
  settings.ModbusId = 5;
  emu.device().slaveId = 40;
  OnDialog([](frmCommunicationErrorMsg* d) { d->btTryAgain->click(); });
  EXPECT_FALSE(ProbeDeviceLink(ctx));
  EXPECT_TRUE(state.CommRetryChosen);
  EXPECT_FALSE(state.CommCancelChosen);
  emu.ClearLog();
  OnDialog([](frmCommunicationErrorMsg* d) { d->btCancel->click(); });
  EXPECT_FALSE(ProbeDeviceLink(ctx));
  EXPECT_TRUE(state.CommCancelChosen);
  EXPECT_EQ(emu.Requests().size(), 9u);  // no fourth attempt
  EXPECT_EQ(settings.ModbusId, 5);
}

TEST_F(CommErrorDialog, CancelDuringTheScanEndsIt) {
  settings.ModbusId = 5;
  emu.device().slaveId = 200;
  timing.ScanReplyTimeoutMs = 20;
  QString shot = QDir::temp().filePath(QStringLiteral("mirvane_comm_error_scan.png"));
  OnDialog([&](frmCommunicationErrorMsg* d) {
    // Copies d and shot because the outer lambda has returned by then; with d as context the timer
    // dies with the dialog.
    QTimer::singleShot(150, d, [d, shot] {
      d->grab().save(shot);
      d->btScanCancel->click();
    });
    d->btScanModbusID->click();
  });
  EXPECT_FALSE(ProbeDeviceLink(ctx));
  EXPECT_TRUE(state.CommCancelChosen);
  // At 20 ms per silent ID, 150 ms allow about 7 scan requests; a scan that ran on to ID 200 would
  // exceed the bound.
  EXPECT_LT(emu.Requests().size(), 9u + 100u);
  EXPECT_EQ(settings.ModbusId, 5);
}

}  // namespace
}  // namespace mirvane::test
