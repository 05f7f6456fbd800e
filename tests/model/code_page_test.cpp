#include "model/CodePage.h"
#include "model/Cp1250.h"
#include "model/Language.h"
#include "support/QtPrinters.h"
#include "support/ScopedCodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace mirvane {
namespace {

// glibc's own converter is an independent check of our table.
int GlibcByte(const char* codePage, uint8_t byte) {
  iconv_t cd = iconv_open("UTF-16LE", codePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return -2;
  char in[1] = {static_cast<char>(byte)};
  char out[4] = {};
  char* pin = in;
  char* pout = out;
  size_t nin = 1, nout = sizeof out;
  const size_t r = iconv(cd, &pin, &nin, &pout, &nout);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return -1;
  return static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8);
}

TEST(Cp1250, AgreesWithGlibcAndRoundTripsEveryByte) {
  if (GlibcByte("CP1250", 'A') == -2) GTEST_SKIP() << "no CP1250 converter in this libc";
  int undefined = 0;
  for (int b = 0; b < 256; ++b) {
    const int expected = GlibcByte("CP1250", static_cast<uint8_t>(b));
    const char16_t got = Cp1250ToUnicode(static_cast<uint8_t>(b));
    if (expected >= 0) {
      EXPECT_EQ(got, expected) << "byte " << b;
    } else {
      EXPECT_EQ(got, b) << "undefined byte " << b << " keeps its value";
      ++undefined;
    }
    EXPECT_EQ(UnicodeToCp1250(got), b) << "byte " << b;
  }
  EXPECT_EQ(undefined, 5);
}

const CodePage kBoth[] = {CodePage::Windows1252, CodePage::Windows1250};

TEST(CodePage, EveryByteComesBackThroughTextInBothCodePages) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  for (CodePage cp : kBoth) {
    SCOPED_TRACE(static_cast<int>(cp));
    const QString text = FromAnsi(all, cp);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToAnsi(text, cp), all);
    EXPECT_TRUE(UnholdableCharacters(text, cp).isEmpty());
  }
}

TEST(CodePage, KnownCharactersEachWay) {
  struct Case {
    CodePage cp;
    char16_t ch;
    int byte;  // -1: the code page has none
  } cases[] = {
      // The Polish letters, which Windows-1252 lacks but for "ó".
      {CodePage::Windows1250, u'ą', 0xB9}, {CodePage::Windows1250, u'ć', 0xE6}, {CodePage::Windows1250, u'ę', 0xEA},
      {CodePage::Windows1250, u'ł', 0xB3}, {CodePage::Windows1250, u'ń', 0xF1}, {CodePage::Windows1250, u'ó', 0xF3},
      {CodePage::Windows1250, u'ś', 0x9C}, {CodePage::Windows1250, u'ź', 0x9F}, {CodePage::Windows1250, u'ż', 0xBF},
      {CodePage::Windows1250, u'Ł', 0xA3}, {CodePage::Windows1250, u'Ś', 0x8C}, {CodePage::Windows1250, u'Ż', 0xAF},
      {CodePage::Windows1250, u'€', 0x80}, {CodePage::Windows1250, u'˙', 0xFF}, {CodePage::Windows1250, u'ñ', -1},
      {CodePage::Windows1250, u'¿', -1},   {CodePage::Windows1250, u'£', -1},   {CodePage::Windows1250, 0x81, 0x81},
      {CodePage::Windows1250, 0x80, -1},
      {CodePage::Windows1252, u'ñ', 0xF1}, {CodePage::Windows1252, u'ÿ', 0xFF}, {CodePage::Windows1252, u'Œ', 0x8C},
      {CodePage::Windows1252, u'€', 0x80}, {CodePage::Windows1252, u'ó', 0xF3}, {CodePage::Windows1252, u'ł', -1},
      {CodePage::Windows1252, u'Ż', -1},   {CodePage::Windows1252, 0x4E2D, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c.ch) << " in "
                                    << (c.cp == CodePage::Windows1250 ? "1250" : "1252"));
    EXPECT_EQ(UnicodeToAnsi(c.ch, c.cp), c.byte);
    if (c.byte >= 0) {
      EXPECT_EQ(AnsiToUnicode(static_cast<uint8_t>(c.byte), c.cp), c.ch);
    }
  }
  // The same bytes are different letters in the two code pages.
  EXPECT_EQ(FromAnsi("Zw\xB3oka", CodePage::Windows1250), QStringLiteral("Zwłoka"));
  EXPECT_EQ(FromAnsi("Zw\xB3oka", CodePage::Windows1252), QStringLiteral("Zw³oka"));
  EXPECT_EQ(ToAnsi(QStringLiteral("Zwłoka ñ"), CodePage::Windows1250), QByteArray("Zw\xB3oka ?"));
  EXPECT_EQ(ToAnsi(QStringLiteral("Zwłoka ñ"), CodePage::Windows1252), QByteArray("Zw?oka \xF1"));
}

TEST(CodePage, FollowsTheLanguageAndIsSetForTheWholeProcess) {
  EXPECT_EQ(CodePageForLanguage(kLanguageEnglish), CodePage::Windows1252);
  EXPECT_EQ(CodePageForLanguage(kLanguagePortuguese), CodePage::Windows1252);
  EXPECT_EQ(CodePageForLanguage(kLanguagePolish), CodePage::Windows1250);
  EXPECT_EQ(CodePageForLanguage(kLanguageSpanish), CodePage::Windows1252);
  ASSERT_EQ(ActiveCodePage(), CodePage::Windows1252) << "until the start-up sets it";
  {
    test::ScopedCodePage polish(CodePage::Windows1250);
    EXPECT_EQ(ToAnsi(QStringLiteral("ł")), QByteArray("\xB3"));
    EXPECT_EQ(FromAnsi("\xB3"), QStringLiteral("ł"));
  }
  EXPECT_EQ(ActiveCodePage(), CodePage::Windows1252);
  EXPECT_EQ(ToAnsi(QStringLiteral("ł")), QByteArray("?"));
}

TEST(CodePage, NamesEachCharacterItCannotHoldOnce) {
  const QString smile = QString::fromUcs4(U"\U0001F600");
  const QString text = QStringLiteral("ñaño ł€") + smile + QStringLiteral("ł") + QChar(0x200B) + QStringLiteral("ñ");
  EXPECT_EQ(UnholdableCharacters(text, CodePage::Windows1250),
            QStringList({QStringLiteral("ñ"), smile, QString(QChar(0x200B))}));
  EXPECT_EQ(UnholdableCharacters(text, CodePage::Windows1252),
            QStringList({QStringLiteral("ł"), smile, QString(QChar(0x200B))}));
  EXPECT_EQ(HoldablePart(text, CodePage::Windows1250), QStringLiteral("ao ł€ł"));
  EXPECT_EQ(HoldablePart(text, CodePage::Windows1252), QStringLiteral("ñaño €ñ"));
  EXPECT_EQ(NamedCharacters(UnholdableCharacters(text, CodePage::Windows1250)),
            QStringLiteral("\"ñ\" \"") + smile + QStringLiteral("\" U+200B"));
  // A lone half of a pair cannot be stored either.
  EXPECT_EQ(UnholdableCharacters(QString(QChar(0xD800)), CodePage::Windows1252), QStringList({QString(QChar(0xD800))}));
  EXPECT_EQ(NamedCharacters({QString(QChar(0xD800))}), QStringLiteral("U+D800"));
}

}  // namespace
}  // namespace mirvane
