/*
 * Checks the string tables from two sides: fixed texts looked up by id and language offset, and a
 * comparison of the parser with a plain reference parser kept here. The reference splits the
 * content into lines, cuts each at its first tab, undoes the backslash escapes and stores the pair
 * in a hash. The last test merges the four text files through that reference and takes the merged
 * hash as the expected answer for the lookups.
 */
#include "model/Language.h"

#include "support/QtPrinters.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// The ids in a translated file already include the offset: with Portuguese at 900, its text for
// 101 is stored under 1001.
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

// ResText turns a missing entry into an empty string, so only LookupText can tell "no entry" from
// an entry whose text is empty.
TEST(StringTable, UnknownIdGivesEmptyTextAndNoEntry) {
  EXPECT_TRUE(ResText(9999, 0).isEmpty());
  EXPECT_FALSE(LookupText(9999, 900).has_value());
}

// Trimming a line or collapsing blanks while parsing would break these texts.
TEST(StringTable, KeepsBlanksAndOddSpellingsExactly) {
  EXPECT_EQ(ResText(117, 0), " ");                // a single blank after the version number
  EXPECT_EQ(ResText(243, 0), "&About  Mirvane");  // two blanks
  EXPECT_EQ(ResText(311, 0), "February ");
  EXPECT_EQ(ResText(4294, 0), "String Length  is more than Characters available");
  EXPECT_EQ(ResText(4302, 0), "This is not a  \".KW6\", \".JW6\" or \".TW6\" file.");
  EXPECT_EQ(ResText(129, 0), "File Name/Path is too long. ");
}

// Checked by size because a table that failed to load would otherwise be hidden by the fallback to
// English.
TEST(StringTable, EveryLanguageBlockIsLoaded) {
  EXPECT_GT(StringTableSize(kLanguageEnglish), 400);
  EXPECT_GT(StringTableSize(kLanguagePortuguese), 0);
  EXPECT_GT(StringTableSize(kLanguagePolish), 0);
  EXPECT_GT(StringTableSize(kLanguageSpanish), 0);
}

// Three of the lines count: 101, 102 and 103. The last has nothing after its tab and is still
// stored, as an empty text.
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


// The parse as it was before it read by slices: every line a list element and
// every text built character by character. The tables must come out the same.
namespace reference {

QString Unescape(QStringView s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    // A backslash as the very last character has nothing to escape and is kept; before an unlisted
    // character it is dropped, so \q gives q.
    if (c == u'\\' && i + 1 < s.size()) {
      const QChar n = s[++i];
      if (n == u'n') out += u'\n';
      else if (n == u'r') out += u'\r';
      else if (n == u't') out += u'\t';
      else out += n;
    } else {
      out += c;
    }
  }
  return out;
}

// Passes each usable line to `entry` as raw key and unescaped text, and counts those for which it
// returns true. The key is a view into the current line, so `entry` must copy whatever it keeps.
template <class Fn>
int ForEachTableLine(const QString& content, Fn&& entry) {
  int count = 0;
  const QStringList lines = content.split(u'\n');
  for (QString line : lines) {
    // Takes off one carriage return at most; of a line ending in two, the first stays in the text.
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype tab = line.indexOf(u'\t');
    // -1 means no tab and 0 an empty key; neither line is counted.
    if (tab <= 0) continue;
    if (entry(QStringView(line).left(tab), Unescape(QStringView(line).mid(tab + 1)))) ++count;
  }
  return count;
}

// Counts accepted lines, not distinct ids: two lines for 101 return 2 but leave one entry, the
// later text. A key such as 1e3 fails toInt and is neither stored nor counted.
int Parse(const QString& content, QHash<int, QString>& out) {
  return ForEachTableLine(content, [&](QStringView key, QString text) {
    bool ok = false;
    const int id = key.toInt(&ok);
    if (ok) out.insert(id, std::move(text));
    return ok;
  });
}

// The line is split before the key is unescaped, so an escaped tab in a key ends up inside it
// instead of ending it.
int ParseCaptions(const QString& content, QHash<QString, QString>& out) {
  return ForEachTableLine(content, [&](QStringView key, QString text) {
    out.insert(Unescape(key), std::move(text));
    return true;
  });
}

}  // namespace reference

QString Resource(const QString& path) {
  QFile f(path);
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(f.readAll());
}

struct Tables {
  QString texts;
  QString captions;  // empty: English has none
  int offset;
};
const Tables kTables[] = {
    {QStringLiteral(":/strings/en.txt"), QString(), kLanguageEnglish},
    {QStringLiteral(":/strings/pt.txt"), QStringLiteral(":/strings/captions_pt.txt"), kLanguagePortuguese},
    {QStringLiteral(":/strings/pl.txt"), QStringLiteral(":/strings/captions_pl.txt"), kLanguagePolish},
    {QStringLiteral(":/strings/es.txt"), QStringLiteral(":/strings/captions_es.txt"), kLanguageSpanish},
};

TEST(StringTable, ParsesEveryRealTableAsTheLineListParseDid) {
  for (const Tables& t : kTables) {
    SCOPED_TRACE(t.texts.toStdString());
    const QString texts = Resource(t.texts);
    QHash<int, QString> was, now;
    EXPECT_EQ(StringTableParser::Parse(texts, now), reference::Parse(texts, was));
    // Without a lower bound, two empty tables would compare equal and the test would prove
    // nothing.
    EXPECT_GT(now.size(), 400);
    EXPECT_EQ(now, was);
    if (t.captions.isEmpty()) continue;
    const QString captions = Resource(t.captions);
    QHash<QString, QString> wasCaptions, nowCaptions;
    EXPECT_EQ(StringTableParser::ParseCaptions(captions, nowCaptions),
              reference::ParseCaptions(captions, wasCaptions));
    EXPECT_GT(nowCaptions.size(), 100);
    EXPECT_EQ(nowCaptions, wasCaptions);
  }
}

TEST(StringTable, ParsesOddLinesAsTheLineListParseDid) {
  const QString cases[] = {
      QString(),
      QStringLiteral("\n"),
      QStringLiteral("\r\n\r\n"),
      QStringLiteral("101\tlast line without a break"),
      QStringLiteral("101\ta\r\n101\tthe later line wins\r\n"),
      QStringLiteral("101\tends in a lone backslash\\"),
      QStringLiteral("101\t\\\\n\\q\\\r\n102\t\\t\\r\\n"),
      QStringLiteral("\t101\tleading tab\n #102\tblank before the hash\n#103\tcomment\n"),
      QStringLiteral(" 104 \tblanks round the id\n+105\tsigned\n-106\tnegative\n1e3\tnot a number\n"),
      QStringLiteral("107\ttwo\ttabs\r\r\n108\tcarriage return kept inside\rhere\n"),
      QStringLiteral("key\\twith escape\tvalue\nno tab at all\n\n\n"),
  };
  // Each case goes through both parsers because they differ on keys: " #102" is no number for
  // Parse, but ParseCaptions keeps it as a caption, the blank being in front of the hash.
  for (const QString& c : cases) {
    SCOPED_TRACE(c.toStdString());
    QHash<int, QString> was, now;
    EXPECT_EQ(StringTableParser::Parse(c, now), reference::Parse(c, was));
    EXPECT_EQ(now, was);
    QHash<QString, QString> wasCaptions, nowCaptions;
    EXPECT_EQ(StringTableParser::ParseCaptions(c, nowCaptions), reference::ParseCaptions(c, wasCaptions));
    EXPECT_EQ(nowCaptions, wasCaptions);
  }
}

// Each language read on its own gives every lookup the one table of all four
// files gave (the later file's text standing where two share an id).
TEST(StringTable, LookupsPerLanguageMatchTheTableOfAllFiles) {
  QHash<int, QString> all;
  QHash<int, int> sizes;
  // Follows the order of kTables, since a later file overwrites an id it shares with an earlier
  // one.
  for (const Tables& t : kTables) sizes[t.offset] = reference::Parse(Resource(t.texts), all);
  int maxId = 0;
  for (auto it = all.cbegin(); it != all.cend(); ++it) maxId = std::max(maxId, it.key());
  auto entry = [&](int fullId) -> std::optional<QString> {
    const auto it = all.constFind(fullId);
    if (it == all.constEnd()) return std::nullopt;
    return *it;
  };
  // 500 belongs to no file, so its size must be 0, yet its lookups still go by the plain sum of id
  // and offset.
  for (const int offset : {kLanguageEnglish, kLanguagePortuguese, kLanguagePolish, kLanguageSpanish, 500}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(StringTableSize(offset), sizes.value(offset, 0));
    // Runs one past the highest id so that a miss is tested as well.
    for (int id = 0; id <= maxId + 1; ++id) {
      const auto own = entry(id + offset);
      ASSERT_EQ(LookupOwnText(id, offset), own) << id;
      // The language's own text wins, then the English one; for English itself a miss is final.
      const auto text = own ? own : offset != kLanguageEnglish ? entry(id) : std::nullopt;
      ASSERT_EQ(LookupText(id, offset), text) << id;
    }
  }
  for (const Tables& t : kTables) {
    QHash<QString, QString> captions;
    // English has no caption file, so an empty table is expected for it.
    if (!t.captions.isEmpty()) reference::ParseCaptions(Resource(t.captions), captions);
    EXPECT_EQ(CaptionTable(t.offset), captions) << t.offset;
  }
  EXPECT_TRUE(CaptionTable(500).isEmpty());
}

}  // namespace
}  // namespace mirvane
