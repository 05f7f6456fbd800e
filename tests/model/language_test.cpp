#include "model/Language.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(StringTable, LooksUpByIdPlusLanguageOffset) {
  EXPECT_EQ(ResText(101, kLanguageEnglish), "&File");
  EXPECT_EQ(ResText(101, kLanguagePortuguese), "&Arquivo");
  EXPECT_EQ(ResText(101, kLanguagePolish), "Plik");
  EXPECT_EQ(ResText(101, kLanguageSpanish), "&Archivo");
  EXPECT_EQ(ResText(4213, kLanguagePortuguese),
            QString::fromUtf8("Por favor reinicie a aplicaçao para atualizar a mudança do idioma."));
  EXPECT_EQ(ResText(4213, kLanguagePolish), QString::fromUtf8("Proszę uruchom ponownie aplikację w celu zmiany języka."));
}

TEST(StringTable, MissingTranslationFallsBackToEnglishSilently) {
  // Every id has its own text in the four languages; an offset outside the four languages (a hand-edited settings file) also gets English.
  EXPECT_EQ(ResText(101, 500), "&File");
}

TEST(StringTable, UnknownIdGivesEmptyTextAndNoEntry) {
  EXPECT_TRUE(ResText(9999, 0).isEmpty());
  EXPECT_FALSE(LookupText(9999, 900).has_value());
}

TEST(StringTable, KeepsBlanksAndOddSpellingsExactly) {
  EXPECT_EQ(ResText(117, 0), " ");                // a single blank after the version number
  EXPECT_EQ(ResText(243, 0), "&About  Mirvane");  // two blanks
  EXPECT_EQ(ResText(311, 0), "February ");
  EXPECT_EQ(ResText(4294, 0), "String Length  is more than Characters available");
  EXPECT_EQ(ResText(4302, 0), "This is not a  \".KW6\", \".JW6\" or \".TW6\" file.");
  EXPECT_EQ(ResText(129, 0), "File Name/Path is too long. ");
}

TEST(StringTable, EveryLanguageBlockIsLoaded) {
  EXPECT_GT(StringTableSize(kLanguageEnglish), 400);
  EXPECT_GT(StringTableSize(kLanguagePortuguese), 0);
  EXPECT_GT(StringTableSize(kLanguagePolish), 0);
  EXPECT_GT(StringTableSize(kLanguageSpanish), 0);
}

TEST(StringTable, ParserReadsEscapesAndSkipsCommentsAndJunk) {
  QHash<int, QString> out;
  const int n = StringTableParser::Parse(
      "# comment\r\n101\t&File\r\n102\ta\\tb\\nc\\\\d\nnot a line\n103\t\n\n", out);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(out.value(101), "&File");
  EXPECT_EQ(out.value(102), "a\tb\nc\\d");
  EXPECT_TRUE(out.contains(103));
  EXPECT_TRUE(out.value(103).isEmpty());
}

}  // namespace
}  // namespace mirvane
