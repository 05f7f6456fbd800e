#include "model/Language.h"

#include "model/Config.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace mirvane {
namespace {

struct StringTable {
  QHash<int, QString> texts;
  QHash<int, int> countPerBlock;
  QHash<int, QHash<QString, QString>> captions;  // per language offset
};

QString Unescape(QStringView s) {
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

const StringTable& Table() {
  // Built once from the compiled-in resources; the table never changes during a run.
  static const StringTable table = [] {
    StringTable t;
    static const struct { const char* file; int offset; } kFiles[] = {
        {":/strings/en.txt", kLanguageEnglish},
        {":/strings/pt.txt", kLanguagePortuguese},
        {":/strings/pl.txt", kLanguagePolish},
        {":/strings/es.txt", kLanguageSpanish},
    };
    for (const auto& f : kFiles) {
      QFile file(QString::fromLatin1(f.file));
      if (!file.open(QIODevice::ReadOnly)) continue;
      t.countPerBlock[f.offset] = StringTableParser::Parse(QString::fromUtf8(file.readAll()), t.texts);
    }
    static const struct { const char* file; int offset; } kCaptionFiles[] = {
        {":/strings/captions_pt.txt", kLanguagePortuguese},
        {":/strings/captions_pl.txt", kLanguagePolish},
        {":/strings/captions_es.txt", kLanguageSpanish},
    };
    for (const auto& f : kCaptionFiles) {
      QFile file(QString::fromLatin1(f.file));
      if (!file.open(QIODevice::ReadOnly)) continue;
      StringTableParser::ParseCaptions(QString::fromUtf8(file.readAll()), t.captions[f.offset]);
    }
    return t;
  }();
  return table;
}

}  // namespace

namespace {

// Calls `entry(key, text)` for each "key<TAB>text" line of a table file.
template <class Fn>
int ForEachTableLine(const QString& content, Fn&& entry) {
  int count = 0;
  const QStringList lines = content.split(u'\n');
  for (QString line : lines) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype tab = line.indexOf(u'\t');
    if (tab <= 0) continue;
    if (entry(QStringView(line).left(tab), Unescape(QStringView(line).mid(tab + 1)))) ++count;
  }
  return count;
}

}  // namespace

int StringTableParser::ParseCaptions(const QString& content, QHash<QString, QString>& out) {
  return ForEachTableLine(content, [&](QStringView key, QString text) {
    out.insert(Unescape(key), std::move(text));
    return true;
  });
}

int StringTableParser::Parse(const QString& content, QHash<int, QString>& out) {
  return ForEachTableLine(content, [&](QStringView key, QString text) {
    bool ok = false;
    const int id = key.toInt(&ok);
    if (ok) out.insert(id, std::move(text));
    return ok;
  });
}

std::optional<QString> StringTableEntry(int fullId) {
  const auto& texts = Table().texts;
  const auto it = texts.constFind(fullId);
  if (it == texts.constEnd()) return std::nullopt;
  return *it;
}

std::optional<QString> LookupText(int id, int languageOffset) {
  if (auto t = StringTableEntry(id + languageOffset)) return t;
  // A language without its own copy shows the English text.
  if (languageOffset != kLanguageEnglish) return StringTableEntry(id);
  return std::nullopt;
}

std::optional<QString> LookupOwnText(int id, int languageOffset) { return StringTableEntry(id + languageOffset); }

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
  static const QHash<int, QList<MessageTemplate>> kAll = [] {
    QHash<int, QList<MessageTemplate>> all;
    const auto& captions = Table().captions;
    for (auto lang = captions.constBegin(); lang != captions.constEnd(); ++lang) {
      QList<MessageTemplate>& list = all[lang.key()];
      for (auto it = lang->constBegin(); it != lang->constEnd(); ++it) {
        if (!it.key().contains(u'%')) continue;
        if (auto t = CompileTemplate(it.key(), it.value())) list.append(std::move(*t));
      }
      // The most specific template first, so a general one cannot take its text.
      std::stable_sort(list.begin(), list.end(), [](const MessageTemplate& a, const MessageTemplate& b) {
        return a.literalLength != b.literalLength ? a.literalLength > b.literalLength
                                                  : a.pattern.pattern() < b.pattern.pattern();
      });
    }
    return all;
  }();
  static const QList<MessageTemplate> kNone;
  const auto it = kAll.constFind(languageOffset);
  return it == kAll.constEnd() ? kNone : *it;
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
  const auto& captions = Table().captions;
  const auto it = captions.constFind(languageOffset);
  return it == captions.constEnd() ? kNone : *it;
}

int StringTableSize(int languageOffset) { return Table().countPerBlock.value(languageOffset, 0); }

}  // namespace mirvane
