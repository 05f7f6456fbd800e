#include "model/ProgramFile.h"

#include "model/CodePage.h"
#include "model/FileTargets.h"
#include "model/Language.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvane {
namespace {

constexpr int kStrUnableToOpen = 4226;
constexpr uint8_t kLineBreakByte = 255;  // stands for CR LF inside a line comment
constexpr int kLongFileLines = 694;      // files this long hold the full M, P sections
constexpr int kMaxLines = 32767;
// A full program file is about 60 KB; anything this large is not one, and is
// refused before it is read into memory.
constexpr qsizetype kMaxFileBytes = 4 * 1024 * 1024;

// ---- writing -------------------------------------------------------------

// The file text, written straight into one buffer that grows when it must.
class FileText {
 public:
  FileText() { bytes_.resize(96 * 1024); }
  // Space for n more bytes at the end; Advance(k) then keeps k of them.
  char* Room(qsizetype n) {
    if (size_ + n > bytes_.size()) bytes_.resize(qMax(bytes_.size() * 2, size_ + n));
    return bytes_.data() + size_;
  }
  void Advance(qsizetype n) { size_ += n; }
  void Append(const char* data, qsizetype n) {
    std::memcpy(Room(n), data, static_cast<size_t>(n));
    size_ += n;
  }
  void Append(char c) {
    *Room(1) = c;
    ++size_;
  }
  void LineEnd() { Append("\r\n", 2); }
  QByteArray Take() {
    bytes_.truncate(size_);
    return std::move(bytes_);
  }

 private:
  QByteArray bytes_;
  qsizetype size_ = 0;
};

// " 128 " or "-5 ": the sign position holds a blank for positive values.
void AppendNumber(FileText& out, long value) {
  char* const start = out.Room(24);
  char* p = start;
  unsigned long magnitude = static_cast<unsigned long>(value);
  if (value < 0) {
    *p++ = '-';
    magnitude = 0UL - magnitude;
  } else {
    *p++ = ' ';
  }
  // Most numbers of a program are a digit or two: written without a conversion call.
  if (magnitude < 10) {
    *p++ = static_cast<char>('0' + magnitude);
  } else if (magnitude < 100) {
    p[0] = static_cast<char>('0' + magnitude / 10);
    p[1] = static_cast<char>('0' + magnitude % 10);
    p += 2;
  } else {
    p = std::to_chars(p, start + 23, magnitude).ptr;
  }
  *p++ = ' ';
  out.Advance(p - start);
}

template <typename Row>
void AppendRow(FileText& out, const Row& row) {
  for (auto v : row) AppendNumber(out, v);
  out.LineEnd();
}

// A one-line string: any line break becomes a blank so it cannot split the record.
void AppendStringLine(FileText& out, const QString& s, CodePage cp) {
  char* const d = out.Room(s.size());
  const qsizetype n = ToAnsi(s, d, cp);
  for (qsizetype i = 0; i < n; ++i)
    if (d[i] == '\r' || d[i] == '\n') d[i] = ' ';
  out.Advance(n);
  out.LineEnd();
}

// A line comment: each line break (CR LF, or a lone CR or LF) becomes byte 255.
void AppendLineComment(FileText& out, const QString& s, CodePage cp) {
  // Converted in place: a CR LF pair becomes one byte, so the text only shrinks.
  char* const d = out.Room(s.size());
  const qsizetype n = ToAnsi(s, d, cp);
  qsizetype kept = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char c = d[i];
    if (c == '\r' || c == '\n') {
      d[kept++] = static_cast<char>(kLineBreakByte);
      if (c == '\r' && i + 1 < n && d[i + 1] == '\n') ++i;
    } else {
      d[kept++] = c;
    }
  }
  out.Advance(kept);
  out.LineEnd();
}

// ---- safe replace ----------------------------------------------------------

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The unsynced form: a scratch file of a fixed name beside the target, and the
// old target removed just before the rename. Renaming over an existing file
// makes the file system write the new data out at once, the very cost an
// unsynced write is for; a rename onto a free name does not.
bool ReplaceFileUnsynced(const QFileInfo& target, const QString& path, const QByteArray& bytes, QString* fault) {
  const QByteArray finalName = QFile::encodeName(path);
  const QByteArray scratch =
      QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part"));
  // A new file gets the usual rights, a replaced one keeps its own.
  struct stat old {};
  const bool replacing = ::stat(finalName.constData(), &old) == 0;
  const mode_t mode = replacing ? (old.st_mode & 0777) : (S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
  const int fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    *fault = ErrnoText();
    return false;
  }
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  const bool complete = written == bytes.size() && ::fchmod(fd, mode) == 0;
  const QString writeFault = complete ? QString() : ErrnoText();
  if (::close(fd) != 0 || !complete) {
    *fault = complete ? ErrnoText() : writeFault;
    ::unlink(scratch.constData());
    return false;
  }
  if ((replacing && ::unlink(finalName.constData()) != 0 && errno != ENOENT) ||
      ::rename(scratch.constData(), finalName.constData()) != 0) {
    *fault = ErrnoText();
    ::unlink(scratch.constData());
    return false;
  }
  return true;
}

// Writes `bytes` to a temporary file beside `path` and renames it over `path`
// only when all of it was written.
bool ReplaceFileSafely(const QString& given, const QByteArray& bytes, bool sync, QString* fault) {
  // Through a symbolic link the link's target is replaced, and the link stays.
  const QString path = WriteTarget(given);
  if (path.isEmpty()) {
    *fault = QString::fromLocal8Bit(std::strerror(ELOOP));
    return false;
  }
  // A pipe, a device or a folder of that name is not replaced by a file.
  if (const QString notAFile = NotAFileCause(path); !notAFile.isEmpty()) {
    *fault = notAFile;
    return false;
  }
  const QFileInfo target(path);
  // A file without any write bit is read-only for us too, even for a user whose
  // rights would let the rename replace it.
  constexpr auto kAnyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  if (target.exists() && (!target.isWritable() || !(target.permissions() & kAnyWrite))) {
    *fault = QStringLiteral("Permission denied: the file is read-only");
    return false;
  }
  if (!sync) return ReplaceFileUnsynced(target, path, bytes, fault);
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  if (!temp.open()) {
    *fault = temp.errorString();
    return false;
  }
  if (temp.write(bytes) != bytes.size() || !temp.flush() || (sync && ::fdatasync(temp.handle()) != 0)) {
    *fault = temp.error() != QFileDevice::NoError ? temp.errorString() : QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // A new file gets the usual rights, a replaced one keeps its own.
  temp.setPermissions(target.exists() ? target.permissions()
                                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                            QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
    *fault = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  temp.setAutoRemove(false);  // it is the target now
  return true;
}

// ---- reading -------------------------------------------------------------

struct ReadFault {
  QString what;
};

// The causes a failed read names after "Unable to open file." and the path:
// English here, shown through the caption tables in the chosen language.
QString TooLargeText() { return QStringLiteral("The file is too large."); }
QString EndsEarlyText() { return QStringLiteral("The file ends early."); }
QString OutOfRangeText(int line, long value) {
  return QStringLiteral("Line %1: the value %2 is out of range.").arg(line).arg(value);
}

class LineReader {
 public:
  // Only CR LF ends a line: a lone CR or LF is part of its line, so a stray
  // one inside a comment cannot move every later record. Splitting stops as
  // soon as the file has more lines than any program file can have.
  explicit LineReader(const QByteArray& bytes) : data_(bytes) {
    if (bytes.size() > kMaxFileBytes) throw ReadFault{TooLargeText()};
    lines_.reserve(900);
    const char* d = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    qsizetype from = 0;
    while (from < n) {
      const void* cr = std::memchr(d + from, '\r', static_cast<size_t>(n - from));
      if (!cr) break;
      const qsizetype i = static_cast<const char*>(cr) - d;
      if (i + 1 < n && d[i + 1] == '\n') {
        addLine(start, i - start);
        start = i + 2;
        from = start;
      } else {
        from = i + 1;  // a lone CR: the line goes on
      }
    }
    if (start < n) addLine(start, n - start);
  }

  int lineCount() const { return static_cast<int>(lines_.size()); }
  // The 1-based number of the line read last.
  int lineNumber() const { return next_; }

  QByteArrayView line(int i) const { return QByteArrayView(data_.constData() + lines_[i].first, lines_[i].second); }

  // One whole line as a string (a pending partial line is dropped first).
  QByteArrayView nextLine() {
    finishLine();
    if (next_ >= lineCount()) throw ReadFault{EndsEarlyText()};
    return line(next_++);
  }

  // After the last number of a section the rest of its line is skipped.
  void endSection() { inLine_ = false; }

  // The next number of a numeric section, read as a stream over lines.
  int number(int lo, int hi) {
    for (;;) {
      if (!inLine_) {
        if (next_ >= lineCount()) throw ReadFault{EndsEarlyText()};
        cur_ = line(next_++);
        pos_ = 0;
        inLine_ = true;
      }
      while (pos_ < cur_.size() && (cur_[pos_] == ' ' || cur_[pos_] == '\t')) ++pos_;
      if (pos_ >= cur_.size()) {
        inLine_ = false;
        continue;
      }
      qsizetype end = pos_;
      while (end < cur_.size() && cur_[end] != ' ' && cur_[end] != '\t') ++end;
      const char* first = cur_.data() + pos_;
      const char* last = cur_.data() + end;
      if (*first == '+') ++first;
      long v = 0;
      auto r = std::from_chars(first, last, v);
      if (r.ec != std::errc() || r.ptr != last) {
        throw ReadFault{QStringLiteral("Line %1: \"%2\" is not a number.")
                            .arg(next_)
                            .arg(QString::fromLatin1(cur_.sliced(pos_, end - pos_)))};
      }
      if (v < lo || v > hi) throw ReadFault{OutOfRangeText(next_, v)};
      pos_ = end;
      return static_cast<int>(v);
    }
  }

 private:
  void finishLine() { inLine_ = false; }

  void addLine(qsizetype start, qsizetype length) {
    if (lines_.size() >= static_cast<size_t>(kMaxLines)) throw ReadFault{QStringLiteral("The file has too many lines.")};
    lines_.push_back({start, length});
  }

  const QByteArray& data_;
  std::vector<std::pair<qsizetype, qsizetype>> lines_;
  int next_ = 0;
  bool inLine_ = false;
  QByteArrayView cur_;
  qsizetype pos_ = 0;
};

template <typename Table>
void ReadTable(LineReader& in, Table& t, int rows, int cols) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) t[r][c] = static_cast<uint8_t>(in.number(0, 255));
  }
  in.endSection();
}

void ReadComments(LineReader& in, ProgramData& p, ElementKind k, int count, CodePage cp) {
  for (int i = 0; i < count; ++i) p.Comment(k, i) = FromAnsi(in.nextLine(), cp);
}

QString LineCommentFromBytes(QByteArrayView bytes, CodePage cp) {
  QString out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    if (static_cast<uint8_t>(c) == kLineBreakByte) out.append(QStringLiteral("\r\n"));
    else out.append(QChar(AnsiToUnicode(static_cast<uint8_t>(c), cp)));
  }
  return out;
}

enum class Generation { Current, One, Oldest };

// Reads up to limit + 1 bytes (one more than a program may have, so that the
// parser can refuse the size). The buffer is the size the file gives; a file
// that grows meanwhile or reports no size is read on in steps.
QByteArray ReadBounded(QFile& file, qsizetype limit) {
  QByteArray bytes(static_cast<qsizetype>(qBound<qint64>(0, file.size(), limit)), Qt::Uninitialized);
  qsizetype got = 0;
  while (got < bytes.size()) {
    const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<qsizetype>(n);
  }
  bytes.truncate(got);
  char chunk[4096];
  while (bytes.size() <= limit) {
    const qint64 n = file.read(chunk, qMin<qsizetype>(sizeof chunk, limit + 1 - bytes.size()));
    if (n <= 0) break;
    bytes.append(chunk, static_cast<qsizetype>(n));
  }
  return bytes;
}

void ParseInto(ProgramData& p, const QByteArray& bytes, bool takeTitleAndPath, ProgramReadStatus* status) {
  const CodePage cp = ActiveCodePage();
  LineReader in(bytes);
  const int lines = in.lineCount();
  if (lines == 0) throw ReadFault{QStringLiteral("The file is empty.")};
  const bool longFile = lines >= kLongFileLines;

  Generation gen = Generation::Oldest;
  const QByteArrayView first = in.line(0);
  if (first.contains(QByteArrayView("VERSION"))) {
    QByteArray rest = in.nextLine().toByteArray();
    rest.replace("VERSION-", "");
    const char g = rest.size() >= 3 ? rest[2] : '\0';
    if (g == '5') gen = Generation::Current;
    else if (g == '1') gen = Generation::One;
    else throw ReadFault{QStringLiteral("The file's version is unknown.")};
  }

  int head[4];
  for (int& h : head) h = in.number(std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
  in.endSection();
  p.DeviceModelIndex = head[0];
  for (int i = 0; i < 3; ++i) p.ExtModuleSelected[i] = head[i + 1];
  if (head[0] < 0 || head[0] >= kModelCount) {
    *status = ProgramReadStatus::UnsupportedModel;
    return;
  }

  const QByteArrayView title = in.nextLine();
  const QByteArrayView path = in.nextLine();
  if (takeTitleAndPath) {
    p.ProgramTitle = FromAnsi(title, cp);
    p.ProgramPath = FromAnsi(path, cp);
  }

  for (int16_t& cell : p.LadderGrid) {
    cell = static_cast<int16_t>(in.number(std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
  }
  in.endSection();

  ReadTable(in, p.TimeSwitchTable, kTimeSwitches, kTimeSwitchCols);
  ReadTable(in, p.TimerTable, kTimers, kTimerCols);
  if (gen == Generation::One) {
    // Two modes were inserted after mode 3 in between.
    for (auto& row : p.TimerTable) {
      if (row[2] == 255) throw ReadFault{QStringLiteral("The timer mode 255 has no counterpart in the current format.")};
      if (row[2] > 3) ++row[2];
    }
  }

  switch (gen) {
    case Generation::Current: ReadTable(in, p.CounterTable, kCounters, kCounterCols); break;
    case Generation::One: ReadTable(in, p.CounterTable, kCounters, 6); break;
    case Generation::Oldest:
      for (auto& row : p.CounterTable) {
        row.fill(0);
        for (int c = 0; c < 5; ++c) row[c] = static_cast<uint8_t>(in.number(0, 255));
        for (int c = 15; c >= 2; --c) row[c] = row[c - 1];
        row[1] = 0;
        row[10] = 1;
        row[15] = 1;
      }
      in.endSection();
      break;
  }

  ReadTable(in, p.AnalogTable, kAnalogs, gen == Generation::Current ? kAnalogCols : 5);

  if (longFile) {
    if (gen == Generation::Oldest) {
      for (auto& row : p.CompareTable) {
        for (int c = 0; c < 7; ++c) row[c] = static_cast<uint8_t>(in.number(0, 255));
        const int flags = row[0] | (row[6] * 16);
        if (flags > 255) throw ReadFault{OutOfRangeText(in.lineNumber(), flags)};
        row[0] = static_cast<uint8_t>(flags);
        for (int c = 6; c >= 2; --c) row[c] = row[c - 1];
        row[1] = 0;
      }
      in.endSection();
    } else {
      ReadTable(in, p.CompareTable, kCompares, kCompareCols);
    }
  }

  if (gen == Generation::Current) ReadTable(in, p.HourMeterTable, kHourMeters, kHourMeterCols);
  ReadTable(in, p.SoftTextTable, kSoftTexts, kSoftTextBytes);
  if (gen == Generation::Current) ReadTable(in, p.ScalingTable, kScalingChannels, kScalingCols);

  using EK = ElementKind;
  for (EK k : {EK::I, EK::J, EK::K, EK::L, EK::Q, EK::U, EK::V, EK::W}) ReadComments(in, p, k, KindInfo(k).count, cp);
  const int mComments = !longFile ? 16 : (gen == Generation::Oldest ? 32 : 64);
  ReadComments(in, p, EK::M, mComments, cp);
  ReadComments(in, p, EK::T, 16, cp);
  ReadComments(in, p, EK::C, 16, cp);
  ReadComments(in, p, EK::A, 12, cp);
  if (longFile) ReadComments(in, p, EK::P, 16, cp);
  if (gen == Generation::Current) ReadComments(in, p, EK::H, 4, cp);
  ReadComments(in, p, EK::TimeSwitch, 16, cp);
  ReadComments(in, p, EK::Z, 4, cp);
  ReadComments(in, p, EK::X, 16, cp);
  for (QString& c : p.LineComments) c = LineCommentFromBytes(in.nextLine(), cp);
  for (QString& t : p.TitleBlock) t = FromAnsi(in.nextLine(), cp);
  *status = ProgramReadStatus::Ok;
}

}  // namespace

QString DefaultAppVersion() { return QStringLiteral(MIRVANE_VERSION_TEXT); }

QByteArray ProgramFileBytes(const ProgramData& p, const QString& appVersion) {
  const CodePage cp = ActiveCodePage();
  FileText out;
  AppendStringLine(out, QStringLiteral("VERSION-1.5.7 : ") + appVersion, cp);
  AppendNumber(out, p.DeviceModelIndex);
  for (int m : p.ExtModuleSelected) AppendNumber(out, m);
  out.LineEnd();
  AppendStringLine(out, p.ProgramTitle, cp);
  AppendStringLine(out, p.ProgramPath, cp);
  for (int line = 0; line < kLadderLines; ++line) {
    for (int c = 0; c < kCellsPerLine; ++c) AppendNumber(out, p.Cell(line, c));
    out.LineEnd();
  }
  for (const auto& row : p.TimeSwitchTable) AppendRow(out, row);
  for (const auto& row : p.TimerTable) AppendRow(out, row);
  for (const auto& row : p.CounterTable) AppendRow(out, row);
  for (const auto& row : p.AnalogTable) AppendRow(out, row);
  for (const auto& row : p.CompareTable) AppendRow(out, row);
  for (const auto& row : p.HourMeterTable) AppendRow(out, row);
  for (const auto& row : p.SoftTextTable) AppendRow(out, row);
  for (const auto& row : p.ScalingTable) AppendRow(out, row);
  for (const ElementKindInfo& info : kElementKinds) {
    for (int i = 0; i < info.count; ++i) AppendStringLine(out, p.Comment(info.kind, i), cp);
  }
  for (const QString& c : p.LineComments) AppendLineComment(out, c, cp);
  for (const QString& t : p.TitleBlock) AppendStringLine(out, t, cp);
  return out.Take();
}

bool TryWriteProgramFile(const ProgramData& p, const QString& path, WriteDurability durability, QString* fault) {
  QString why;
  const bool written = ReplaceFileSafely(path, ProgramFileBytes(p), durability == WriteDurability::Synced, &why);
  if (!written && fault) *fault = why;
  return written;
}

bool WriteProgramFile(const ProgramData& p, const QString& path, WriteDurability durability,
                      const QString& appVersion) {
  QString fault;
  if (!ReplaceFileSafely(path, ProgramFileBytes(p, appVersion), durability == WriteDurability::Synced, &fault)) {
    AppPrompts().Message(QStringLiteral("Unable to write the file %1.\n%2").arg(QDir::toNativeSeparators(path), fault),
                         PromptIcon::None, PromptButtons::Ok, kProductTitle);
    return false;
  }
  return true;
}

QString UnableToOpenText(const QString& path, const QString& cause, int languageOffset) {
  // A blank between the sentence and the path, which would otherwise read as one word.
  QString text = ResText(kStrUnableToOpen, languageOffset) + u' ' + path;
  if (!cause.isEmpty()) text += QStringLiteral("\r\n") + MessageText(cause, languageOffset);
  return text;
}

ProgramReadStatus ParseProgramFile(ProgramData& p, const QByteArray& bytes, bool takeTitleAndPath, QString* fault) {
  ProgramReadStatus status = ProgramReadStatus::Unreadable;
  try {
    ParseInto(p, bytes, takeTitleAndPath, &status);
  } catch (const ReadFault& f) {
    if (fault) *fault = f.what;
    return ProgramReadStatus::Unreadable;
  }
  return status;
}

bool ReadProgramFile(ProgramData& p, const QString& path, const ProgramReadOptions& options) {
  ProgramReadStatus status = ProgramReadStatus::Unreadable;
  QString cause;
  // Only a regular file is read: a named pipe would hold the program until
  // something writes to it.
  QFile file;
  const bool opened = OpenRegularFile(file, path, &cause);
  if (opened && file.size() > kMaxFileBytes) {
    cause = TooLargeText();
  } else if (opened) {
    // The size is checked before the read, and the read is bounded all the
    // same, for a file that grows meanwhile.
    const QByteArray bytes = ReadBounded(file, kMaxFileBytes);
    if (file.error() != QFileDevice::NoError) {
      cause = file.errorString();
    } else {
      const bool takeTitle =
          !options.defTxtPath.isEmpty() && QDir::cleanPath(path) == QDir::cleanPath(options.defTxtPath);
      status = ParseProgramFile(p, bytes, takeTitle, &cause);
    }
  }
  switch (status) {
    case ProgramReadStatus::Ok:
      return true;
    case ProgramReadStatus::UnsupportedModel:
      AppPrompts().Message(QStringLiteral("The model selected in the file is not supported by this software."),
                           PromptIcon::Warning, PromptButtons::Ok, kProductTitle);
      return false;
    case ProgramReadStatus::Unreadable:
      AppPrompts().Message(UnableToOpenText(path, cause, options.languageOffset), PromptIcon::Critical,
                           PromptButtons::Ok, kProductTitle);
      return false;
  }
  return false;
}

}  // namespace mirvane
