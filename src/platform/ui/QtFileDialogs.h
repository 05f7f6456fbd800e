#pragma once
// The open and save dialogs on screen (QFileDialog).

#include "platform/FileDialogs.h"

#include <QString>

namespace mirvane {

class QtFileDialogs final : public FileDialogs {
 public:
  std::optional<FileDialogResult> ShowOpen(const FileDialogRequest& request) override;
  std::optional<FileDialogResult> ShowSave(const FileDialogRequest& request) override;
};

// "desc|pattern|desc|pattern" -> "desc (pattern);;desc (pattern)" (several
// patterns of one entry are separated by ';' and become blanks).
QString QtNameFilters(const QString& filter);

}  // namespace mirvane
