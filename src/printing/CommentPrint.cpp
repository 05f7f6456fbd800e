/*
 * Prints an element list and the program lines' comments as text pages. PrintAllComments drives
 * it: it stops early when there is nothing to print or no printer surface, refreshes the used
 * flags, then hands one TextPrint through the sections to ClosePrint. Elements are chosen in two
 * ways: some kinds are searched for in the ladder grid, the others are read from flags in their
 * tables. Those flags must be current before PrintCommentSections runs, so a caller that bypasses
 * PrintAllComments has to refresh them itself.
 */
#include "printing/CommentPrint.h"

#include "editor/LineOperations.h"
#include "model/Language.h"
#include "model/ProgramOps.h"
#include "model/TextHelpers.h"
#include "platform/Prompts.h"
#include "printing/PrinterSetup.h"

#include <algorithm>
#include <exception>

namespace mirvane {
namespace {

QString Tabs(int n) { return QString(n, QLatin1Char('\t')); }

// Answers prompts without showing a box, so the grid search in Placed can run once per element
// number during a print without stopping for the user.
class NoPrompts : public Prompts {
 public:
  PromptAnswer Message(const QString&, PromptIcon, PromptButtons, const QString&) override { return PromptAnswer::Ok; }
  std::optional<QString> Input(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

// Placed in the ladder as a contact or a coil, normally open or closed.
bool Placed(const ProgramData& p, const QString& label, int zeroBased) {
  NoPrompts quiet;
  return FindElementCell(p.LadderGrid, label, EncodeNumber(zeroBased), -1, 0, quiet) != -1;
}

// Reads the flag straight from the kind's table with no range check: n is 0-based and must lie
// below that kind's count, as the loop in PrintElementSection ensures. Kinds without a case here
// give false and would vanish from the print if their section asked for used flags.
bool UsedFlag(const ProgramData& p, ElementKind kind, int n) {
  const size_t i = static_cast<size_t>(n);
  switch (kind) {
    case ElementKind::T: return p.TimerTable[i][0] & kFlagUsed;
    case ElementKind::C: return p.CounterTable[i][0] & kFlagUsed;
    case ElementKind::P: return p.CompareTable[i][0] & kFlagUsed;
    case ElementKind::A: return p.AnalogTable[i][0] & kFlagUsed;
    case ElementKind::TimeSwitch: return p.TimeSwitchTable[i][0] & kFlagUsed;
    case ElementKind::H: return p.HourMeterTable[i][0] & kFlagUsed;
    case ElementKind::X: return p.SoftTextUsed[i] == 1;
    default: return false;
  }
}

void PrintElementSection(TextPrint& t, const QString& title, std::initializer_list<ElementKind> kinds,
                         bool byUsedFlag) {
  const ProgramData& p = t.program;
  bool any = false;
  for (ElementKind kind : kinds) {
    const ElementKindInfo& info = KindInfo(kind);
    const QString label = kind == ElementKind::TimeSwitch ? QStringLiteral("RTC") : QString(QLatin1Char(info.letter));
    for (int n = 0; n < info.count; ++n) {
      const bool listed = byUsedFlag ? UsedFlag(p, kind, n) : Placed(p, label, n);
      if (!listed) continue;
      if (!any) {
        // A heading never ends a page: it goes with its first row.
        KeepLinesTogether(t, kHeadingLines + 1);
        PrintSectionHeader(t, title);
        any = true;
      }
      PrintLine(t, Tabs(4) + label + QString::number(n + 1) + Tabs(1) + QStringLiteral(" - ") + Tabs(2) +
                       p.Comment(kind, n));
    }
  }
}

}  // namespace

QStringList LineCommentLines(int n, const QString& comment) {
  const QString s = QStringLiteral("Line - ") + QString::number(n + 1) + QStringLiteral(" : ") + comment;
  QStringList out;
  for (const QString& part : s.split(QStringLiteral("\r\n"))) {
    // Every piece of a wrapped part carries 55 characters of text after its four tabs.
    QString rest = part;
    while (rest.size() > kWrapWidth) {
      out << Tabs(4) + rest.left(kWrapWidth) + QStringLiteral(" - ");
      rest = rest.mid(kWrapWidth);
    }
    out << Tabs(4) + rest;
  }
  return out;
}

void PrintCommentSections(TextPrint& t) {
  using K = ElementKind;
  PrintElementSection(t, QStringLiteral("Inputs                 "), {K::I, K::J, K::K, K::L}, false);
  PrintElementSection(t, QStringLiteral("Outputs              "), {K::Q, K::U, K::V, K::W}, false);
  PrintElementSection(t, QStringLiteral("Auxiliary Relay      "), {K::M}, false);
  PrintElementSection(t, QStringLiteral("Timers               "), {K::T}, true);
  PrintElementSection(t, QStringLiteral("Counters             "), {K::C}, true);
  PrintElementSection(t, QStringLiteral("Compare Counters     "), {K::P}, true);
  PrintElementSection(t, QStringLiteral("Analog Function      "), {K::A}, true);
  PrintElementSection(t, QStringLiteral("Time Switch          "), {K::TimeSwitch}, true);
  PrintElementSection(t, QStringLiteral("Soft Text Message Box"), {K::X}, true);
  PrintElementSection(t, QStringLiteral("Z - Keys             "), {K::Z}, false);
  PrintElementSection(t, QStringLiteral("Hour Meter             "), {K::H}, true);
  const auto& comments = t.program.LineComments;
  const auto first = std::find_if(comments.begin(), comments.end(), [](const QString& c) { return !c.isEmpty(); });
  if (first != comments.end()) KeepLinesTogether(t, kHeadingLines + 1);
  // Unlike the element sections, this heading prints even when no line has a comment; there is
  // then no first row to keep with it.
  PrintSectionHeader(t, QStringLiteral("Program Lines           "));
  for (int n = 0; n < kLadderLines; ++n) {
    const QString& c = t.program.LineComments[static_cast<size_t>(n)];
    if (c.isEmpty()) continue;
    for (const QString& line : LineCommentLines(n, c)) PrintLine(t, line);
    PrintLine(t, QString());
  }
}

void PrintAllComments(ProgramData& p, PrinterAccess& printers, Prompts& prompts, int languageOffset) {
  bool anyLineComment = false;
  for (const QString& c : p.LineComments) anyLineComment = anyLineComment || !c.isEmpty();
  if (LastUsedLine(p) == 0 && !anyLineComment) {
    prompts.Message(ResText(4208, languageOffset), PromptIcon::Warning);
    return;
  }
  std::unique_ptr<PrintSurface> surface = SetupPrinter(printers, prompts, languageOffset, PrintOrientation::Portrait);
  if (!surface) return;
  // Must precede the sections, which read these flags; it is also why the program is taken by
  // non-const reference.
  UpdateBlockUsedFlags(p);
  TextPrint t(*surface, p);
  try {
    PrintCommentSections(t);
    ClosePrint(t);
  } catch (const std::exception& e) {
    // Ending the document may fail as well. That second failure is dropped so the user is shown
    // the first one, which explains what went wrong.
    try {
      surface->EndDoc();
    } catch (const std::exception&) {
    }
    ReportPrintFailure(prompts, QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace mirvane
