#pragma once
// The short print: all 250 lines on one portrait page as a dot listing, each
// cell drawn as a 7 x 12 dot glyph from the print font file, five blocks of
// 50 lines side by side, a rule and a short footer.

#include "model/ProgramData.h"
#include "printing/PrintSurface.h"

#include <QString>

#include <optional>
#include <vector>

namespace mirvane {

class PrinterAccess;
class Prompts;

constexpr int kGlyphCount = 274;
constexpr int kGlyphRows = 12, kGlyphColumns = 7;
constexpr int kGlyphDots = kGlyphRows * kGlyphColumns;  // 84
constexpr int kGlyphTableSize = 23017;                  // 274 glyphs and one spare value
constexpr int kGlyphDotPitch = 16;                      // twips between dots
constexpr int kGlyphLeft = 1200, kGlyphTop = 700;       // twips
constexpr int kGlyphDotDiameter = 14;                   // twips: 6 pixels of a 600 dpi printer
constexpr int kShortRuleRow = 66;
constexpr int kShortRuleGlyph = 133;
constexpr int kShortSeparatorGlyph = 128;

using GlyphTable = std::vector<int16_t>;

// The print font's file name beside the program.
QString PrintFontFileName();

// Reads the first 23017 values of the glyph file (numbers separated by commas
// or line ends). nullopt and the description when the file is missing or
// unreadable, too short, or holds a field that is no 16-bit whole number.
std::optional<GlyphTable> LoadGlyphTable(const QString& path, QString* error);

// Where dot (c, r) of the glyph at glyph column `col`, glyph row `row` goes (twips).
constexpr int GlyphDotX(int col, int c) { return kGlyphLeft + kGlyphDotPitch * (c + kGlyphColumns * col); }
constexpr int GlyphDotY(int row, int r) { return kGlyphTop + kGlyphDotPitch * (r + kGlyphRows * row); }

// Draws glyph `code`; a code outside the table is reported (critical) and gives false.
bool PrintGlyph(PrintSurface& s, const GlyphTable& table, int col, int row, int code, Prompts& prompts);

// The listing, the rule and the footer; stops at the first glyph that fails.
void PrintShortListing(PrintSurface& s, const GlyphTable& table, const ProgramData& p, int languageOffset,
                       Prompts& prompts);

// The footer's file-name lines for a program title.
QStringList ShortFooterFileNameLines(const QString& programTitle);

// The command, reading the glyph file at `fontPath`.
void PrintShort(const ProgramData& p, PrinterAccess& printers, Prompts& prompts, int languageOffset,
                const QString& fontPath);

}  // namespace mirvane
