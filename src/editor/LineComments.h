#pragma once
// Line comments as the ladder window's comment boxes take them: the accepted
// character set, the cleaning of text that holds other characters, the
// storage form (CR LF line breaks) and the dropped-file test of the window.

#include <QString>

#include <functional>

namespace mirvane {

class Prompts;

constexpr int kLineCommentMaxLength = 600;

// A character the user may type into a line comment (line feed excluded): one
// of the list, which the active code page holds.
bool IsCommentCharacter(QChar c);

// The text to keep for a line comment. Unchanged when every character is in the
// set (or is a line feed); otherwise asks string 130 (Yes/No): Yes gives the
// text without every occurrence of each refused character, No gives
// `textBeforeEdit`.
QString FindSpecialCharacter(const QString& text, const QString& textBeforeEdit, int languageOffset,
                             Prompts& prompts);

// Box text (line feeds) <-> stored comment (CR LF). The stored form keeps at
// most kLineCommentMaxLength characters and never ends in half a line break.
QString CommentForStorage(const QString& boxText);
QString CommentForBox(const QString& stored);

// A file dropped on the ladder window: true when its name ends exactly in
// ".tw6", ".jw6" or ".kw6" (case matters); otherwise shows string 4302 titled
// "Error" and gives false.
bool AcceptDroppedProgramFile(const QString& path, int languageOffset, Prompts& prompts);

}  // namespace mirvane
