#pragma once
// Command ids in gtest messages by their object names.

#include "commands/CommandIds.h"

#include <ostream>

namespace mirvane {

inline std::ostream& operator<<(std::ostream& os, CommandId id) { return os << CommandName(id).toStdString(); }
inline std::ostream& operator<<(std::ostream& os, ButtonId id) { return os << ButtonName(id).toStdString(); }
inline std::ostream& operator<<(std::ostream& os, PrintEntryId id) { return os << PrintEntryName(id).toStdString(); }

}  // namespace mirvane
