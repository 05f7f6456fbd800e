#pragma once
// The program started as it starts itself (StartMainWindow), in folders of its
// own: the registry, the application data with the settings file, a short
// splash. What the start sets for the whole process (the code page, Qt's
// translation of its own texts) is put back when it ends.

#include "model/CodePage.h"
#include "platform/TimingProfile.h"
#include "shell/AppContext.h"
#include "support/ScopedCodePage.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace mirvane {
class Prompts;
class frmMain;
}  // namespace mirvane

namespace mirvane::test {

class StartedProgram {
 public:
  // `language`: the settings file names it, the question answered long ago;
  // nullopt: a first start, with no settings file yet.
  explicit StartedProgram(std::optional<int> language);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Starts the program; a language question, when one comes, is answered with
  // its entry `answer` (0 English, 1 Portuguese). False when the start ended
  // the program.
  bool Start(Prompts& prompts, const QString& commandLine = QString(), int answer = 0);

  QTemporaryDir dir;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  bool asked = false;  // the language question came

 private:
  TimingProfile timing_;
  ScopedCodePage codePage_{ActiveCodePage()};
};

}  // namespace mirvane::test
