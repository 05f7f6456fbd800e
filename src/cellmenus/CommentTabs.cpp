/*
 * Describes the comment tabs, picks those that apply to a program, and moves element comments
 * between the program and editable work copies. Edits stay in the copies taken by
 * LoadCommentWorkCopies until StoreCommentWorkCopies cleans them and writes them back.
 */
#include "cellmenus/CommentTabs.h"

#include "model/ModelTable.h"

namespace mirvane {

namespace {

// Row order is the order in which tabs are listed. The first text is the lookup key, so changing
// its spelling breaks callers that hold the old one.
constexpr std::array<CommentTabDef, kElementKindCount> kTabs = {{
    {"Input I", 4058, ElementKind::I, "I "},
    {"Input J", 4059, ElementKind::J, "J "},
    {"Input K", 4060, ElementKind::K, "K "},
    {"Input L", 4061, ElementKind::L, "L "},
    {"Output Q", 4062, ElementKind::Q, "Q "},
    {"Output U", 4063, ElementKind::U, "U "},
    {"Output V", 4064, ElementKind::V, "V "},
    {"Output W", 4065, ElementKind::W, "W "},
    {"Timers", 4066, ElementKind::T, "T "},
    {"Counters", 4067, ElementKind::C, "C "},
    {"Comapre Counters", 4068, ElementKind::P, "P "},
    {"Auxiliary Relays", 4069, ElementKind::M, "M "},
    {"Analog Functions", 4070, ElementKind::A, "A "},
    {"Time Switches", 4071, ElementKind::TimeSwitch, "RTC "},
    {"Z Keys", 4072, ElementKind::Z, "Z "},
    {"Soft text", 4133, ElementKind::X, "X "},
    {"Hour Meter", 4303, ElementKind::H, "H "},
}};

// The analog tab is removed only for the models known to have no analog inputs.
bool ShowsAnalogTab(int model) { return !ModelRowOf(model) || ModelHasAnalogInputs(model); }

}  // namespace

std::span<const CommentTabDef> CommentTabs() { return kTabs; }

// The match is exact and case-sensitive. The result points into the static table, so it stays
// valid, and is null for an unknown key.
const CommentTabDef* FindCommentTab(const QString& key) {
  for (const auto& t : kTabs)
    if (key == QLatin1String(t.key)) return &t;
  return nullptr;
}

QStringList PresentCommentTabKeys(const ProgramData& p) {
  QStringList keys;
  for (const auto& t : kTabs) {
    switch (t.kind) {
      case ElementKind::J: case ElementKind::U:
        // Each module flag governs an input and an output tab together. The continue applies to
        // the loop, not the switch, and so skips adding the key.
        if (!p.ExtModuleSelected[0]) continue;
        break;
      case ElementKind::K: case ElementKind::V:
        if (!p.ExtModuleSelected[1]) continue;
        break;
      case ElementKind::L: case ElementKind::W:
        if (!p.ExtModuleSelected[2]) continue;
        break;
      case ElementKind::A:
        if (!ShowsAnalogTab(p.DeviceModelIndex)) continue;
        break;
      default: break;
    }
    keys << QString::fromLatin1(t.key);
  }
  return keys;
}

CommentWorkCopies LoadCommentWorkCopies(const ProgramData& p) {
  CommentWorkCopies w;
  for (const auto& info : kElementKinds) {
    QStringList& list = w[static_cast<size_t>(info.kind)];
    for (int i = 0; i < info.count; ++i) list << p.Comment(info.kind, i);
  }
  return w;
}

void StoreCommentWorkCopies(ProgramData& p, const CommentWorkCopies& w) {
  for (const auto& info : kElementKinds) {
    const QStringList& list = w[static_cast<size_t>(info.kind)];
    // A list shorter than the element count leaves the remaining comments unchanged, and surplus
    // entries are ignored.
    for (int i = 0; i < info.count && i < list.size(); ++i) {
      QString text = list[i];
      // The pair goes first so that a line break becomes one space, not two. Cutting to length
      // comes last and counts the text after replacement.
      text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
      text.replace(u'\r', u' ');
      text.replace(u'\n', u' ');
      p.Comment(info.kind, i) = text.left(kElementCommentMax);
    }
  }
}

// A line feed is not treated as Return and falls through to Edit.
CommentKey CommentKeyAction(QChar typed) {
  if (typed == u'\r' || typed == u'\t') return CommentKey::NextRow;
  if (typed == u',' || typed == u'&') return CommentKey::Discard;
  return CommentKey::Edit;
}

}  // namespace mirvane
