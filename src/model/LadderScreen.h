#pragma once
// The ladder window's screen: ten visible lines, each three contact pictures
// with their link pictures and one coil picture, and the colours of the
// pictures. The editor draws by it and the live display of a run colours by
// it, so both name the same picture the same way.

#include <cstdint>

namespace mirvane {

// Picture kinds; also the editor's SelectedCellKind values.
constexpr int kKindContact = 0;
constexpr int kKindLink = 1;
constexpr int kKindCoil = 2;
constexpr int kKindNone = 100;

constexpr int kVisibleRows = 10;
constexpr int kScreenContacts = 30;   // also the number of link cells
constexpr int kMaxTopLine = 240;

// Cell backgrounds and symbol colours (0x00BBGGRR).
constexpr uint32_t kContactBack = 0xFFFFFF;
constexpr uint32_t kLinkBack = 0xE0E0E0;
constexpr uint32_t kCoilBack = 0xFFFFC0;
constexpr uint32_t kSelectedBack = 0xC0C000;
constexpr uint32_t kDefaultDrawColour = 0xFF0000;
constexpr uint32_t kGuideColour = 0x000000;

}  // namespace mirvane
