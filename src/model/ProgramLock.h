#pragma once
// The lock companion of an open program (its path with ".temp" appended; for
// a symbolic link, the path of the file the link leads to) and
// the side files beside it. The companion is held with an exclusive,
// non-blocking flock, so a second process and a second open in this process
// both fail to take it, and a companion left behind by a crashed instance
// blocks nobody.

#include <QString>

namespace mirvane {

// One held lock companion; moves, never copies. Closing it drops the lock but
// leaves the companion file (ReleaseFile deletes it).
class ProgramLock {
 public:
  ProgramLock() = default;
  ~ProgramLock() { Close(); }
  ProgramLock(ProgramLock&& other) noexcept;
  ProgramLock& operator=(ProgramLock&& other) noexcept;
  ProgramLock(const ProgramLock&) = delete;
  ProgramLock& operator=(const ProgramLock&) = delete;

  enum class Result {
    Locked,       // held now
    HeldElsewhere,  // another instance (or another open here) has it
    NoCompanion,  // the companion cannot be made (read-only or missing folder): nothing to hold
  };

  // Takes the companion of `programPath`; drops whatever this object held before.
  Result Take(const QString& programPath);
  void Close();

  bool held() const { return fd_ >= 0; }
  const QString& companion() const { return companion_; }

 private:
  int fd_ = -1;
  QString companion_;
};

QString LockCompanionPath(const QString& programPath);

// P with ".tw6", ".jw6" or ".kw6" (lower case, as written) replaced by ".ret";
// empty for any other extension.
QString RetFileName(const QString& programPath);

// P with the file name's extension replaced by ".LAD" (a name without one gets
// ".LAD" appended); `appFolder` & "/LAD.LAD" for an empty path.
QString LadFileName(const QString& programPath, const QString& appFolder);

}  // namespace mirvane
