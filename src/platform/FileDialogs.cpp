#include "platform/FileDialogs.h"

namespace mirvane {
namespace {

class NullFileDialogs final : public FileDialogs {
 public:
  std::optional<FileDialogResult> ShowOpen(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<FileDialogResult> ShowSave(const FileDialogRequest&) override { return std::nullopt; }
};

NullFileDialogs g_nullDialogs;
FileDialogs* g_dialogs = &g_nullDialogs;

}  // namespace

FileDialogs& AppFileDialogs() { return *g_dialogs; }
void SetAppFileDialogs(FileDialogs* dialogs) { g_dialogs = dialogs ? dialogs : &g_nullDialogs; }

}  // namespace mirvane
