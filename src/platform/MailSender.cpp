#include "platform/MailSender.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace mirvane {

MailResult XdgMailSender::Send(const MailMessage& message) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  if (program.isEmpty()) return MailResult::Unavailable;

  // xdg-email cannot rename an attachment: give the recipient's name to a copy beside it.
  QString attachment = message.attachmentPath;
  const QFileInfo info(attachment);
  const QString& name = message.attachmentName;
  if (!name.isEmpty() && name != info.fileName() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
      name != QLatin1String("..")) {
    const QString named = info.dir().filePath(name);
    QFile::remove(named);
    if (QFile::copy(attachment, named)) attachment = named;
  }

  // On the heap: a mail program that keeps its window open past the time-out
  // is left running (the object deletes itself when it ends), never killed.
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments({QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                         QStringLiteral("--body"), message.body, QStringLiteral("--attach"), attachment});
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  process->start();
  timeout.start(timeoutMs_);
  if (process->state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (process->state() != QProcess::NotRunning) {
    QObject::disconnect(process, nullptr, &loop, nullptr);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return MailResult::Sent;  // the mail program has the message open
  }
  const auto error = process->error();
  const auto status = process->exitStatus();
  const int code = process->exitCode();
  delete process;
  if (error == QProcess::FailedToStart) return MailResult::Unavailable;
  if (status != QProcess::NormalExit) return MailResult::Failed;
  switch (code) {
    case 0: return MailResult::Sent;
    case 3: return MailResult::Unavailable;  // no mail program configured
    default: return MailResult::Failed;
  }
}

}  // namespace mirvane
