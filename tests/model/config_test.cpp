#include "model/Config.h"

#include "model/Language.h"
#include "support/FifoWatchdog.h"
#include "support/ScriptedPrompts.h"
#include "support/SettingsPrinter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace mirvane {
namespace {

using test::ScriptedPrompts;

class ConfigFile : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path() const { return dir.filePath(QStringLiteral("Pellitor/Sandrel/Only Ostrevin/Config.ini")); }
  void Write(const QByteArray& text) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // A file as SaveConfig writes it, with one line replaced (1-based line number).
  QByteArray WithLine(int lineNo, const QByteArray& text, const Settings& s = Settings()) {
    QList<QByteArray> lines = ConfigFileText(s).split('\n');
    lines[lineNo - 1] = text + "\r";
    return lines.join('\n');
  }
  QByteArray ReadAll() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
  }
  Settings Load(const QByteArray& text) {
    Write(text);
    Settings s;
    LoadConfig(s, path(), prompts);
    return s;
  }
  ScriptedPrompts prompts;
};

const char kGolden[] =
    "// Comments are written like this\r\n"
    "\r\n"
    "// This is a header do not delete this line\r\n"
    "[APPLICATION SETTINGS]\r\n"
    "\r\n"
    "// Language Dialog box option\r\n"
    "// 0 - If language dialog box is not shown at first run\r\n"
    "// 1 - If language dialog box is shown at first run\r\n"
    "LanguageDlg:= 1\r\n"
    "\r\n"
    "// Language Option\r\n"
    "// 0 - English\r\n"
    "// 900 - Portuguese\r\n"
    "// 1800 - Polish\r\n"
    "// 2700 - Spanish\r\n"
    "Language:= 900\r\n"
    "\r\n"
    "// Endian Option\r\n"
    "// 0 - Little endian\r\n"
    "// 1 - Big endian\r\n"
    "Endian:= 0\r\n"
    "\r\n"
    "// Modbus ID option\r\n"
    "// Modbus ID from 1 to 247\r\n"
    "ModbusID:= 17\r\n"
    "\r\n"
    "// Communication Port number\r\n"
    "// 128 - USB to serial interface cable is used.\r\n"
    "// 1 - 20 - Serial communication Port.\r\n"
    "// 1000 - Ethernet communication.\r\n"
    "Port:= -32767\r\n"
    "\r\n"
    "// Ethernet Communication Port Number\r\n"
    "Ethernet Port:= 502\r\n"
    "\r\n"
    "// IP Address\r\n"
    "IP Address:= \r\n"
    "\r\n"
    "// First Time USB Driver Installation Setting \r\n"
    "// 0 - Driver are not Install First Time \r\n"
    "// 1 - Drivers are Install On First Run \r\n"
    "Value:= 1\r\n"
    "\r\n"
    "// Baud Rate\r\n"
    "BaudRate:= 2\r\n"
    "StrBaudRate:= 2400\r\n"
    "\r\n"
    "// Parity\r\n"
    "Parity:= 1\r\n"
    "StrParity:= EVEN\r\n"
    "\r\n"
    "// StopBit\r\n"
    "StopBit:= 1\r\n"
    "StrStopBit:= 2\r\n"
    "\r\n";

Settings Sample() {
  Settings s;
  s.LanguageDlg = 1;
  s.LanguageOffset = 900;
  s.EndianBig = false;
  s.ModbusId = 17;
  s.CommPort = -32767;  // a USB bridge code: bit 15 set
  s.EthernetPort = 502;
  s.DriverInstalled = 1;
  s.BaudIndex = 2;
  s.BaudText = "2400";
  s.ParityIndex = 1;
  s.ParityText = "EVEN";
  s.StopBitIndex = 1;
  s.StopBitText = "2";
  return s;
}

TEST_F(ConfigFile, SaveWritesTheFiftyFiveLinesByteForByteAndCreatesTheFolder) {
  int applied = 0;
  ASSERT_TRUE(SaveConfig(Sample(), path(), prompts, [&] { ++applied; }));
  EXPECT_EQ(applied, 1);
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_EQ(bytes, QByteArray(kGolden));
  EXPECT_EQ(bytes.count("\r\n"), 55);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ConfigFile, ReadBackGivesTheSameValuesWithTextsInLowerCase) {
  Settings saved = Sample();
  saved.IpAddress = "192.168.1.5";
  ASSERT_TRUE(SaveConfig(saved, path(), prompts));
  Settings s;
  s.IpAddress = "kept";
  LoadConfig(s, path(), prompts);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(s.LanguageDlg, 1);
  EXPECT_EQ(s.LanguageOffset, 900);
  EXPECT_FALSE(s.EndianBig);
  EXPECT_EQ(s.ModbusId, 17);
  EXPECT_EQ(s.CommPort, -32767);
  EXPECT_EQ(s.EthernetPort, 502);
  EXPECT_EQ(s.IpAddress, "192.168.1.5");
  EXPECT_EQ(s.DriverInstalled, 1);
  EXPECT_EQ(s.BaudIndex, 2);
  EXPECT_EQ(s.BaudText, "2400");
  EXPECT_EQ(s.ParityIndex, 1);
  EXPECT_EQ(s.ParityText, "even");  // values come back lower-cased
  EXPECT_EQ(s.StopBitIndex, 1);
  EXPECT_EQ(s.StopBitText, "2");

  // An empty IP address counts as missing: the variable keeps its value.
  ASSERT_TRUE(SaveConfig(Sample(), path(), prompts));
  LoadConfig(s, path(), prompts);
  EXPECT_EQ(s.IpAddress, "192.168.1.5");
}

TEST_F(ConfigFile, SaveThroughASymbolicLinkWritesItsTargetAndKeepsTheLink) {
  // Settings kept with the user's other files, linked into place.
  const QString target = dir.filePath(QStringLiteral("dotfiles/Config.ini"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
  ASSERT_TRUE(SaveConfig(Settings(), target, prompts));
  ASSERT_TRUE(QFile::link(target, path()));
  ASSERT_TRUE(SaveConfig(Sample(), path(), prompts));
  EXPECT_TRUE(QFileInfo(path()).isSymLink());
  EXPECT_EQ(QFileInfo(path()).symLinkTarget(), target);
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray(kGolden));
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ConfigFile, MissingFileIsAFirstRunWithTheDefaults) {
  Settings s;
  s.CommPort = 7;
  s.LanguageOffset = 1800;
  LoadConfig(s, path(), prompts);  // neither the folder nor the file exists
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(s.CommPort, 1);
  EXPECT_EQ(s.ModbusId, 254);
  EXPECT_TRUE(s.EndianBig);
  EXPECT_EQ(s.LanguageOffset, 0);
  EXPECT_EQ(s.LanguageDlg, 0);
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(path()).absolutePath()));  // reading creates nothing
}

TEST_F(ConfigFile, SomethingElseWhereTheFileShouldBeIsNamedAndNeverWaitedOn) {
  struct Case {
    const char* what;
    std::function<bool(const QString&)> make;
    const char* cause;
  };
  const Case cases[] = {
      {"a folder", [](const QString& p) { return QDir().mkpath(p); }, "This is a folder, not a file."},
      // A pipe nobody writes to would hold the start for good.
      {"a named pipe", [](const QString& p) { return test::MakeFifo(p); }, "This is a named pipe, not a file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.clear();
    QDir(QFileInfo(path()).absolutePath()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    ASSERT_TRUE(c.make(path()));
    Settings s;
    s.ModbusId = 9;
    test::FifoWatchdog watchdog(path(), std::chrono::seconds(10));
    LoadConfig(s, path(), prompts);
    EXPECT_FALSE(watchdog.Release()) << "the read waited on the pipe";
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("The settings file %1 cannot be read.\r\n%2")
                                           .arg(QDir::toNativeSeparators(path()), QLatin1String(c.cause)));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    EXPECT_EQ(prompts.shown()[0].title, "Mirvane");
    EXPECT_EQ(s.ModbusId, 254);
    EXPECT_EQ(s.BaudText, "9600");
  }
}

TEST_F(ConfigFile, ValueConversionCases) {
  struct Case {
    int line;
    QByteArray text;
    std::function<bool(const Settings&)> check;
    const char* what;
  };
  const std::vector<Case> cases = {
      {25, "ModbusID:= 0", [](const Settings& s) { return s.ModbusId == 1; }, "slave ID 0 reads as 1"},
      {25, "ModbusID:= 250", [](const Settings& s) { return s.ModbusId == 250; }, "248..255 stay"},
      {25, "ModbusID:= 12.5", [](const Settings& s) { return s.ModbusId == 12; }, "halves go to even"},
      {25, "ModbusID:= 13.5", [](const Settings& s) { return s.ModbusId == 14; }, "halves go to even"},
      {25, "ModbusID:= 9abc", [](const Settings& s) { return s.ModbusId == 9; }, "leading digits"},
      {25, "ModbusID:= abc", [](const Settings& s) { return s.ModbusId == 1; }, "no number is 0, then 1"},
      {21, "Endian:= 7", [](const Settings& s) { return s.EndianBig; }, "7 is big-endian"},
      {21, "Endian:= 0", [](const Settings& s) { return !s.EndianBig; }, "0 is little-endian"},
      {45, "BaudRate:= 3", [](const Settings& s) { return s.BaudIndex == 3; }, "last rate stays"},
      {45, "BaudRate:= 4", [](const Settings& s) { return s.BaudIndex == 0; }, "beyond the list -> 0"},
      {45, "BaudRate:= 5", [](const Settings& s) { return s.BaudIndex == 0; }, "beyond the list -> 0"},
      {45, "BaudRate:= 6", [](const Settings& s) { return s.BaudIndex == 0; }, "beyond the list -> 0"},
      {49, "Parity:= 3", [](const Settings& s) { return s.ParityIndex == 0; }, "parity 3 -> 0"},
      {53, "StopBit:= 2", [](const Settings& s) { return s.StopBitIndex == 0; }, "stop bit 2 -> 0"},
      {31, "Port:=12", [](const Settings& s) { return s.CommPort == 2; }, "no blank: first char dropped"},
      {31, "PORT:= 1000", [](const Settings& s) { return s.CommPort == 1000; }, "keys are case-insensitive"},
      {30, "   // Port:= 9", [](const Settings& s) { return s.CommPort == -32767; }, "indented comment ignored"},
      {16, "Language:= 2700", [](const Settings& s) { return s.LanguageOffset == 2700; }, "Spanish"},
      {16, "Language:= 5", [](const Settings& s) { return s.LanguageOffset == 5; }, "no check of the offset"},
  };
  for (const auto& c : cases) {
    prompts.clear();
    const Settings s = Load(WithLine(c.line, c.text, Sample()));
    EXPECT_TRUE(c.check(s)) << c.what << ": " << c.text.constData();
    EXPECT_TRUE(prompts.shown().empty()) << c.what;
  }
}

// A user's file: Polish, a serial port at 2400 baud, even parity, two stop bits.
Settings UsersSettings() {
  Settings s = Sample();
  s.LanguageOffset = 1800;
  s.CommPort = 3;
  s.IpAddress = "10.0.0.2";
  return s;
}

TEST_F(ConfigFile, ABadValueFallsBackToItsOwnDefaultAndEveryOtherKeyIsKept) {
  // What a read of the user's file gives: the texts come back in lower case.
  Settings asRead = UsersSettings();
  asRead.ParityText = "even";
  const QString file = QDir::toNativeSeparators(path());
  const auto one = [&](const char* key) {
    return QStringLiteral("The value of %1 in the settings file %2 is not valid: its default is used.")
        .arg(QLatin1String(key), file);
  };
  struct Case {
    const char* what;
    std::vector<std::pair<int, QByteArray>> lines;  // 1-based line number, its new text
    std::function<void(Settings&)> expect;          // the changes from `asRead`
    QString message;                                // empty: no message
  };
  const std::vector<Case> cases = {
      {"a good file", {}, [](Settings&) {}, QString()},
      {"ModbusID 300", {{25, "ModbusID:= 300"}}, [](Settings& s) { s.ModbusId = 254; }, one("ModbusID")},
      {"a 20-digit port", {{31, "Port:= 12345678901234567890"}}, [](Settings& s) { s.CommPort = 1; }, one("Port")},
      {"Language 1e400", {{16, "Language:= 1e400"}}, [](Settings& s) { s.LanguageOffset = 0; }, one("Language")},
      {"LanguageDlg 999", {{9, "LanguageDlg:= 999"}}, [](Settings& s) { s.LanguageDlg = 0; }, one("LanguageDlg")},
      {"a port line ending at the separator", {{31, "Port:="}}, [](Settings& s) { s.CommPort = 1; }, one("Port")},
      {"a 32-bit Ethernet port beyond its width", {{34, "Ethernet Port:= 4294967296"}},
       [](Settings& s) { s.EthernetPort = 0; }, one("Ethernet Port")},
      {"two bad values, one message",
       {{25, "ModbusID:= -1"}, {45, "BaudRate:= 300"}},
       [](Settings& s) {
         s.ModbusId = 254;
         s.BaudIndex = 0;  // its text stays the file's own
       },
       QStringLiteral("The values of ModbusID, BaudRate in the settings file %1 are not valid: their defaults are used.")
           .arg(file)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.clear();
    QList<QByteArray> lines = ConfigFileText(UsersSettings()).split('\n');
    for (const auto& [n, text] : c.lines) lines[n - 1] = text + "\r";
    const QByteArray bytes = lines.join('\n');
    const Settings s = Load(bytes);
    Settings expected = asRead;
    c.expect(expected);
    EXPECT_EQ(s, expected);
    EXPECT_EQ(prompts.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    if (!c.message.isEmpty()) {
      EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
      EXPECT_EQ(prompts.shown()[0].title, "Mirvane");
    }
    EXPECT_EQ(ReadAll(), bytes) << "reading never writes";
  }
  // The box shows the message in the language the file names.
  EXPECT_EQ(MessageText(one("ModbusID"), kLanguagePolish),
            QStringLiteral("Wartość ModbusID w pliku ustawień %1 jest nieprawidłowa: używana jest wartość domyślna.")
                .arg(file));
  EXPECT_EQ(MessageText(one("Port"), kLanguagePortuguese),
            QStringLiteral("O valor de Port no arquivo de configurações %1 não é válido: é usado o seu valor padrão.")
                .arg(file));
}

TEST_F(ConfigFile, FirstStartAndOldFilesGetTheTextsThatGoWithTheIndexes) {
  // A first start: no file, the defaults and their texts, as the first save writes them.
  Settings first;
  LoadConfig(first, path(), prompts);
  EXPECT_EQ(first.BaudText, "9600");
  EXPECT_EQ(first.ParityText, "NONE");
  EXPECT_EQ(first.StopBitText, "1");
  ASSERT_TRUE(SaveConfig(first, path(), prompts));
  const QList<QByteArray> written = ReadAll().split('\n');
  EXPECT_EQ(written.mid(43, 12), (QList<QByteArray>{"// Baud Rate\r", "BaudRate:= 0\r", "StrBaudRate:= 9600\r", "\r",
                                                    "// Parity\r", "Parity:= 0\r", "StrParity:= NONE\r", "\r",
                                                    "// StopBit\r", "StopBit:= 0\r", "StrStopBit:= 1\r", "\r"}));

  // A file written with empty texts: the texts of its indexes, and the file as it was.
  Settings old = Sample();
  old.BaudIndex = 1;
  old.ParityIndex = 2;
  old.StopBitIndex = 1;
  old.BaudText.clear();
  old.ParityText.clear();
  old.StopBitText.clear();
  const QByteArray oldBytes = ConfigFileText(old);
  ASSERT_TRUE(oldBytes.contains("StrBaudRate:= \r\n"));
  const Settings s = Load(oldBytes);
  EXPECT_EQ(s.BaudIndex, 1);
  EXPECT_EQ(s.BaudText, "4800");
  EXPECT_EQ(s.ParityText, "ODD");
  EXPECT_EQ(s.StopBitText, "2");
  EXPECT_EQ(ReadAll(), oldBytes);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ConfigFile, TextValuesAreInTheCodePageOfTheLanguageTheFileNames) {
  struct Case {
    int language;
    QString text;      // what the settings hold
    QByteArray bytes;  // its line in the file
    QString read;      // what a read gives (lower case)
  } cases[] = {
      {1800, QStringLiteral("Żuraw Łódź"), "IP Address:= \xAFuraw \xA3\xF3" "d\x9F", QStringLiteral("żuraw łódź")},
      {2700, QStringLiteral("Peña"), "IP Address:= Pe\xF1" "a", QStringLiteral("peña")},
      {900, QStringLiteral("Estação Ñ"), "IP Address:= Esta\xE7\xE3o \xD1", QStringLiteral("estação ñ")},
      {0, QStringLiteral("Łódź"), "IP Address:= ?\xF3" "d?", QStringLiteral("?ód?")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    prompts.clear();
    Settings saved = Sample();
    saved.LanguageOffset = c.language;
    saved.IpAddress = c.text;
    ASSERT_TRUE(SaveConfig(saved, path(), prompts));
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().split('\n').value(36), c.bytes + '\r');
    f.close();
    Settings s;
    LoadConfig(s, path(), prompts);
    EXPECT_EQ(s.LanguageOffset, c.language);
    EXPECT_EQ(s.IpAddress, c.read) << "decoded before it is lower-cased";
    EXPECT_TRUE(prompts.shown().empty());
  }
  // The language is found wherever it stands: here after the text it decides.
  QByteArray moved = WithLine(16, "", Sample()) + "Language:= 1800\r\n";
  moved.replace("IP Address:= \r\n", "IP Address:= \xAFuraw\r\n");
  const Settings s = Load(moved);
  EXPECT_EQ(s.LanguageOffset, 1800);
  EXPECT_EQ(s.IpAddress, QStringLiteral("żuraw"));
}

TEST_F(ConfigFile, FileWithoutHeaderIsIgnoredSilentlyAndReplacedBySave) {
  QByteArray text = ConfigFileText(Sample());
  text.replace("[APPLICATION SETTINGS]", "[OTHER]");
  const Settings s = Load(text);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(s.ModbusId, 254);
  EXPECT_EQ(s.LanguageOffset, 0);
  ASSERT_TRUE(SaveConfig(s, path(), prompts));
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("[APPLICATION SETTINGS]\r\n"));
}

TEST_F(ConfigFile, ParityTextBeforeParityIndexIsTakenForIt) {
  QByteArray text = ConfigFileText(Sample());
  text.replace("Parity:= 1\r\nStrParity:= EVEN\r\n", "StrParity:= EVEN\r\nParity:= 1\r\n");
  const Settings s = Load(text);
  EXPECT_EQ(s.ParityIndex, 0);  // "even" has no number
  EXPECT_EQ(s.ParityText, "even");
}

TEST(FindConfigKey, SubstringMatchOnCommaItemsInFileOrder) {
  QByteArray data = "x:= 1, StopBit:= 2\r\n\"Quoted:= 7\" tail, other\r\nStrStopBit:= 9\r\n";
  QBuffer buf(&data);
  ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
  QString key = "StopBit:= ", value = "unchanged";
  EXPECT_TRUE(FindConfigKey(buf, key, value));
  EXPECT_EQ(key, "stopbit:= ");
  EXPECT_EQ(value, "2");
  key = "Quoted:=";
  EXPECT_TRUE(FindConfigKey(buf, key, value));
  EXPECT_EQ(value, "7");
  key = "missing:=";
  value = "unchanged";
  EXPECT_FALSE(FindConfigKey(buf, key, value));
  EXPECT_EQ(value, "unchanged");
}

TEST(LeadingNumber, TakesTheNumericPrefix) {
  EXPECT_EQ(LeadingNumber("12abc"), 12);
  EXPECT_EQ(LeadingNumber("abc"), 0);
  EXPECT_EQ(LeadingNumber("-7"), -7);
  EXPECT_EQ(LeadingNumber(" 1 2"), 12);
  EXPECT_EQ(LeadingNumber("2.5e1x"), 25);
  EXPECT_EQ(LeadingNumber(""), 0);
}

}  // namespace
}  // namespace mirvane
