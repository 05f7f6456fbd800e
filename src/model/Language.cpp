#include "model/Language.h"

#include "model/Config.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QResource>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>

namespace mirvane {
namespace {

QString Unescape(QStringView s) {
  // Most texts hold no escape: one copy instead of a character loop.
  if (!s.contains(u'\\')) return s.toString();
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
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

// Calls `entry(key, text)` for each "key<TAB>text" line of a table file; the
// lines are slices of the content, so only the texts kept are copied.
template <class Fn>
int ForEachTableLine(QStringView content, Fn&& entry) {
  int count = 0;
  const qsizetype size = content.size();
  for (qsizetype pos = 0; pos <= size;) {
    qsizetype end = content.indexOf(u'\n', pos);
    if (end < 0) end = size;
    QStringView line = content.sliced(pos, end - pos);
    pos = end + 1;
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype tab = line.indexOf(u'\t');
    if (tab <= 0) continue;
    if (entry(line.first(tab), Unescape(line.sliced(tab + 1)))) ++count;
  }
  return count;
}

// The languages' table files. The numbered texts of a language and its
// captions are read on first use, so a run reads the files of its own
// language (and English, the fallback) only.
struct LanguageFiles {
  int offset;
  const char* texts;
  const char* captions;  // null: the captions are the English texts themselves
  const char* qtLocale;  // Qt's translation of its own texts; empty: Qt's English
};
// The Portuguese texts are Brazilian, as the language question says.
constexpr LanguageFiles kLanguages[] = {
    {kLanguageEnglish, ":/strings/en.txt", nullptr, ""},
    {kLanguagePortuguese, ":/strings/pt.txt", ":/strings/captions_pt.txt", "pt_BR"},
    {kLanguagePolish, ":/strings/pl.txt", ":/strings/captions_pl.txt", "pl"},
    {kLanguageSpanish, ":/strings/es.txt", ":/strings/captions_es.txt", "es"},
};
constexpr int kLanguageCount = static_cast<int>(std::size(kLanguages));

int LanguageIndex(int languageOffset) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (kLanguages[i].offset == languageOffset) return i;
  return -1;
}

std::optional<QString> ReadResource(const char* path) {
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(file.readAll());
}

// A numbered table file as it is stored, read once; null when it cannot be read.
const QByteArray& RawTexts(int index) {
  static std::array<std::once_flag, kLanguageCount> once;
  static std::array<QByteArray, kLanguageCount> raw;
  std::call_once(once[static_cast<size_t>(index)], [index] {
    // The compiled-in bytes themselves where they are stored uncompressed: no copy.
    const QResource resource(QString::fromLatin1(kLanguages[index].texts));
    if (resource.isValid()) raw[static_cast<size_t>(index)] = resource.uncompressedData();
  });
  return raw[static_cast<size_t>(index)];
}

struct NumberedBlock {
  QHash<int, QString> texts;
  int count = 0;
};

std::array<std::atomic<bool>, kLanguageCount> numberedBuilt{};

// Built once per language from the compiled-in resources; never changes during a run.
const NumberedBlock& Numbered(int index) {
  static std::array<std::once_flag, kLanguageCount> once;
  static std::array<NumberedBlock, kLanguageCount> blocks;
  std::call_once(once[static_cast<size_t>(index)], [index] {
    NumberedBlock& b = blocks[static_cast<size_t>(index)];
    const QByteArray& raw = RawTexts(index);
    if (!raw.isNull()) b.count = StringTableParser::Parse(QString::fromUtf8(raw), b.texts);
    numberedBuilt[static_cast<size_t>(index)] = true;
  });
  return blocks[static_cast<size_t>(index)];
}

// False when the file surely holds no entry for `fullId`: every key that reads
// as that number carries its digits, so a file without them need not be parsed.
bool MayHold(int index, int fullId) {
  if (numberedBuilt[static_cast<size_t>(index)]) return true;  // its table answers at once
  const QByteArray& raw = RawTexts(index);
  const QByteArray digits = QByteArray::number(qAbs(static_cast<qint64>(fullId)));
  // memmem: the whole file is searched for every id no table has, which a
  // byte-by-byte search made cost more than the lookup of a found text.
  return memmem(raw.constData(), static_cast<size_t>(raw.size()), digits.constData(),
                static_cast<size_t>(digits.size())) != nullptr;
}

const QHash<QString, QString>& Captions(int index) {
  static std::array<std::once_flag, kLanguageCount> once;
  static std::array<QHash<QString, QString>, kLanguageCount> tables;
  std::call_once(once[static_cast<size_t>(index)], [index] {
    if (!kLanguages[index].captions) return;
    if (const auto content = ReadResource(kLanguages[index].captions))
      StringTableParser::ParseCaptions(*content, tables[static_cast<size_t>(index)]);
  });
  return tables[static_cast<size_t>(index)];
}

std::optional<QString> Find(const QHash<int, QString>& texts, int fullId) {
  const auto it = texts.constFind(fullId);
  if (it == texts.constEnd()) return std::nullopt;
  return *it;
}

}  // namespace

int StringTableParser::ParseCaptions(const QString& content, QHash<QString, QString>& out) {
  out.reserve(out.size() + content.count(u'\n') + 1);
  return ForEachTableLine(content, [&](QStringView key, QString text) {
    out.insert(Unescape(key), std::move(text));
    return true;
  });
}

int StringTableParser::Parse(const QString& content, QHash<int, QString>& out) {
  out.reserve(out.size() + content.count(u'\n') + 1);
  return ForEachTableLine(content, [&](QStringView key, QString text) {
    bool ok = false;
    const int id = key.toInt(&ok);
    if (ok) out.insert(id, std::move(text));
    return ok;
  });
}

std::optional<QString> StringTableEntry(int fullId) {
  // One table of all files: where two held an id, the later file's text would stand.
  for (int i = kLanguageCount - 1; i >= 0; --i)
    if (MayHold(i, fullId))
      if (auto t = Find(Numbered(i).texts, fullId)) return t;
  return std::nullopt;
}

namespace {

// The entry of `fullId`, looked for first in the language whose block it is
// asked under; the files keep their ids apart, so only an id that language
// lacks needs the others read.
std::optional<QString> EntryIn(int languageOffset, int fullId) {
  const int index = LanguageIndex(languageOffset);
  if (index >= 0)
    if (auto t = Find(Numbered(index).texts, fullId)) return t;
  return StringTableEntry(fullId);
}

}  // namespace

std::optional<QString> LookupOwnText(int id, int languageOffset) { return EntryIn(languageOffset, id + languageOffset); }

std::optional<QString> LookupText(int id, int languageOffset) {
  if (auto t = LookupOwnText(id, languageOffset)) return t;
  // A language without its own copy shows the English text.
  if (languageOffset != kLanguageEnglish) return EntryIn(kLanguageEnglish, id);
  return std::nullopt;
}

QString ResText(int id, int languageOffset) {
  return LookupText(id, languageOffset).value_or(QString());
}

int TextIdOf(const QString& property) {
  const double r = std::nearbyint(LeadingNumber(property));  // halves to even
  if (!(r >= -32768.0 && r <= 32767.0)) return 0;
  return r > 0 ? static_cast<int>(r) : 0;
}

std::optional<QString> CaptionTranslation(const QString& english, int languageOffset) {
  const auto& table = CaptionTable(languageOffset);
  const auto it = table.constFind(english);
  if (it == table.constEnd()) return std::nullopt;
  return *it;
}

QString CaptionText(const QString& english, int languageOffset) {
  return CaptionTranslation(english, languageOffset).value_or(english);
}

namespace {

struct MessageTemplate {
  QRegularExpression pattern;
  QList<int> groupPlaceholder;  // placeholder number of each capture group
  qsizetype literalLength = 0;  // more fixed text: the more specific template
  QString translation;
};

bool IsPlaceholderAt(const QString& s, qsizetype i) {
  return s[i] == u'%' && i + 1 < s.size() && s[i + 1] >= u'1' && s[i + 1] <= u'9';
}

std::optional<MessageTemplate> CompileTemplate(const QString& english, const QString& translation) {
  MessageTemplate t;
  QString pattern;
  QString literal;
  QHash<int, int> groupOf;
  auto flush = [&] {
    pattern += QRegularExpression::escape(literal);
    t.literalLength += literal.size();
    literal.clear();
  };
  for (qsizetype i = 0; i < english.size(); ++i) {
    if (!IsPlaceholderAt(english, i)) {
      literal += english[i];
      continue;
    }
    flush();
    const int n = english[++i].digitValue();
    if (const auto g = groupOf.constFind(n); g != groupOf.constEnd()) {
      pattern += QStringLiteral("\\%1").arg(*g);  // the same piece again
    } else {
      t.groupPlaceholder.append(n);
      groupOf.insert(n, static_cast<int>(t.groupPlaceholder.size()));
      pattern += QStringLiteral("(.*?)");
    }
  }
  flush();
  // Keys of bare placeholders would match any text.
  QString rest = english;
  rest.remove(QRegularExpression(QStringLiteral("%[1-9]")));
  if (t.groupPlaceholder.isEmpty() || rest.trimmed().isEmpty()) return std::nullopt;
  t.pattern = QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                 QRegularExpression::DotMatchesEverythingOption);
  if (!t.pattern.isValid()) return std::nullopt;
  t.translation = translation;
  return t;
}

const QList<MessageTemplate>& Templates(int languageOffset) {
  static const QList<MessageTemplate> kNone;
  const int index = LanguageIndex(languageOffset);
  if (index < 0) return kNone;
  static std::array<std::once_flag, kLanguageCount> once;
  static std::array<QList<MessageTemplate>, kLanguageCount> all;
  std::call_once(once[static_cast<size_t>(index)], [index] {
    QList<MessageTemplate>& list = all[static_cast<size_t>(index)];
    const auto& captions = Captions(index);
    for (auto it = captions.constBegin(); it != captions.constEnd(); ++it) {
      if (!it.key().contains(u'%')) continue;
      if (auto t = CompileTemplate(it.key(), it.value())) list.append(std::move(*t));
    }
    // The most specific template first, so a general one cannot take its text.
    std::stable_sort(list.begin(), list.end(), [](const MessageTemplate& a, const MessageTemplate& b) {
      return a.literalLength != b.literalLength ? a.literalLength > b.literalLength
                                                : a.pattern.pattern() < b.pattern.pattern();
    });
  });
  return all[static_cast<size_t>(index)];
}

// One pass, so a piece holding "%1" is not filled again.
QString FillTemplate(const QString& translation, const QHash<int, QString>& pieces) {
  QString out;
  out.reserve(translation.size());
  for (qsizetype i = 0; i < translation.size(); ++i) {
    if (IsPlaceholderAt(translation, i)) {
      const int n = translation[i + 1].digitValue();
      if (const auto p = pieces.constFind(n); p != pieces.constEnd()) {
        out += *p;
        ++i;
        continue;
      }
    }
    out += translation[i];
  }
  return out;
}

}  // namespace

QString MessageText(const QString& english, int languageOffset) {
  if (auto exact = CaptionTranslation(english, languageOffset)) return *exact;
  for (const MessageTemplate& t : Templates(languageOffset)) {
    const QRegularExpressionMatch m = t.pattern.match(english);
    if (!m.hasMatch()) continue;
    QHash<int, QString> pieces;
    for (int g = 0; g < t.groupPlaceholder.size(); ++g) pieces.insert(t.groupPlaceholder[g], m.captured(g + 1));
    return FillTemplate(t.translation, pieces);
  }
  return english;
}

const QHash<QString, QString>& CaptionTable(int languageOffset) {
  static const QHash<QString, QString> kNone;
  const int index = LanguageIndex(languageOffset);
  return index < 0 ? kNone : Captions(index);
}

int StringTableSize(int languageOffset) {
  const int index = LanguageIndex(languageOffset);
  return index < 0 ? 0 : Numbered(index).count;
}

QString QtTranslationLocale(int languageOffset) {
  const int index = LanguageIndex(languageOffset);
  return index < 0 ? QString() : QString::fromLatin1(kLanguages[index].qtLocale);
}

}  // namespace mirvane
