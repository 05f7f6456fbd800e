/*
 * Checks that XdgMailSender hands a message to the xdg-email program correctly and turns its exit
 * code into a MailResult. A fake script placed first on PATH is run in its place and logs its
 * arguments, which the tests read back after Send. The fake changes the environment of the whole
 * process, so it must exist before Send and lasts until the end of the test.
 */
#include "platform/MailSender.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace mirvane {
namespace {

// Puts a stand-in xdg-email first on PATH: it records its arguments, one per
// line, and exits with the given code.
class FakeXdgEmail {
 public:
  explicit FakeXdgEmail(int exitCode) {
    const QString script = dir_.filePath("xdg-email");
    QFile f(script);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\nexit %2\n")
                .arg(log(), QString::number(exitCode))
                .toUtf8());
    // Closing flushes the buffered script to disk before anything runs it.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    oldPath_ = qgetenv("PATH");
    qputenv("PATH", dir_.path().toUtf8() + ":" + oldPath_);
  }
  // Runs before dir_ is destroyed, so PATH never names a folder that is already deleted.
  ~FakeXdgEmail() { qputenv("PATH", oldPath_); }
  QString log() const { return dir_.filePath("args.txt"); }
  QStringList args() const {
    QFile f(log());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    // Drops the empty piece after the last newline, but also any empty argument. An argument that
    // contains a newline is split, as the body is here.
    lines.removeAll(QString());
    return lines;
  }

 private:
  QTemporaryDir dir_;
  QByteArray oldPath_;
};

TEST(XdgMailSender, PassesNamesAsPlainArgumentsUnderTheProgramsTitle) {
  QTemporaryDir folder;
  const QString attachment = folder.filePath("Attachment.kw6");
  {
    QFile f(attachment);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("program");
  }
  FakeXdgEmail fake(0);
  XdgMailSender sender;
  MailMessage m;
  m.subject = "Your message subject";
  m.body = "    \r\n";
  m.attachmentPath = attachment;
  // A shell would split or expand this name; it has to arrive as one argument and as the name of a
  // file next to the attachment.
  m.attachmentName = "Pump; rm -rf $HOME `x`.kw6";
  EXPECT_EQ(sender.Send(m), MailResult::Sent);
  const QString named = folder.filePath(m.attachmentName);
  EXPECT_TRUE(QFile::exists(named));
  const QStringList args = fake.args();
  ASSERT_GE(args.size(), 7);
  EXPECT_EQ(args[args.indexOf("--subject") + 1], "Your message subject");
  EXPECT_EQ(args[args.indexOf("--attach") + 1], named);
}

TEST(XdgMailSender, MissingMailProgramIsReportedAsUnavailable) {
  QTemporaryDir folder;
  // Exit code 3 is how xdg-email says that a tool it needs was not found.
  FakeXdgEmail fake(3);
  XdgMailSender sender;
  MailMessage m;
  m.attachmentPath = folder.filePath("Attachment.kw6");
  m.attachmentName = "Attachment.kw6";
  EXPECT_EQ(sender.Send(m), MailResult::Unavailable);
}

}  // namespace
}  // namespace mirvane
