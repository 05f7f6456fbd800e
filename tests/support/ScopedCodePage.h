#pragma once
// The process's code page for one test, put back when the scope ends.

#include "model/CodePage.h"

namespace mirvane::test {

class ScopedCodePage {
 public:
  explicit ScopedCodePage(CodePage codePage) : previous_(ActiveCodePage()) { SetActiveCodePage(codePage); }
  ~ScopedCodePage() { SetActiveCodePage(previous_); }
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;

 private:
  CodePage previous_;
};

}  // namespace mirvane::test
