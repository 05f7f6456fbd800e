#include "platform/ui/DesktopHelp.h"

#include "platform/Prompts.h"

#include <QDesktopServices>
#include <QUrl>

namespace mirvane {

void DesktopHelp::ShowTopic(int contextId) {
  const QString page = HelpPagePath(contextId);
  if (page.isEmpty()) {
    prompts_.Message(QStringLiteral("The help pages are not installed."), PromptIcon::Warning);
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
    prompts_.Message(QStringLiteral("No program is available to show the help page:\n") + page, PromptIcon::Warning);
}

}  // namespace mirvane
