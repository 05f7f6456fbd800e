/*
 * Finds the program texts that would lose characters in a code page and asks the user whether to
 * save all the same. ConfirmUnholdableTexts runs the search, returns true without a prompt when it
 * finds nothing, and otherwise turns the list into one question. The program is taken as const
 * throughout, so neither the search nor the answer changes it.
 */
#include "model/UnholdableTexts.h"

#include "model/Language.h"
#include "platform/Prompts.h"

#include <iterator>

namespace mirvane {
namespace {

// The captions of the print-footer entries 0..5 (project, author, version,
// approved by, date, page).
constexpr int kTitleBlockCaptions[] = {4055, 4057, 4056, 4122, 4050, 4123};

// Shown numbers count from 1, and a time switch has a three-letter prefix in place of the kind's
// letter: index 0 gives "RTC1".
QString ElementName(ElementKind kind, int zeroBased) {
  const QString letter =
      kind == ElementKind::TimeSwitch ? QStringLiteral("RTC") : QString(QLatin1Char(KindInfo(kind).letter));
  return letter + QString::number(zeroBased + 1);
}

// "Project :" -> "Project".
QString WithoutColon(QString caption) {
  // The second trim removes the blank that stood before the colon.
  caption = caption.trimmed();
  if (caption.endsWith(u':')) caption.chop(1);
  return caption.trimmed();
}

}  // namespace

std::vector<UnholdableText> FindUnholdableTexts(const ProgramData& p, int languageOffset, CodePage codePage) {
  std::vector<UnholdableText> out;
  // `place` is a function, not a string, so the caption is looked up and filled in only for a text
  // that would lose something.
  auto check = [&](const QString& text, auto place) {
    QStringList lost = UnholdableCharacters(text, codePage);
    if (!lost.isEmpty()) out.push_back({place(), std::move(lost)});
  };
  // The order of the three loops is the order of the result, and so decides which texts the
  // question names and which it only counts.
  for (const ElementKindInfo& info : kElementKinds) {
    for (int i = 0; i < info.count; ++i) {
      check(p.Comment(info.kind, i), [&] {
        return CaptionText(QStringLiteral("Comment of %1"), languageOffset).arg(ElementName(info.kind, i));
      });
    }
  }
  for (int line = 0; line < kLadderLines; ++line) {
    check(p.LineComments[static_cast<size_t>(line)], [&] {
      return CaptionText(QStringLiteral("Comment of line %1"), languageOffset).arg(line + 1);
    });
  }
  for (int i = 0; i < kTitleBlockEntries; ++i) {
    check(p.TitleBlock[static_cast<size_t>(i)], [&] {
      // Entries beyond the caption table go by their number: index 6 becomes "7".
      const QString entry = i < static_cast<int>(std::size(kTitleBlockCaptions))
                                ? WithoutColon(ResText(kTitleBlockCaptions[i], languageOffset))
                                : QString::number(i + 1);
      return CaptionText(QStringLiteral("%1 (print footer)"), languageOffset).arg(entry);
    });
  }
  return out;
}

QString UnholdableTextsQuestion(const std::vector<UnholdableText>& texts, int languageOffset) {
  QStringList lines;
  for (size_t i = 0; i < texts.size() && i < static_cast<size_t>(kMaxNamedTexts); ++i)
    lines << texts[i].place + QStringLiteral(": ") + NamedCharacters(texts[i].characters);
  // With 15 texts the question has 12 named lines and then "... and 3 more".
  if (texts.size() > static_cast<size_t>(kMaxNamedTexts)) {
    lines << CaptionText(QStringLiteral("... and %1 more"), languageOffset)
                 .arg(texts.size() - static_cast<size_t>(kMaxNamedTexts));
  }
  return CaptionText(QStringLiteral("These texts hold characters that a program file cannot store in the chosen "
                                    "language:\n\n%1\n\nSave anyway, with \"?\" in their place? Choose No to go back "
                                    "to the program without saving."),
                     languageOffset)
      .arg(lines.join(u'\n'));
}

bool ConfirmUnholdableTexts(const ProgramData& p, int languageOffset, Prompts& prompts) {
  const std::vector<UnholdableText> texts = FindUnholdableTexts(p, languageOffset);
  if (texts.empty()) return true;
  // An answer other than Yes means the file is not to be written.
  return prompts.Message(UnholdableTextsQuestion(texts, languageOffset), PromptIcon::Warning, PromptButtons::YesNo,
                         kProductTitle) == PromptAnswer::Yes;
}

}  // namespace mirvane
