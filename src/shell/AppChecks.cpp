/*
 * Adapters that unpack the application's live state for the check and compile functions, which
 * take its pieces one by one; compiling and the refusal gate share the same options, so both use
 * one language offset and one output folder.
 */
#include "shell/AppChecks.h"

#include "check/Compiler.h"
#include "check/ProgramCheck.h"
#include "platform/Paths.h"
#include "shell/AppContext.h"

namespace mirvane {
namespace {

CompileOptions AppCompileOptions(const AppContext& app) {
  return {app.settings.LanguageOffset, WritableAppFolder()};
}

}  // namespace

void RunProgramCheck(AppContext& app) {
  RunProgramCheck(app.program, app.settings.LanguageOffset, app.ProgramErrors);
}

bool CompileProgram(AppContext& app) {
  const CompileResult result = CompileProgram(app.program, app.Network, AppCompileOptions(app));
  ShowCompileFailure(result, app.settings.LanguageOffset);
  return result.ok;
}

bool WarnIfProgramHasErrors(AppContext& app) {
  return WarnIfProgramHasErrors(app.program, app.Network, app.ProgramErrors, AppCompileOptions(app));
}

}  // namespace mirvane
