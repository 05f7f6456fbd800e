/*
 * Repeats the port check, the optional step and the link probe until the probe succeeds or the
 * command ends; a retry recorded in the link state restarts the loop, and the failure paths after
 * busy(true) undo it.
 */
#include "utilities/DeviceCommandStart.h"

#include "comm/PortReady.h"

namespace mirvane {

bool StartDeviceCommand(UtilityLink& u, const CommandSteps& steps) {
  LinkState& s = u.link.state;
  auto busy = [&](bool on) {
    if (steps.busy) steps.busy(on);
  };
  for (;;) {
    if (!CheckPortReady(u.link)) return false;
    busy(true);
    s.CommErrorReported = false;
    if (steps.beforeProbe && !steps.beforeProbe()) {
      busy(false);
      return false;
    }
    const bool answered = ProbeDeviceLink(u.probe);
    s.CommErrorDialogMode = false;
    s.DeviceAnswered = false;
    // Tested before the failure flags, so a chosen retry wins although the probe failed.
    if (s.CommRetryChosen) {
      s.CommRetryChosen = false;
      busy(false);
      continue;
    }
    if (s.CommCancelChosen || s.CommErrorReported || !answered) {
      s.CommCancelChosen = false;
      s.CommErrorReported = false;
      busy(false);
      return false;
    }
    return true;
  }
}

}  // namespace mirvane
