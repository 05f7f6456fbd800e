#pragma once
// What every window benchmark needs: message boxes that answer at once (and
// are counted), and registry and per-user folders kept in a temporary folder.

#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"

#include <QTemporaryDir>

namespace mirvane::bench {

// Any box the window raises would wait for a user: answer as if closed and count it.
class SilentPrompts : public Prompts {
 public:
  PromptAnswer Message(const QString&, PromptIcon, PromptButtons buttons, const QString&) override {
    ++shown;
    switch (buttons) {
      case PromptButtons::Ok: return PromptAnswer::Ok;
      case PromptButtons::YesNo: return PromptAnswer::No;
      default: return PromptAnswer::Cancel;
    }
  }
  std::optional<QString> Input(const QString&, const QString&, const QString&) override {
    ++shown;
    return std::nullopt;
  }
  int shown = 0;
};

// Installs the silent prompts and the temporary folders for its lifetime.
class BenchEnvironment {
 public:
  BenchEnvironment() : previousPrompts_(&AppPrompts()) {
    SetAppPrompts(&prompts);
    SetRegistryFileOverride(dir.filePath(QStringLiteral("registry.ini")));
    SetAppDataFolderOverride(dir.filePath(QStringLiteral("appdata")));
  }
  ~BenchEnvironment() {
    SetRegistryFileOverride(QString());
    SetAppDataFolderOverride(QString());
    SetAppPrompts(previousPrompts_);
  }
  BenchEnvironment(const BenchEnvironment&) = delete;
  BenchEnvironment& operator=(const BenchEnvironment&) = delete;

  QTemporaryDir dir;
  SilentPrompts prompts;

 private:
  Prompts* previousPrompts_;
};

}  // namespace mirvane::bench
