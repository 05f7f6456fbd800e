#pragma once
// Opens help pages in the desktop's browser.

#include "platform/HelpService.h"

namespace mirvane {

class Prompts;

class DesktopHelp final : public HelpService {
 public:
  explicit DesktopHelp(Prompts& prompts) : prompts_(prompts) {}
  void ShowTopic(int contextId) override;

 private:
  Prompts& prompts_;
};

}  // namespace mirvane
