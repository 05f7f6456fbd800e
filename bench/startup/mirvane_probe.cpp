// The program's own start (RunMirvane), ended when the main window is idle;
// the splash closes as soon as it is shown, so its 4 s wait is left out.
#include "IdleExit.h"
#include "platform/TimingProfile.h"
#include "shell/ui/AppStartup.h"

int main(int argc, char** argv) {
  static mirvane::TimingProfile timing;
  timing.SplashMs = 0;
  mirvane::SetTiming(&timing);
  qAddPreRoutine(&mirvane::bench::IdleExit::Install);
  return mirvane::RunMirvane(argc, argv);
}
