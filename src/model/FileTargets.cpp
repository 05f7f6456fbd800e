#include "model/FileTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvane {
namespace {

// The kernel's own limit on a chain of links.
constexpr int kMaxLinkDepth = 40;

QString KindCause(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("This is a folder, not a file.");
  if (S_ISFIFO(mode)) return QStringLiteral("This is a named pipe, not a file.");
  if (S_ISSOCK(mode)) return QStringLiteral("This is a socket, not a file.");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("This is a device, not a file.");
  return QStringLiteral("This is not a file.");
}

}  // namespace

QString WriteTarget(const QString& path) {
  QString current = QFileInfo(path).absoluteFilePath();
  for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
    const QByteArray native = QFile::encodeName(current);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    QByteArray target(st.st_size > 0 ? static_cast<qsizetype>(st.st_size) + 1 : 4096, '\0');
    const ssize_t n = ::readlink(native.constData(), target.data(), static_cast<size_t>(target.size()));
    if (n < 0) return current;
    target.truncate(n);
    QString next = QFile::decodeName(target);
    // A relative target counts from the folder the link is in, as the kernel takes it.
    if (!next.startsWith(QLatin1Char('/'))) {
      const QFileInfo link(current);
      const QString folder = QDir(link.absolutePath()).canonicalPath();
      next = (folder.isEmpty() ? link.absolutePath() : folder) + QLatin1Char('/') + next;
    }
    current = QDir::cleanPath(next);
  }
  return QString();
}

QString NotAFileCause(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
    // A chain of links that never ends is there, but leads to no file.
    if (errno == ELOOP) return LinkLoopCause();
    return QString();  // nothing there: the open says why
  }
  return S_ISREG(st.st_mode) ? QString() : KindCause(st.st_mode);
}

QString LinkLoopCause() { return QStringLiteral("Too many levels of symbolic links"); }

int OpenRegularFileForReading(const QString& path, QString* cause) {
  // Looked at before the open: opening a device alone can act on it.
  if (const QString notAFile = NotAFileCause(path); !notAFile.isEmpty()) {
    *cause = notAFile;
    return -1;
  }
  // Without waiting, and checked again on what was opened: the path may have
  // been replaced by a pipe since.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *cause = QString::fromLocal8Bit(std::strerror(errno));
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *cause = KindCause(st.st_mode);
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool OpenRegularFile(QFile& file, const QString& path, QString* cause) {
  const int fd = OpenRegularFileForReading(path, cause);
  if (fd < 0) return false;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    *cause = file.errorString();
    return false;
  }
  return true;
}

}  // namespace mirvane
