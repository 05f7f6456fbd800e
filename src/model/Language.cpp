#include "model/Language.h"

#include "model/Config.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <cmath>

namespace mirvane {
namespace {

struct StringTable {
  QHash<int, QString> texts;
  QHash<int, int> countPerBlock;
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
    return t;
  }();
  return table;
}

}  // namespace

int StringTableParser::Parse(const QString& content, QHash<int, QString>& out) {
  int count = 0;
  const QStringList lines = content.split(u'\n');
  for (QString line : lines) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype tab = line.indexOf(u'\t');
    if (tab <= 0) continue;
    bool ok = false;
    const int id = line.left(tab).toInt(&ok);
    if (!ok) continue;
    out.insert(id, Unescape(QStringView(line).mid(tab + 1)));
    ++count;
  }
  return count;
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

int StringTableSize(int languageOffset) { return Table().countPerBlock.value(languageOffset, 0); }

}  // namespace mirvane
