#pragma once
// Makes a folder read-only for the life of the object, also when the tests run
// as root (which ignores permission bits): then the folder is made immutable
// with chattr. `active()` is false when neither works; skip the test then.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cerrno>
#include <cstring>

namespace mirvane::test {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& path) : path_(path) {
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!CanCreate()) {
      active_ = true;
      return;
    }
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0) {
      immutable_ = true;
      active_ = !CanCreate();
    }
  }
  ~ReadOnlyFolder() {
    if (immutable_) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool active() const { return active_; }
  // What the system says to a file or folder made inside it.
  QString cause() const { return QString::fromLocal8Bit(std::strerror(immutable_ ? EPERM : EACCES)); }

 private:
  bool CanCreate() const {
    QFile probe(QDir(path_).filePath(QStringLiteral(".probe")));
    if (!probe.open(QIODevice::WriteOnly)) return false;
    probe.close();
    probe.remove();
    return true;
  }

  QString path_;
  bool immutable_ = false;
  bool active_ = false;
};

}  // namespace mirvane::test
