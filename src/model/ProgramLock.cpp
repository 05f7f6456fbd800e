#include "model/ProgramLock.h"

#include "model/FileTargets.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvane {

ProgramLock::ProgramLock(ProgramLock&& other) noexcept : fd_(other.fd_), companion_(std::move(other.companion_)) {
  other.fd_ = -1;
  other.companion_.clear();
}

ProgramLock& ProgramLock::operator=(ProgramLock&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    companion_ = std::move(other.companion_);
    other.fd_ = -1;
    other.companion_.clear();
  }
  return *this;
}

void ProgramLock::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  companion_.clear();
}

ProgramLock::Result ProgramLock::Take(const QString& programPath) {
  Close();
  const QString companion = LockCompanionPath(programPath);
  const QByteArray name = QFile::encodeName(companion);
  // A holder may delete the companion between our open and our flock; then we
  // would hold a lock on a file nobody else can find. Retry on a fresh open.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Result::NoCompanion;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return Result::HeldElsewhere;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      companion_ = companion;
      return Result::Locked;
    }
    ::close(fd);
  }
  return Result::HeldElsewhere;
}

QString LockCompanionPath(const QString& programPath) {
  // One lock for one file, whichever link it was opened through.
  const QString target = QFileInfo(programPath).isSymLink() ? WriteTarget(programPath) : QString();
  return (target.isEmpty() ? programPath : target) + QStringLiteral(".temp");
}

QString RetFileName(const QString& programPath) {
  for (const char* ext : {".tw6", ".jw6", ".kw6"}) {
    if (programPath.endsWith(QLatin1String(ext), Qt::CaseSensitive)) {
      return programPath.chopped(4) + QStringLiteral(".ret");
    }
  }
  return QString();
}

QString LadFileName(const QString& programPath, const QString& appFolder) {
  if (programPath.isEmpty()) return appFolder + QStringLiteral("/LAD.LAD");
  // Only the file name's own suffix goes: a dot in a folder name stays.
  const qsizetype slash = programPath.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = programPath.lastIndexOf(QLatin1Char('.'));
  if (dot > slash) return programPath.left(dot) + QStringLiteral(".LAD");
  return programPath + QStringLiteral(".LAD");
}

}  // namespace mirvane
