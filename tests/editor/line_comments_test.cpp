/*
 * Checks the rules for line comments and for files dropped on the window. A character test decides
 * what may stay, and FindSpecialCharacter applies it to a whole text, asking through scripted
 * prompts whose answers are queued before the call. The remaining tests cover the change of line
 * breaks between box and storage, the length limit, and the file suffixes accepted on a drop.
 */
#include "editor/LineComments.h"
#include "model/Language.h"
#include "support/ScopedCodePage.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using test::ScopedScriptedPrompts;

TEST(LineComments, CharacterSet) {
  for (QChar c : QString::fromUtf8("aZ09 ~!`{}€¡«»¿ÁÉÍÑÓÚÜáéíñóúü\r")) EXPECT_TRUE(IsCommentCharacter(c)) << int(c.unicode());
  // The line feed is refused here, yet FindSpecialCharacter lets it through in
  // CleanTextPassesWithoutAQuestion, so the two do not treat line breaks alike.
  for (QChar c : QString::fromUtf8("\t\n\x7fçÀãØ✓\u0101")) EXPECT_FALSE(IsCommentCharacter(c)) << int(c.unicode());
}

TEST(LineComments, CharacterSetAlsoKeepsToTheCodePageOfTheFile) {
  // The list stays one of Windows-1252 codes: Polish letters are not in it
  // even in Polish, and its four characters Windows-1250 lacks are refused there.
  test::ScopedCodePage polish(CodePage::Windows1250);
  for (QChar c : QString::fromUtf8("aZ09 ~€«»ÁÉÍÓÚÜáéíóúü\r")) EXPECT_TRUE(IsCommentCharacter(c)) << int(c.unicode());
  for (QChar c : QString::fromUtf8("¡¿Ññłżń")) EXPECT_FALSE(IsCommentCharacter(c)) << int(c.unicode());
  ScopedScriptedPrompts prompts;
  prompts.QueueAnswer(PromptAnswer::Yes);
  // ñ and ¿ have no place in Windows-1250 and go; í is in both code pages and stays. Both losses
  // are covered by a single question.
  EXPECT_EQ(FindSpecialCharacter(QString::fromUtf8("Año ¿sí?"), "old", kLanguagePolish, prompts), QString::fromUtf8("Ao sí?"));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, ResText(130, kLanguagePolish));
}

TEST(LineComments, CleanTextPassesWithoutAQuestion) {
  ScopedScriptedPrompts prompts;
  const QString text = QString::fromUtf8("Pump é Ñ\nsecond line");
  EXPECT_EQ(FindSpecialCharacter(text, "before", 0, prompts), text);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST(LineComments, RefusedCharactersAreRemovedOnYesAndTheOldTextComesBackOnNo) {
  ScopedScriptedPrompts prompts;
  prompts.QueueAnswer(PromptAnswer::Yes);
  EXPECT_EQ(FindSpecialCharacter("a\tb\tc\td", "old", 0, prompts), "abcd");
  ASSERT_EQ(prompts.shown().size(), 1u);  // one question for all occurrences
  EXPECT_EQ(prompts.shown()[0].text, ResText(130, 0));
  EXPECT_EQ(prompts.shown()[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information);
  EXPECT_EQ(prompts.shown()[0].title, "Mirvane");

  prompts.QueueAnswer(PromptAnswer::No);
  // No returns the previous text whole, not the typed text with the refused characters taken out.
  EXPECT_EQ(FindSpecialCharacter(QString::fromUtf8("x\tyç"), "old", 900, prompts), "old");
  EXPECT_EQ(prompts.shown().back().text, ResText(130, 900));
}

TEST(LineComments, StoredWithCrLf) {
  EXPECT_EQ(CommentForStorage("one\ntwo\n"), "one\r\ntwo\r\n");
  EXPECT_EQ(CommentForStorage("one\r\ntwo"), "one\r\ntwo");
  EXPECT_EQ(CommentForBox("one\r\ntwo"), "one\ntwo");
  // Going to the box and back must give the same text, the empty line between the two breaks
  // included.
  EXPECT_EQ(CommentForStorage(CommentForBox("a\r\n\r\nb")), "a\r\n\r\nb");

  // The limit never leaves half a line break behind.
  EXPECT_EQ(CommentForStorage(QString(kLineCommentMaxLength + 5, u'x')).size(), kLineCommentMaxLength);
  // The line feed would become two characters and the limit would fall between them, so the
  // carriage return is dropped as well and the result is one short of the limit.
  const QString split = CommentForStorage(QString(kLineCommentMaxLength - 1, u'x') + QStringLiteral("\ny"));
  EXPECT_EQ(split, QString(kLineCommentMaxLength - 1, u'x'));
}

TEST(LineComments, DroppedFileNames) {
  ScopedScriptedPrompts prompts;
  EXPECT_TRUE(AcceptDroppedProgramFile("/home/u/pump.kw6", 0, prompts));
  EXPECT_TRUE(AcceptDroppedProgramFile("/home/u/old.jw6", 0, prompts));
  EXPECT_TRUE(AcceptDroppedProgramFile("/home/u/older.tw6", 0, prompts));
  EXPECT_TRUE(prompts.shown().empty());
  // The suffix is compared with its case, and a name that merely ends in kw6 without the dot is
  // refused too.
  for (const char* name : {"/home/u/PUMP.KW6", "/home/u/pump.txt", "/home/u/kw6"}) {
    EXPECT_FALSE(AcceptDroppedProgramFile(name, 0, prompts)) << name;
    EXPECT_EQ(prompts.shown().back().text, ResText(4302, 0));
    EXPECT_EQ(prompts.shown().back().title, "Error");
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Warning);
  }
}

}  // namespace
}  // namespace mirvane
