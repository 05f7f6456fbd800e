#include "model/Config.h"

#include "model/CodePage.h"
#include "model/FileTargets.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace mirvane {
namespace {

const QString kFileNotFound = QStringLiteral("File not found");
const QString kPathNotFound = QStringLiteral("Path not found");
const QString kOverflow = QStringLiteral("Overflow");
const QString kInvalidCall = QStringLiteral("Invalid procedure call or argument");
const QString kPermissionDenied = QStringLiteral("Permission denied");

// One comma-delimited item as the reader sees it: an item ends at a comma or a
// line end, leading blanks are skipped, and a quoted item runs to its closing
// quote (what follows it up to the delimiter is dropped).
bool ReadItem(const QByteArray& data, qsizetype& pos, QString& item, CodePage codePage) {
  const qsizetype n = data.size();
  if (pos >= n) return false;
  while (pos < n && (data[pos] == ' ' || data[pos] == '\t')) ++pos;
  QByteArray raw;
  if (pos < n && data[pos] == '"') {
    ++pos;
    while (pos < n && data[pos] != '"') raw += data[pos++];
    if (pos < n) ++pos;  // closing quote
    while (pos < n && data[pos] != ',' && data[pos] != '\r' && data[pos] != '\n') ++pos;
  } else {
    while (pos < n && data[pos] != ',' && data[pos] != '\r' && data[pos] != '\n') raw += data[pos++];
  }
  if (pos < n) {
    if (data[pos] == '\r' && pos + 1 < n && data[pos + 1] == '\n') pos += 2;
    else ++pos;
  }
  item = FromAnsi(raw, codePage);
  return true;
}

QString TrimBlanks(const QString& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && s[a] == u' ') ++a;
  while (b > a && s[b - 1] == u' ') --b;
  return s.mid(a, b - a);
}

// Rounds half to even and checks the width; throws the overflow error.
int64_t WholeNumber(const QString& value, int64_t lo, int64_t hi) {
  const double v = LeadingNumber(value);
  const double r = std::nearbyint(v);  // default rounding mode: halves to even
  if (!(r >= static_cast<double>(lo) && r <= static_cast<double>(hi))) throw ConfigError{kOverflow};
  return static_cast<int64_t>(r);
}

void WriteLine(QByteArray& out, const QString& text, CodePage codePage) {
  out += ToAnsi(text, codePage);
  out += "\r\n";
}

}  // namespace

double LeadingNumber(const QString& text) {
  // Blanks anywhere are skipped; then an optional sign, digits, a point and an exponent.
  QString s;
  for (QChar c : text)
    if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') s += c;
  qsizetype i = 0;
  const qsizetype n = s.size();
  QString num;
  if (i < n && (s[i] == u'-' || s[i] == u'+')) num += s[i++];
  qsizetype digits = 0;
  while (i < n && s[i].isDigit() && s[i].unicode() < 128) { num += s[i++]; ++digits; }
  if (i < n && s[i] == u'.') {
    num += s[i++];
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) { num += s[i++]; ++digits; }
  }
  if (digits == 0) return 0.0;
  if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
    QString exp = QStringLiteral("e");
    qsizetype j = i + 1;
    if (j < n && (s[j] == u'-' || s[j] == u'+')) exp += s[j++];
    qsizetype expDigits = 0;
    while (j < n && s[j].isDigit() && s[j].unicode() < 128) { exp += s[j++]; ++expDigits; }
    if (expDigits > 0) num += exp;
  }
  bool ok = false;
  const double v = num.toDouble(&ok);
  if (!ok) return num.startsWith(u'-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  return v;
}

bool FindConfigKey(QIODevice& file, QString& key, QString& value, CodePage codePage) {
  key = key.toLower();
  file.seek(0);
  const QByteArray data = file.readAll();
  qsizetype pos = 0;
  QString item;
  while (ReadItem(data, pos, item, codePage)) {
    if (item.isEmpty()) continue;
    item = TrimBlanks(item);
    if (item.startsWith(QStringLiteral("//"))) continue;
    item = item.toLower();
    if (!item.contains(key)) continue;
    // The value is what follows ":=" and the one character after it; without
    // ":=" it is the item less its first two characters.
    const qsizetype sep = item.indexOf(QStringLiteral(":=")) + 1;  // 1-based, 0 when absent
    const qsizetype count = item.size() - sep - 2;
    if (count < 0) throw ConfigError{kInvalidCall};
    value = item.right(count);
    return true;
  }
  return false;
}

QStringList BaudRateTexts() {
  return {QStringLiteral("9600"), QStringLiteral("4800"), QStringLiteral("2400"), QStringLiteral("1200")};
}
QStringList ParityTexts() { return {QStringLiteral("NONE"), QStringLiteral("EVEN"), QStringLiteral("ODD")}; }
QStringList StopBitTexts() { return {QStringLiteral("1"), QStringLiteral("2")}; }

namespace {

// The texts the port settings dialog shows for the indexes, filled in where the
// file gave none (a first start, or a file written before they were kept).
void FillCommTexts(Settings& s) {
  if (s.BaudText.isEmpty()) s.BaudText = BaudRateTexts().value(s.BaudIndex);
  if (s.ParityText.isEmpty()) s.ParityText = ParityTexts().value(s.ParityIndex);
  if (s.StopBitText.isEmpty()) s.StopBitText = StopBitTexts().value(s.StopBitIndex);
}

// Reads the keys; a value that cannot be taken leaves its variable at its
// default and its key in `bad`, and the keys after it are read all the same.
void ReadKeys(Settings& s, QFile& file, QStringList& bad) {
  QString key, value;
  CodePage codePage = CodePage::Windows1252;
  auto find = [&](const char* k) {
    key = QString::fromLatin1(k);
    return FindConfigKey(file, key, value, codePage);
  };
  // One key: its value converted by `take`, or its name noted when that fails.
  auto read = [&](const char* k, const auto& take) {
    try {
      if (find(k)) take();
    } catch (const ConfigError&) {
      QString name = QString::fromLatin1(k);
      name.chop(name.endsWith(QLatin1Char(' ')) ? 3 : 2);  // ":=" and its blank
      if (!bad.contains(name)) bad << name;
    }
  };
  if (!find("[APPLICATION SETTINGS]")) return;
  // The text values are in the code page of the language the file names;
  // that value is ASCII in every code page, so it is looked at first. A
  // fault in it is noted in its turn below.
  try {
    if (find("Language:=")) codePage = CodePageForLanguage(static_cast<int>(WholeNumber(value, -32768, 32767)));
  } catch (const ConfigError&) {
  }
  read("Port:=", [&] { s.CommPort = static_cast<int16_t>(WholeNumber(value, -32768, 32767)); });
  read("Ethernet Port:= ", [&] {
    s.EthernetPort = static_cast<int32_t>(
        WholeNumber(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  });
  read("IP Address:= ", [&] { s.IpAddress = value; });
  read("Endian:=", [&] { s.EndianBig = LeadingNumber(value) != 0.0; });
  read("ModbusID:=", [&] {
    const auto id = static_cast<uint8_t>(WholeNumber(value, 0, 255));
    s.ModbusId = id == 0 ? 1 : id;
  });
  read("Language:=", [&] { s.LanguageOffset = static_cast<int>(WholeNumber(value, -32768, 32767)); });
  read("LanguageDlg:=", [&] { s.LanguageDlg = static_cast<uint8_t>(WholeNumber(value, 0, 255)); });
  read("Value:= ", [&] { s.DriverInstalled = static_cast<int16_t>(WholeNumber(value, -32768, 32767)); });
  read("BaudRate:= ", [&] {
    const auto index = static_cast<uint8_t>(WholeNumber(value, 0, 255));
    // The rate list has four entries (9600, 4800, 2400, 1200).
    s.BaudIndex = index >= 4 ? 0 : index;
  });
  read("StrBaudRate:= ", [&] { s.BaudText = value; });
  read("Parity:= ", [&] {
    const auto index = static_cast<uint8_t>(WholeNumber(value, 0, 255));
    s.ParityIndex = index >= 3 ? 0 : index;
  });
  read("StrParity:= ", [&] { s.ParityText = value; });
  read("StopBit:= ", [&] {
    const auto index = static_cast<uint8_t>(WholeNumber(value, 0, 255));
    s.StopBitIndex = index >= 2 ? 0 : index;
  });
  read("StrStopBit:= ", [&] { s.StopBitText = value; });
}

QString BadConfigValuesText(const QString& path, const QStringList& keys) {
  const QString file = QDir::toNativeSeparators(path);
  if (keys.size() == 1)
    return QStringLiteral("The value of %1 in the settings file %2 is not valid: its default is used.")
        .arg(keys[0], file);
  return QStringLiteral("The values of %1 in the settings file %2 are not valid: their defaults are used.")
      .arg(keys.join(QStringLiteral(", ")), file);
}

}  // namespace

void LoadConfig(Settings& s, const QString& path, Prompts& prompts) {
  s.CommPort = 1;
  s.ModbusId = 254;
  s.EndianBig = true;
  s.LanguageDlg = 0;
  s.LanguageOffset = 0;

  QStringList bad;
  // No file yet is a first run here (no installer makes the folder): the
  // defaults hold and the first save creates it.
  if (QFileInfo::exists(path)) {
    QString cause;
    QFile file;
    if (OpenRegularFile(file, path, &cause)) {
      ReadKeys(s, file, bad);
      file.close();
    } else {
      const bool folderThere = QFileInfo(QFileInfo(path).absolutePath()).isDir();
      QString text = folderThere ? kFileNotFound : kPathNotFound;
      // Something else where the file should be (a folder, a pipe) is named;
      // its language is not known yet, so this is English.
      if (const QString notAFile = NotAFileCause(path); !notAFile.isEmpty())
        text = QStringLiteral("The settings file %1 cannot be read.").arg(QDir::toNativeSeparators(path)) +
               QStringLiteral("\r\n") + notAFile;
      prompts.Message(text, PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    }
  }
  FillCommTexts(s);
  // Said once, after the whole file: the file itself stays as it is until a
  // setting is changed, so the user can still mend it by hand.
  if (!bad.isEmpty())
    prompts.Message(BadConfigValuesText(path, bad), PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
}

QByteArray ConfigFileText(const Settings& s) {
  QByteArray out;
  const CodePage codePage = CodePageForLanguage(s.LanguageOffset);
  const auto line = [&](const QString& t) { WriteLine(out, t, codePage); };
  const auto num = [](auto v) { return QString::number(v); };
  line(QStringLiteral("// Comments are written like this"));
  line({});
  line(QStringLiteral("// This is a header do not delete this line"));
  line(QStringLiteral("[APPLICATION SETTINGS]"));
  line({});
  line(QStringLiteral("// Language Dialog box option"));
  line(QStringLiteral("// 0 - If language dialog box is not shown at first run"));
  line(QStringLiteral("// 1 - If language dialog box is shown at first run"));
  line(QStringLiteral("LanguageDlg:= ") + num(static_cast<int>(s.LanguageDlg)));
  line({});
  line(QStringLiteral("// Language Option"));
  line(QStringLiteral("// 0 - English"));
  line(QStringLiteral("// 900 - Portuguese"));
  line(QStringLiteral("// 1800 - Polish"));
  line(QStringLiteral("// 2700 - Spanish"));
  line(QStringLiteral("Language:= ") + num(s.LanguageOffset));
  line({});
  line(QStringLiteral("// Endian Option"));
  line(QStringLiteral("// 0 - Little endian"));
  line(QStringLiteral("// 1 - Big endian"));
  line(QStringLiteral("Endian:= ") + (s.EndianBig ? QStringLiteral("1") : QStringLiteral("0")));
  line({});
  line(QStringLiteral("// Modbus ID option"));
  line(QStringLiteral("// Modbus ID from 1 to 247"));
  line(QStringLiteral("ModbusID:= ") + num(static_cast<int>(s.ModbusId)));
  line({});
  line(QStringLiteral("// Communication Port number"));
  line(QStringLiteral("// 128 - USB to serial interface cable is used."));
  line(QStringLiteral("// 1 - 20 - Serial communication Port."));
  line(QStringLiteral("// 1000 - Ethernet communication."));
  line(QStringLiteral("Port:= ") + num(static_cast<int>(s.CommPort)));
  line({});
  line(QStringLiteral("// Ethernet Communication Port Number"));
  line(QStringLiteral("Ethernet Port:= ") + num(s.EthernetPort));
  line({});
  line(QStringLiteral("// IP Address"));
  line(QStringLiteral("IP Address:= ") + s.IpAddress);
  line({});
  line(QStringLiteral("// First Time USB Driver Installation Setting "));
  line(QStringLiteral("// 0 - Driver are not Install First Time "));
  line(QStringLiteral("// 1 - Drivers are Install On First Run "));
  line(QStringLiteral("Value:= ") + num(static_cast<int>(s.DriverInstalled)));
  line({});
  line(QStringLiteral("// Baud Rate"));
  line(QStringLiteral("BaudRate:= ") + num(static_cast<int>(s.BaudIndex)));
  line(QStringLiteral("StrBaudRate:= ") + s.BaudText);
  line({});
  line(QStringLiteral("// Parity"));
  line(QStringLiteral("Parity:= ") + num(static_cast<int>(s.ParityIndex)));
  line(QStringLiteral("StrParity:= ") + s.ParityText);
  line({});
  line(QStringLiteral("// StopBit"));
  line(QStringLiteral("StopBit:= ") + num(static_cast<int>(s.StopBitIndex)));
  line(QStringLiteral("StrStopBit:= ") + s.StopBitText);
  line({});
  return out;
}

bool SaveConfig(const Settings& s, const QString& path, Prompts& prompts,
                const std::function<void()>& applyCommSettings) {
  // A fresh machine has no settings folder yet; without it nothing could ever be saved.
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    prompts.Message(kPathNotFound, PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return false;
  }
  // A read-only settings file stays as it is.
  const QFileInfo existing(path);
  if (existing.exists() && (!existing.isFile() || !existing.isWritable())) {
    prompts.Message(kPermissionDenied, PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return false;
  }
  // Written beside and renamed over the old file, so a failed write leaves it as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    prompts.Message(kPermissionDenied, PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return false;
  }
  const QByteArray text = ConfigFileText(s);
  if (file.write(text) != text.size() || !file.commit()) {
    prompts.Message(kPermissionDenied, PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return false;
  }
  if (applyCommSettings) applyCommSettings();
  return true;
}

}  // namespace mirvane
