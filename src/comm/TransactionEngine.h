#pragma once
// One Modbus transaction as a pure state machine: it decides what to do next
// (send, wait, pause, show a text, show the communication error dialog,
// finish) from what the previous step reported. The driver in Modbus.cpp
// moves the bytes and runs the waits; tests drive the machine directly.

#include "comm/LinkState.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"

#include <QByteArray>
#include <QString>

namespace mirvane {

enum class LinkAction {
  Send,                  // AppendCrc done; send `query`, then arm a time-out of `ms`
  Wait,                  // wait for the reply (the time-out runs since the send)
  Pause,                 // blocking pause of `ms`
  Message,               // show `text` with `icon`, then Resume()
  ShowCommErrorDialog,   // the probe's final failure on the serial link, then Resume()
  CloseCommErrorDialog,  // a stop in normal mode, then Resume()
  Finish,                // the transaction is over with `result`
};

struct LinkStep {
  LinkAction action = LinkAction::Finish;
  int ms = 0;
  QString text;
  PromptIcon icon = PromptIcon::None;
  bool result = false;
};

// Fixed texts of the link.
QString InvalidResponseText();
QString SerialFailureText();
QString EthernetFailureText();
// A TCP connection that the device (or anything but this program) ended.
QString EthernetClosedText();
// The one icon of that text wherever it is shown: a connection error of the
// socket, which the design shows with the error icon (also while idle).
inline constexpr PromptIcon kEthernetClosedIcon = PromptIcon::Critical;

// Which port would not open and why, then the general advice, each in the
// language and joined into one message. The message box translates a text
// only whole, so the two are translated before they are joined.
QString PortFailureMessage(const QString& why, const QString& advice, int languageOffset);

class TransactionEngine {
 public:
  TransactionEngine(LinkState& state, bool& stopRequest, const TimingProfile& timing, QByteArray& query,
                    bool segmented);

  // Starts the transaction. `portOpen`: the serial port is open (ignored on TCP).
  LinkStep Begin(bool portOpen);
  // After Send: 0 sent, anything else not sent.
  LinkStep Sent(int sendCode);
  // After Wait: the wait's code (0, 1, 2, 8, 9) and, for 0, the received frame.
  LinkStep Waited(int waitCode, QByteArray& reply);
  // After Pause, Message, ShowCommErrorDialog or CloseCommErrorDialog.
  LinkStep Resume();

  int tries() const { return tries_; }
  int lastCode() const { return lastCode_; }

 private:
  enum class After { Count, FinishFalse, FinalResult };
  bool ProbeMode() const { return state_.CommErrorDialogMode; }
  bool ScanTry() const { return state_.CommErrorDialogMode && state_.IdScanRunning; }
  LinkStep Try();
  LinkStep PauseThenCount();
  LinkStep Count();
  LinkStep FinalFailure();
  LinkStep FinalResult();
  LinkStep Done(bool result);

  LinkState& state_;
  bool& stop_;
  const TimingProfile& timing_;
  QByteArray& query_;
  bool segmented_;
  int tries_ = 0;
  int lastCode_ = 0;
  After after_ = After::Count;
};

}  // namespace mirvane
