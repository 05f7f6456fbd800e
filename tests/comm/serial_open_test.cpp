// Serial port open failures: the text names the port and the cause, and
// tells what the user can do about it.
#include "LinkFixture.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvane::test {
namespace {

TEST(SerialOpenText, CausesOfTheSystemAndTheirTexts) {
  struct Case {
    int error;
    SerialOpenCause cause;
    const char* says;  // a piece of the text
  };
  const Case cases[] = {
      {ENOENT, SerialOpenCause::NotFound, "it does not exist"},
      {ENODEV, SerialOpenCause::NotFound, "it does not exist"},
      {ENXIO, SerialOpenCause::NotFound, "it does not exist"},
      {EACCES, SerialOpenCause::PermissionDenied, "\"dialout\" group"},
      {EPERM, SerialOpenCause::PermissionDenied, "permission denied"},
      {EBUSY, SerialOpenCause::Busy, "Another program holds the port"},
      {EIO, SerialOpenCause::Other, "Input/output error."},
  };
  const QString path = QStringLiteral("/dev/ttyUSB3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(SerialOpenCauseOfErrno(c.error), c.cause);
    const QString text = SerialOpenFailureText(path, c.cause, QStringLiteral("Input/output error"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("The serial port /dev/ttyUSB3 could not be opened: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
  }
  // Without the system's wording the text still ends in a cause.
  EXPECT_EQ(SerialOpenFailureText(path, SerialOpenCause::Other),
            QStringLiteral("The serial port /dev/ttyUSB3 could not be opened: unknown error."));
}

using SerialOpen = LinkFixture;

TEST_F(SerialOpen, MissingAndBusyPortsNameTheirCause) {
  SerialTransport other;
  other.SetPortNumber(kCom);
  // Busy: the link holds the port.
  ASSERT_TRUE(OpenCommPort(link));
  EXPECT_FALSE(other.Open());
  EXPECT_EQ(other.ErrorText(), SerialOpenFailureText(emu.PtyPath(), SerialOpenCause::Busy));
  CloseCommPort(link);
  EXPECT_TRUE(other.Open());
  EXPECT_TRUE(other.ErrorText().isEmpty());
  other.Close();
  // Missing.
  qputenv("MIRVANE_COM7", "/nonexistent/tty");
  EXPECT_FALSE(other.Open());
  EXPECT_EQ(other.ErrorText(), SerialOpenFailureText(QStringLiteral("/nonexistent/tty"), SerialOpenCause::NotFound));
}

// A port the user may not open: the text says how to get access. As root the
// test drops its effective user for the open, since root may open anything.
TEST_F(SerialOpen, PortWithoutAccessNamesTheDialoutGroup) {
  const QByteArray path = emu.PtyPath().toLocal8Bit();
  struct stat before {};
  ASSERT_EQ(::stat(path.constData(), &before), 0);
  ASSERT_EQ(::chmod(path.constData(), 0), 0);
  const bool root = ::geteuid() == 0;
  if (root && ::seteuid(65534) != 0) {
    ::chmod(path.constData(), before.st_mode & 07777);
    GTEST_SKIP() << "cannot take another user's rights here";
  }
  SerialTransport other;
  other.SetPortNumber(kCom);
  const bool opened = other.Open();
  if (root) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  ::chmod(path.constData(), before.st_mode & 07777);
  EXPECT_FALSE(opened);
  EXPECT_EQ(other.ErrorText(), SerialOpenFailureText(emu.PtyPath(), SerialOpenCause::PermissionDenied));
  EXPECT_TRUE(other.ErrorText().contains(QStringLiteral("dialout")));
}

}  // namespace
}  // namespace mirvane::test
