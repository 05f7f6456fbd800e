#pragma once
// What every device command of the utilities windows does before its own
// requests: the port test, the probe, and the outcome of the communication
// error dialog (Try Again starts over from the port test).

#include "comm/DeviceCommands.h"
#include "comm/LinkProbe.h"
#include "comm/Modbus.h"

#include <functional>

namespace mirvane {

// The link the utilities windows talk through, and the windows they borrow.
struct UtilityLink {
  DeviceLink& link;
  ProbeContext& probe;
  DeviceCommandHooks& hooks;
  std::function<void()> showPortSettings;  // the Comm Port Settings dialog
};

// The steps a window takes around a device command.
struct CommandSteps {
  std::function<void(bool busy)> busy;           // hourglass and controls off (true) / back (false)
  std::function<bool()> beforeProbe;             // runs after the port test; false ends the command
};

// True when the device answered and the command may go on; false when the
// command ends (the reason has been reported, or the user cancelled).
// On false the busy state has been ended; on true it is still on.
bool StartDeviceCommand(UtilityLink& u, const CommandSteps& steps);

}  // namespace mirvane
