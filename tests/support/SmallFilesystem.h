#pragma once
// A folder with little room, for the life of the object. Where the tests may
// mount (as root), a tmpfs of `bytes` is mounted on a fresh folder, and a
// write past its room fails with "No space left on device". Elsewhere the
// folder is an ordinary one and this process gets a file-size limit of
// `bytes` instead (a write past it fails with "File too large"). `cause()`
// is the system's text for whichever it is; skip the test when `!active()`.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace mirvane::test {

class SmallFilesystem {
 public:
  explicit SmallFilesystem(long bytes) {
    if (!dir_.isValid()) return;
    const QByteArray where = QFile::encodeName(dir_.path());
    const QByteArray size = "size=" + QByteArray::number(static_cast<qlonglong>(bytes));
    if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, size.constData()) == 0) {
      mounted_ = true;
      cause_ = ENOSPC;
      return;
    }
    if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
    rlimit small = old_;
    small.rlim_cur = static_cast<rlim_t>(bytes);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    limited_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    if (!limited_) std::signal(SIGXFSZ, oldSignal_);
    cause_ = EFBIG;
  }
  ~SmallFilesystem() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    if (limited_) {
      ::setrlimit(RLIMIT_FSIZE, &old_);
      std::signal(SIGXFSZ, oldSignal_);
    }
  }
  SmallFilesystem(const SmallFilesystem&) = delete;
  SmallFilesystem& operator=(const SmallFilesystem&) = delete;

  bool active() const { return mounted_ || limited_; }
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  QString cause() const { return QString::fromLocal8Bit(std::strerror(cause_)); }
  // What the folder holds (hidden files too).
  QStringList entries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  bool limited_ = false;
  int cause_ = 0;
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

}  // namespace mirvane::test
