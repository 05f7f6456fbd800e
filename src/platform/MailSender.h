#pragma once
// Sends a file as a mail attachment through the desktop's mail program: the
// message is composed with the attachment and the user addresses and sends it.

#include <QString>

namespace mirvane {

struct MailMessage {
  QString subject;
  QString body;
  QString attachmentPath;
  QString attachmentName;  // the name the recipient sees
};

enum class MailResult {
  Sent,         // handed to the mail program
  Cancelled,    // the user cancelled
  LogonFailed,  // the mail system refused the logon
  Unavailable,  // no mail program on this machine
  Failed,       // anything else
};

class MailSender {
 public:
  virtual ~MailSender() = default;
  virtual MailResult Send(const MailMessage& message) = 0;
};

// The desktop's mail program through `xdg-email --attach`. Runs no shell: the
// file names are passed as plain arguments.
class XdgMailSender final : public MailSender {
 public:
  explicit XdgMailSender(int timeoutMs = 60000) : timeoutMs_(timeoutMs) {}
  MailResult Send(const MailMessage& message) override;

 private:
  int timeoutMs_;
};

}  // namespace mirvane
