/*
 * Takes one request through at most three tries: each call returns the next step, and the driver
 * carries it out and reports back through Sent, Waited or Resume. A failed try goes to Count, in
 * normal mode after a pause if it was sent, and Count either starts another or gives up.
 * CommErrorDialogMode selects probing, which reports failure differently and takes a recognisable
 * but invalid reply as a sign of life. The query, the stop flag and LinkState belong to the caller
 * and are changed in place.
 */
#include "comm/TransactionEngine.h"

#include "comm/Crc.h"
#include "comm/ModbusFrame.h"
#include "model/Language.h"

namespace mirvane {

QString InvalidResponseText() { return QStringLiteral("Invalid response from device."); }

QString SerialFailureText() {
  return QStringLiteral(
      "The communication with the device was unsuccessful because \r\n"
      "1. The communication cable may be faulty or not connected OR \r\n"
      "2. The device may not be powered ON.\r\n"
      "Please verify the proper connection and try again. \r\n\r\n"
      "Please also verify the MODBUS ID settings.");
}

QString EthernetFailureText() {
  return QStringLiteral(
      "The communication with the device was unsuccessful because \r\n"
      "1. The communication or Ethernet Cable may be faulty or not connected OR \r\n"
      "2. The device may not be powered ON.\r\n"
      "Please verify the proper connection and try again. ");
}

QString EthernetClosedText() {
  return QStringLiteral("The device closed the Ethernet connection.\r\n"
                        "Check that the device is on and its cable is connected, then try again.");
}

QString PortFailureMessage(const QString& why, const QString& advice, int languageOffset) {
  return MessageText(why, languageOffset) + QStringLiteral("\r\n\r\n") + MessageText(advice, languageOffset);
}

namespace {

// Why a TCP transaction failed: a connection that has gone says so, rather
// than listing the causes of a device that does not answer.
QString EthernetFailure(const LinkState& s) { return s.EthernetLost ? EthernetClosedText() : EthernetFailureText(); }
// A closed connection keeps its one icon; the other link failures warn.
PromptIcon FailureIcon(const LinkState& s) {
  return s.EthernetLink && s.EthernetLost ? kEthernetClosedIcon : PromptIcon::Warning;
}

}  // namespace

TransactionEngine::TransactionEngine(LinkState& state, bool& stopRequest, const TimingProfile& timing,
                                     QByteArray& query, bool segmented)
    : state_(state), stop_(stopRequest), timing_(timing), query_(query), segmented_(segmented) {}

// A closed serial port ends the transaction at once with false and no text. The stop flag is
// cleared first, so a request left from an earlier transaction cannot end this one.
LinkStep TransactionEngine::Begin(bool portOpen) {
  tries_ = 0;
  stop_ = false;
  state_.CommErrorReported = false;
  if (!state_.EthernetLink && !portOpen) return Done(false);
  return Try();
}

LinkStep TransactionEngine::Try() {
  // Repeated for every try, because Count may have changed byte 2 since the last CRC.
  AppendCrc(query_);
  LinkStep s;
  s.action = LinkAction::Send;
  s.ms = (!state_.EthernetLink && ScanTry()) ? timing_.ScanReplyTimeoutMs : timing_.ReplyTimeoutMs;
  return s;
}

LinkStep TransactionEngine::Sent(int sendCode) {
  lastCode_ = state_.LastTryCode = sendCode;
  if (sendCode != kLinkOk) return Count();  // not sent: no wait, no pause
  LinkStep s;
  s.action = LinkAction::Wait;
  return s;
}

LinkStep TransactionEngine::Waited(int waitCode, QByteArray& reply) {
  lastCode_ = state_.LastTryCode = waitCode;
  if (waitCode == kLinkOk) {
    const int c = CheckResponse(reply, query_);
    lastCode_ = state_.LastTryCode = c;
    if (c == kLinkOk) return Done(true);
    // For a query starting 01 03, a rejected reply that also starts 01 03 counts as echoed; an
    // exception reply, 01 83, does not.
    const bool echoed = reply.size() >= 2 && query_.size() >= 2 && reply[0] == query_[0] && reply[1] == query_[1];
    if (!ProbeMode()) {
      // tries_ holds the failures before this one: the first two bad replies are retried, the
      // third falls through to the message.
      if (tries_ < 2) return PauseThenCount();
    } else if (echoed) {
      state_.DeviceAnswered = true;
      return PauseThenCount();
    }
    state_.CommErrorReported = true;
    after_ = After::FinishFalse;
    LinkStep s;
    s.action = LinkAction::Message;
    s.text = InvalidResponseText();
    s.icon = PromptIcon::Critical;
    return s;
  }
  // Outside probing a stop ends the transaction without another try; while probing it counts like
  // any other failed wait.
  if (waitCode == kLinkStopped && !ProbeMode()) {
    after_ = After::FinishFalse;
    LinkStep s;
    s.action = LinkAction::CloseCommErrorDialog;
    return s;
  }
  return PauseThenCount();
}

LinkStep TransactionEngine::PauseThenCount() {
  if (!state_.CommErrorDialogMode && !state_.IdScanRunning) {
    after_ = After::Count;
    LinkStep s;
    s.action = LinkAction::Pause;
    s.ms = timing_.RetryPauseMs;
    return s;
  }
  return Count();
}

LinkStep TransactionEngine::Count() {
  // A normal run counts 1, 2, 3 and fails on the third; a scan try jumps from 0 to 3, so a silent
  // ID costs one time-out.
  tries_ += ScanTry() ? 3 : 1;  // the scan makes one try per slave ID
  if (tries_ > 2) return FinalFailure();
  if (stop_ && !ProbeMode()) return Done(false);
  if (segmented_ && query_.size() > 2 && query_[2] == 1) query_[2] = 2;  // next segment -> repeat segment
  return Try();
}

LinkStep TransactionEngine::FinalFailure() {
  after_ = After::FinalResult;
  LinkStep s;
  if (ProbeMode()) {
    // A probe stays quiet until CommFailCount reaches 2, and also during a scan or once something
    // has answered.
    if (state_.CommFailCount >= 2 && !state_.IdScanRunning && !state_.DeviceAnswered) {
      if (state_.EthernetLink) {
        s.action = LinkAction::Message;
        s.text = EthernetFailure(state_);
        s.icon = FailureIcon(state_);
      } else {
        s.action = LinkAction::ShowCommErrorDialog;
      }
      return s;
    }
    return FinalResult();
  }
  state_.CommErrorReported = true;
  s.action = LinkAction::Message;
  s.text = state_.EthernetLink ? EthernetFailure(state_) : SerialFailureText();
  s.icon = FailureIcon(state_);
  return s;
}

// An answer noted while probing turns the failure into true, although no reply passed the check.
// Otherwise the caller's own stop flag is raised.
LinkStep TransactionEngine::FinalResult() {
  if (state_.DeviceAnswered) return Done(true);
  stop_ = true;
  return Done(false);
}

// The action alone does not tell what follows: a Message finishes with false after a bad reply but
// leads to FinalResult after the last try. So after_ must be set before such a step is returned.
LinkStep TransactionEngine::Resume() {
  switch (after_) {
    case After::Count: return Count();
    case After::FinishFalse: return Done(false);
    case After::FinalResult: return FinalResult();
  }
  return Done(false);
}

LinkStep TransactionEngine::Done(bool result) {
  LinkStep s;
  s.action = LinkAction::Finish;
  s.result = result;
  return s;
}

}  // namespace mirvane
