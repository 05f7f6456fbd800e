/*
 * Converts menu command, toolbar button and print entry ids to their names and back, and computes
 * ids inside numbered families. Both directions use the same name arrays, whose positions are the
 * id values; lookups by name go through a hash built from them.
 */
#include "commands/CommandIds.h"

#include "commands/MenuTree.h"

#include <QHash>
#include <QtGlobal>

#include <array>

namespace mirvane {
namespace {

// The indexed form puts the number in brackets: base mnuEditProperties with 3 becomes
// "mnuEditProperties(3)", while the enum member is mnuEditProperties_3.
#define MIRVANE_NAME_PLAIN(name) #name,
#define MIRVANE_NAME_INDEXED(base, i) #base "(" #i ")",
constexpr const char* kCommandNames[] = {MIRVANE_MENU_ENTRY_IDS(MIRVANE_NAME_PLAIN, MIRVANE_NAME_INDEXED)};
constexpr const char* kButtonNames[] = {MIRVANE_TOOLBAR_BUTTON_IDS(MIRVANE_NAME_PLAIN)};
#undef MIRVANE_NAME_PLAIN
#undef MIRVANE_NAME_INDEXED
// Written by hand, so the order must follow PrintEntryId; the assertion below checks the count,
// not the order.
constexpr const char* kPrintEntryNames[] = {"Program In Short", "Program In Detail", "Parameters", "Comments"};

static_assert(std::size(kCommandNames) == kCommandIdCount);
static_assert(std::size(kButtonNames) == kButtonIdCount);
static_assert(std::size(kPrintEntryNames) == kPrintEntryIdCount);

// The members of an indexed family are consecutive ids.
constexpr int Span(CommandId first, CommandId last) { return static_cast<int>(last) - static_cast<int>(first) + 1; }
// Ids 0 to 18 span 18 - 0 + 1 = 19. Member relies on this when it adds an index to the first id.
static_assert(Span(CommandId::mnuEditProperties_0, CommandId::mnuEditProperties_18) == kCellPropertyItems);
static_assert(Span(CommandId::mnuViewEditModeMode_0, CommandId::mnuViewEditModeMode_2) == 3);
static_assert(Span(CommandId::mnuEditLevRetNonRet_0, CommandId::mnuEditLevRetNonRet_1) == 2);
static_assert(Span(CommandId::mnuEditSetRetNonRet_0, CommandId::mnuEditSetRetNonRet_1) == 2);
static_assert(Span(CommandId::mnuEditResetRetNonRet_0, CommandId::mnuEditResetRetNonRet_1) == 2);

// The match is exact and case-sensitive. The hash is built on the first call and kept for each
// pair of Id and N, so one Id type must not be used with two arrays of equal length.
template <typename Id, std::size_t N>
std::optional<Id> Find(const char* const (&names)[N], const QString& name) {
  static const QHash<QString, Id> byName = [&names] {
    QHash<QString, Id> h;
    for (std::size_t i = 0; i < N; ++i) h.insert(QString::fromLatin1(names[i]), static_cast<Id>(i));
    return h;
  }();
  const auto it = byName.constFind(name);
  if (it == byName.constEnd()) return std::nullopt;
  return *it;
}

// A bad index stops a debug build; otherwise it yields the first member, so the result stays
// inside the family.
CommandId Member(CommandId first, int index, int count) {
  Q_ASSERT_X(index >= 0 && index < count, "CommandId", "index outside its family");
  if (index < 0 || index >= count) index = 0;
  return static_cast<CommandId>(static_cast<int>(first) + index);
}

}  // namespace

// The id indexes the array unchecked, so it must be a real member and not the count.
QString CommandName(CommandId id) { return QString::fromLatin1(kCommandNames[static_cast<int>(id)]); }
QString ButtonName(ButtonId id) { return QString::fromLatin1(kButtonNames[static_cast<int>(id)]); }
QString PrintEntryName(PrintEntryId id) { return QString::fromLatin1(kPrintEntryNames[static_cast<int>(id)]); }

std::optional<CommandId> FindCommandId(const QString& name) { return Find<CommandId>(kCommandNames, name); }
std::optional<ButtonId> FindButtonId(const QString& key) { return Find<ButtonId>(kButtonNames, key); }
std::optional<PrintEntryId> FindPrintEntryId(const QString& key) { return Find<PrintEntryId>(kPrintEntryNames, key); }

CommandId EditPropertiesItem(int index) { return Member(CommandId::mnuEditProperties_0, index, kCellPropertyItems); }
CommandId ViewEditModeItem(int index) { return Member(CommandId::mnuViewEditModeMode_0, index, 3); }

// `menu` picks the family and `index` the entry: 1 and 1 give mnuEditSetRetNonRet_1. Without
// assertions a menu outside 0..2 falls back to the first family.
CommandId RetentiveItem(int menu, int index) {
  static constexpr CommandId kFirst[3] = {CommandId::mnuEditLevRetNonRet_0, CommandId::mnuEditSetRetNonRet_0,
                                          CommandId::mnuEditResetRetNonRet_0};
  Q_ASSERT_X(menu >= 0 && menu < 3, "CommandId", "retentive menu outside 0..2");
  return Member(kFirst[menu >= 0 && menu < 3 ? menu : 0], index, 2);
}

}  // namespace mirvane
