#pragma once
// A named pipe for tests that must not hang on it: if the code under test is
// still inside the watched scope after the time-out (a reader blocked in its
// open of the pipe, waiting for a writer), the watchdog opens the pipe for
// writing and closes it again, so the reader sees an empty pipe and the test
// goes on to fail instead of hanging.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvane::test {

inline bool MakeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

class FifoWatchdog {
 public:
  FifoWatchdog(const QString& fifo, std::chrono::milliseconds timeout)
      : fifo_(QFile::encodeName(fifo)), thread_([this, timeout] { Watch(timeout); }) {}
  ~FifoWatchdog() { Release(); }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // Ends the watch; true when the watchdog had to step in (the code hung).
  bool Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  void Watch(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (cv_.wait_for(lock, timeout, [this] { return done_; })) return;
    fired_ = true;
    // Until the watched scope ends: a reader may block again on a second open.
    while (!done_) {
      lock.unlock();
      const int fd = ::open(fifo_.constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      lock.lock();
      cv_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
    }
  }

  QByteArray fifo_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

}  // namespace mirvane::test
