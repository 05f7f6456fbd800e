#include "model/Config.h"

#include "support/ScriptedPrompts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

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

TEST_F(ConfigFile, UnreadableFileReportsAndKeepsTheDefaults) {
  Settings s;
  s.ModbusId = 9;
  QDir().mkpath(path());  // a folder where the file should be cannot be read as one
  LoadConfig(s, path(), prompts);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
  EXPECT_EQ(prompts.shown()[0].title, "Mirvane");
  EXPECT_EQ(s.ModbusId, 254);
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

TEST_F(ConfigFile, OverflowStopsTheReadWithItsMessage) {
  for (const QByteArray& bad : {QByteArray("ModbusID:= 300"), QByteArray("ModbusID:= -1")}) {
    prompts.clear();
    Settings saved = Sample();
    saved.IpAddress = "10.0.0.2";
    const Settings s = Load(WithLine(25, bad, saved));
    ASSERT_EQ(prompts.shown().size(), 1u) << bad.constData();
    EXPECT_EQ(prompts.shown()[0].text, "Overflow");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    // Read before the failing key:
    EXPECT_EQ(s.CommPort, -32767);
    EXPECT_EQ(s.IpAddress, "10.0.0.2");
    EXPECT_FALSE(s.EndianBig);
    // Not read after it:
    EXPECT_EQ(s.LanguageOffset, 0);
    EXPECT_EQ(s.LanguageDlg, 0);
    EXPECT_EQ(s.DriverInstalled, 0);
    EXPECT_EQ(s.BaudIndex, 0);
    EXPECT_TRUE(s.ParityText.isEmpty());
  }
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

TEST_F(ConfigFile, PortLineEndingAtTheSeparatorStopsTheRead) {
  const Settings s = Load(WithLine(31, "Port:=", Sample()));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
  EXPECT_EQ(s.CommPort, 1);
  EXPECT_EQ(s.EthernetPort, 0);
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
