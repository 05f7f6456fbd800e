/*
 * Checks the Windows-1252 conversion in both directions. The first test runs the 256 byte values
 * through Cp1252ToUnicode and back, with iconv as the reference; the second converts text that the
 * code page cannot fully hold.
 */
#include "model/CodePage.h"
#include "model/Cp1252.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>

namespace mirvane {
namespace {

// glibc's own converter is an independent check of our table.
int GlibcCp1252(uint8_t byte) {
  // Naming the byte order, UTF-16LE, keeps iconv from writing a byte order mark before the
  // character. -2 means there is no converter, -1 that the byte is undefined.
  iconv_t cd = iconv_open("UTF-16LE", "CP1252");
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

TEST(Cp1252, AgreesWithGlibcAndRoundTripsEveryByte) {
  if (GlibcCp1252('A') == -2) GTEST_SKIP() << "no CP1252 converter in this libc";
  for (int b = 0; b < 256; ++b) {
    const int expected = GlibcCp1252(static_cast<uint8_t>(b));
    const char16_t got = Cp1252ToUnicode(static_cast<uint8_t>(b));
    if (expected >= 0) EXPECT_EQ(got, expected) << "byte " << b;
    else EXPECT_EQ(got, b) << "undefined byte " << b << " keeps its value";
    EXPECT_EQ(UnicodeToCp1252(got), b) << "byte " << b;
  }
}

TEST(Cp1252, TextConversionReplacesMissingCharacters) {
  const QString text = QStringLiteral("Bomba ") + QChar(0x20AC) + QStringLiteral(" ção ") + QChar(0x4E2D) +
                       QString::fromUcs4(U"\U0001F600") + QStringLiteral("ÿ");
  const QByteArray bytes = ToAnsi(text, CodePage::Windows1252);
  EXPECT_EQ(bytes, QByteArray("Bomba \x80 \xE7\xE3o ??\xFF"));
  EXPECT_EQ(FromAnsi(QByteArray("Bomba \x80 \xE7\xE3o \xFF"), CodePage::Windows1252), QStringLiteral("Bomba ") + QChar(0x20AC) +
                                                                    QStringLiteral(" ção ÿ"));
  // A C1 control that the code page uses for another character has no byte.
  EXPECT_EQ(UnicodeToCp1252(0x0080), -1);
  EXPECT_EQ(UnicodeToCp1252(0x0081), 0x81);
}

}  // namespace
}  // namespace mirvane
