/*
 * Draws the ladder listing as dots from a glyph table read from a text file, then prints a short
 * text footer beneath it. PrintShort opens the document, loads the table, runs the listing and
 * ends the document. Each cell goes through PrintGlyph, which reports its own failures and returns
 * false, and the listing stops at the first false. The document is already open when the glyph
 * file is read, so a bad file has to end it too.
 */
#include "printing/ShortPrint.h"

#include "model/Language.h"
#include "platform/Prompts.h"
#include "printing/PrinterSetup.h"
#include "printing/TextPages.h"

#include <QFile>

#include <exception>
#include <limits>

namespace mirvane {
namespace {

// Bounds the read of a hostile file: the real one is about 50 KB.
constexpr qint64 kMaxGlyphFileBytes = 4 * 1024 * 1024;

QString Tabs(int n) { return QString(n, QLatin1Char('\t')); }

// Gives the lowest row of the glyph that holds a dot, or -1 for a blank glyph. Dots are stored row
// by row, seven to a row, so index 80 lies in row 11. The code and table size aren't tested here.
int LastDotRow(const GlyphTable& table, int code) {
  int last = -1;
  for (int i = 0; i < kGlyphDots; ++i)
    if (table[static_cast<size_t>(code * kGlyphDots + i)] != 0) last = i / kGlyphColumns;
  return last;
}

}  // namespace

QString PrintFontFileName() { return QStringLiteral("pascii2.txt"); }

std::optional<GlyphTable> LoadGlyphTable(const QString& path, QString* error) {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return std::nullopt;
  };
  QFile f(path);
  if (!f.exists()) return fail(QStringLiteral("File not found: ") + path);
  if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("Permission denied: ") + path);
  QByteArray bytes = f.read(kMaxGlyphFileBytes);
  bytes.replace("\r\n", "\n").replace('\r', '\n');
  GlyphTable table;
  table.reserve(kGlyphTableSize);
  // Fields are separated by commas or line ends; a comma closing a line and
  // empty lines separate nothing more.
  for (QByteArray line : bytes.split('\n')) {
    line = line.trimmed();
    // Without this the split would yield an empty last field, which fails as a type mismatch. Only
    // one comma is removed.
    if (line.endsWith(',')) line.chop(1);
    if (line.isEmpty()) continue;
    for (const QByteArray& raw : line.split(',')) {
      // Tested before the field is parsed, so text after the last needed value can't cause an
      // error.
      if (static_cast<int>(table.size()) == kGlyphTableSize) return table;  // the rest is not read
      bool ok = false;
      const long long v = raw.trimmed().toLongLong(&ok);
      const QString where = QStringLiteral(" (%1, value %2)").arg(path).arg(table.size() + 1);
      if (!ok) return fail(QStringLiteral("Type mismatch") + where);
      if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        return fail(QStringLiteral("Overflow") + where);
      table.push_back(static_cast<int16_t>(v));
    }
  }
  if (static_cast<int>(table.size()) < kGlyphTableSize) return fail(QStringLiteral("Input past end of file: ") + path);
  return table;
}

bool PrintGlyph(PrintSurface& s, const GlyphTable& table, int col, int row, int code, Prompts& prompts) {
  // With both tests passed, the last index read is at most 274 * 84 - 1 = 23015, which is inside
  // the table.
  if (code < 0 || code >= kGlyphCount || static_cast<int>(table.size()) < kGlyphTableSize) {
    prompts.Message(QStringLiteral("Subscript out of range"), PromptIcon::Critical);
    return false;
  }
  try {
    // The index runs on through both loops because the dots are stored row by row.
    size_t i = static_cast<size_t>(code) * kGlyphDots;
    for (int r = 0; r < kGlyphRows; ++r) {
      for (int c = 0; c < kGlyphColumns; ++c, ++i)
        if (table[i] != 0) s.SetPoint(GlyphDotX(col, c), GlyphDotY(row, r), kGlyphDotDiameter);
    }
  } catch (const std::exception& e) {
    prompts.Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
    return false;
  }
  return true;
}

QStringList ShortFooterFileNameLines(const QString& programTitle) {
  return WrapPieces(Tabs(2) + QStringLiteral("File Name    : ") + programTitle, Tabs(3));
}

void PrintShortListing(PrintSurface& s, const GlyphTable& table, const ProgramData& p, int languageOffset,
                       Prompts& prompts) {
  for (int j = 0; j < 5; ++j) {
    for (int k = 0; k < 50; ++k) {
      const int n = 50 * j + k + 1;
      const QString t = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
      const int base = 18 * j;
      // The && chain stops at the first failed glyph, so the user sees one message and not one for
      // each glyph after it.
      bool ok = PrintGlyph(s, table, base, k, t[0].unicode(), prompts) &&
                PrintGlyph(s, table, base + 1, k, t[1].unicode(), prompts) &&
                PrintGlyph(s, table, base + 2, k, t[2].unicode(), prompts) &&
                PrintGlyph(s, table, base + 3, k, kShortSeparatorGlyph, prompts);
      for (int l = 0; ok && l < kCellsPerLine; ++l)
        ok = PrintGlyph(s, table, base + 4 + l, k, p.LadderGrid[static_cast<size_t>((n - 1) * kCellsPerLine + l)],
                        prompts);
      if (!ok) return;
    }
  }
  for (int i = 0; i < 80; ++i)
    if (!PrintGlyph(s, table, i, kShortRuleRow, kShortRuleGlyph, prompts)) return;
  // The text goes on below the last dot drawn.
  const int lastRow = std::max(0, LastDotRow(table, kShortRuleGlyph));
  const QStringList fileLines = ShortFooterFileNameLines(p.ProgramTitle);
  // The 7 counts the PrintText calls before the file-name lines, blank ones included; keep it in
  // step with them.
  s.SetTextTop(GlyphDotY(kShortRuleRow, lastRow), 7 + static_cast<int>(fileLines.size()));
  const auto& tb = p.TitleBlock;
  auto label = [languageOffset](int id) { return ResText(id, languageOffset) + QLatin1Char(' '); };
  s.PrintText(QString());
  s.PrintText(Tabs(2) + ResText(4123, languageOffset) + QStringLiteral(" 1"));
  s.PrintText(QString());
  s.PrintText(Tabs(2) + label(4055) + tb[0]);
  s.PrintText(Tabs(2) + label(4057) + tb[1]);
  s.PrintText(Tabs(2) + label(4122) + tb[3]);
  s.PrintText(Tabs(2) + label(4056) + tb[2] + Tabs(2) + label(4050) + tb[4]);
  for (const QString& line : fileLines) s.PrintText(line);
}

void PrintShort(const ProgramData& p, PrinterAccess& printers, Prompts& prompts, int languageOffset,
                const QString& fontPath) {
  std::unique_ptr<PrintSurface> surface = SetupPrinter(printers, prompts, languageOffset, PrintOrientation::Portrait);
  if (!surface) return;
  // Used on the failure paths, so an error from EndDoc itself is swallowed and can't hide the
  // message or escape a handler.
  auto end = [&surface] {
    try {
      surface->EndDoc();
    } catch (const std::exception&) {
    }
  };
  QString error;
  const std::optional<GlyphTable> table = LoadGlyphTable(fontPath, &error);
  if (!table) {
    end();
    prompts.Message(error, PromptIcon::Critical);
    return;
  }
  try {
    // Also returns normally after a failed glyph, which has been reported by then; the document is
    // ended all the same.
    PrintShortListing(*surface, *table, p, languageOffset, prompts);
    surface->EndDoc();
  } catch (const PrintFileError& e) {
    end();
    prompts.Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
  } catch (const PrintError&) {
    end();  // the printer's own failure ends the print without a message
  } catch (const std::exception& e) {
    end();
    prompts.Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
  }
}

}  // namespace mirvane
