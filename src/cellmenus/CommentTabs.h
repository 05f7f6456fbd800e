#pragma once
// The tabs of the comments dialog and the comment texts they edit: one tab
// per element kind, in the dialog's own order, present by the model and the
// expansion modules.

#include "model/ProgramData.h"

#include <QString>
#include <QStringList>

#include <array>
#include <span>

namespace mirvane {

struct CommentTabDef {
  const char* key;      // fixed identifier of the tab
  int captionId;        // string id of its caption
  ElementKind kind;     // the comment table behind it
  const char* prefix;   // row label prefix ("I ", "RTC ")
};

// All 17 tabs in the dialog's order.
std::span<const CommentTabDef> CommentTabs();
const CommentTabDef* FindCommentTab(const QString& key);

// The keys of the tabs the dialog shows for this program: the J/U, K/V and
// L/W tabs only with their module, the analog tab only on models with analog inputs.
QStringList PresentCommentTabKeys(const ProgramData& p);

// The working copies: one list per comment table, sized by the kind's count.
using CommentWorkCopies = std::array<QStringList, kElementKindCount>;

CommentWorkCopies LoadCommentWorkCopies(const ProgramData& p);
// Writes every working copy back. A comment is one line of at most 50
// characters: each line break
// (which a paste can bring) becomes a blank.
void StoreCommentWorkCopies(ProgramData& p, const CommentWorkCopies& w);

// The key filter of the comment box.
enum class CommentKey { NextRow, Discard, Edit };
CommentKey CommentKeyAction(QChar typed);

}  // namespace mirvane
