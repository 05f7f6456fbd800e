/*
 * Finds help pages on disk and holds the process-wide help object, a do-nothing one until another
 * is set.
 */
#include "platform/HelpService.h"

#include "platform/Paths.h"

#include <QFileInfo>

namespace mirvane {
namespace {

class NullHelp final : public HelpService {
 public:
  void ShowTopic(int) override {}
};

NullHelp g_nullHelp;
HelpService* g_help = &g_nullHelp;

}  // namespace

// Looks at the disk on every call; a folder bearing a page's name does not count.
QString HelpPagePath(int contextId) {
  const QString folder = ApplicationFolder() + QStringLiteral("/help/");
  const QString topic = folder + QStringLiteral("topic-%1.html").arg(contextId);
  if (QFileInfo(topic).isFile()) return topic;
  const QString index = folder + QStringLiteral("index.html");
  if (QFileInfo(index).isFile()) return index;
  return QString();
}

HelpService& AppHelp() { return *g_help; }
// Ownership stays with the caller; null restores the do-nothing object.
void SetAppHelp(HelpService* help) { g_help = help ? help : &g_nullHelp; }

}  // namespace mirvane
