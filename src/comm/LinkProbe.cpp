/*
 * Tests whether a device answers by requesting its time item, and looks for its Modbus ID when the
 * set one fails. ProbeDeviceLink tries a few fixed IDs, while ScanModbusId counts upward from the
 * shared ScanTrialId. The dialog's button functions do not call these loops; they steer them
 * through CommFailCount and the flags in LinkState.
 */
#include "comm/LinkProbe.h"

#include "comm/DeviceRequests.h"
#include "model/Language.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"

namespace mirvane {

// Takes the ID as an argument, so trial IDs leave the settings untouched. The time received is not
// used, and an item other than the time gives an empty text even when the device answered.
QString ReadDeviceTimeProbe(ProbeContext& ctx, uint8_t item, uint8_t id) {
  QByteArray q = ItemRequest(id, kFnReadItem, kPhaseSingle, item);
  QByteArray reply;
  const bool ok = ExecuteTransaction(ctx.link, q, reply, Timing().FrameGapMs);
  return ok && item == kItemTime ? QStringLiteral("Success") : QString();
}

bool ProbeDeviceLink(ProbeContext& ctx) {
  DeviceLink& link = ctx.link;
  LinkState& s = link.state;
  s.CommFailCount = 0;
  ctx.probe.ScanTrialId = 1;
  s.DeviceAnswered = false;
  s.IdScanRunning = false;
  bool result = false;
  const bool serial = !s.EthernetLink;
  if (serial) {
    if (!OpenCommPort(link)) return false;
    link.StopRequest = false;
  }
  s.CommErrorDialogMode = true;
  while (s.CommFailCount <= 2) {
    link.StopRequest = false;
    QString answer;
    // With an error already reported nothing is sent; the answer stays empty and the attempt
    // counts as failed.
    if (!s.CommErrorReported) {
      const uint8_t id = s.CommFailCount == 0 ? link.settings.ModbusId : ctx.probe.ScanTrialId;
      answer = ReadDeviceTimeProbe(ctx, kItemTime, id);
    }
    if (answer == QLatin1String("Success")) {
      result = true;
      // Only a substitute ID needs saving, as attempt 0 used the one already set. During a scan
      // the saving is left to ScanModbusId.
      if (s.CommFailCount >= 1 && s.CommFailCount <= 2 && !s.IdScanRunning) {
        link.settings.ModbusId = ctx.probe.ScanTrialId;
        if (ctx.saveConfig) ctx.saveConfig();
      }
      s.DeviceAnswered = true;
      break;
    }
    // The attempts use the set ID, then 254, then 1; a third failure raises the count to 3 and
    // ends the loop.
    if (s.CommFailCount == 0) ctx.probe.ScanTrialId = 254;
    else if (s.CommFailCount == 1) ctx.probe.ScanTrialId = 1;
    // 254 (set by the dialog or a Stop button) becomes 255 and ends the attempts.
    s.CommFailCount = static_cast<uint8_t>(s.CommFailCount + 1);
  }
  s.CommErrorDialogMode = false;
  s.CommFailCount = 0;
  if (serial) CloseCommPort(link);
  return result;
}

void StepScanProgress(ScanProgress& bar, const LinkState& state) {
  if (bar.Max >= bar.Value + 1) bar.Value += 1;
  else bar.Value = bar.Max;
  // Without an answer a full bar starts again at 1, so it keeps moving for as long as the scan
  // lasts.
  if (bar.Value == bar.Max && !state.DeviceAnswered) bar.Value = 1;
  if (bar.changed) bar.changed();
}

void ScanModbusId(ProbeContext& ctx, ScanProgress& bar) {
  DeviceLink& link = ctx.link;
  LinkState& s = link.state;
  uint8_t& trial = ctx.probe.ScanTrialId;
  while (s.CommFailCount <= 250) {
    link.StopRequest = false;
    if (bar.processEvents) bar.processEvents();
    // Raised before use: after CommErrorScanStart sets 1, the first ID asked is 2.
    trial = static_cast<uint8_t>(trial + 1);
    StepScanProgress(bar, s);
    s.DeviceAnswered = false;
    if (trial > kScanLastId) {
      s.DeviceAnswered = false;
      AppPrompts().Message(ResText(270, link.settings.LanguageOffset) + QStringLiteral("\r\n") +
                               ResText(271, link.settings.LanguageOffset),
                           PromptIcon::Warning, PromptButtons::Ok, kProductTitle);
      break;
    }
    if (bar.showTrialId) bar.showTrialId(trial);
    if (ReadDeviceTimeProbe(ctx, kItemTime, trial) == QLatin1String("Success")) {
      s.DeviceAnswered = true;
      break;
    }
    // The flag was cleared earlier in this round, so if it is set here it was raised during the
    // exchange.
    if (s.DeviceAnswered) break;
    if (bar.showTrialId) bar.showTrialId(trial);
    s.CommFailCount = static_cast<uint8_t>(s.CommFailCount + 1);
  }
  if (s.DeviceAnswered) {
    bar.Value = bar.Max;
    if (bar.changed) bar.changed();
    AppPrompts().Message(QStringLiteral("ModBus ID modified\r\nDevice ModBus ID =") + QString::number(trial),
                         PromptIcon::Information, PromptButtons::Ok, kProductTitle);
    link.settings.ModbusId = trial;
    if (ctx.saveConfig) ctx.saveConfig();
  }
}

// CommFailCount is left as it is, so trying again does not end a running loop.
void CommErrorTryAgain(LinkState& s) {
  s.CommRetryChosen = true;
  s.IdScanRunning = false;
  s.CommCancelChosen = false;
}

void CommErrorCancel(LinkState& s) {
  s.IdScanRunning = false;
  s.CommErrorDialogMode = false;
  // 254 lies above the limits of both loops (2 and 250), and the increment at the end of a round
  // makes it 255 without wrapping to 0.
  s.CommFailCount = 254;
  s.CommCancelChosen = true;
}

void CommErrorScanCancel(LinkState& s) { CommErrorCancel(s); }

// Ends the loops as CommErrorCancel does but leaves CommCancelChosen alone, so the choice made by
// an earlier button stands.
void CommErrorUnload(LinkState& s) {
  s.IdScanRunning = false;
  s.CommErrorDialogMode = false;
  s.CommFailCount = 254;
}

void CommErrorScanStart(ProbeContext& ctx, ScanProgress& bar) {
  ctx.link.state.IdScanRunning = true;
  ctx.probe.ScanTrialId = 1;
  if (bar.Value < bar.Min) bar.Value = bar.Min;
}

QString CommErrorDialogText() {
  return QStringLiteral(
      "The communication with the device was unsuccessful because \r\n"
      "1. The communication cable may be faulty or not connected or \r\n"
      "2. The device may not be powered ON.\r\n"
      "\r\n"
      "Please verify the proper connection and try again. \r\n"
      "Please check Communication Parameters of both software as well as device. Press Scan Modbus ID \r\n"
      "to automatic scanning of ID (in case of Device Modbus ID is \r\n"
      "not matching with that which set at PC.)");
}

}  // namespace mirvane
