#pragma once
// Context help: a context id opens a local HTML page.

#include <QString>

namespace mirvane {

class HelpService {
 public:
  virtual ~HelpService() = default;
  virtual void ShowTopic(int contextId) = 0;
};

// The page of a context id among the pages installed beside the binary
// (help/topic-<id>.html), the contents page (help/index.html) when the topic has
// none, and an empty text when no help pages are installed at all.
QString HelpPagePath(int contextId);

// The process-wide help (the desktop implementation in the program; does nothing until installed).
HelpService& AppHelp();
void SetAppHelp(HelpService* help);

}  // namespace mirvane
