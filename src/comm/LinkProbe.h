#pragma once
// Finding the device's slave ID before a device operation: the device time is
// asked with the saved ID, then 254, then 1; after three failures on the
// serial link the communication error dialog offers Try Again, Cancel and a
// scan of the IDs 2..247. The dialog's window lives in comm/ui; its flags and
// the scan live here.

#include "comm/Modbus.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace mirvane {

inline constexpr int kScanFirstId = 2;
inline constexpr int kScanLastId = 247;

// Where the probe and the scan keep their position, beside LinkState.
struct ProbeState {
  uint8_t ScanTrialId = 1;
};

// The link, the probe's state and how the settings file is rewritten.
struct ProbeContext {
  DeviceLink& link;
  ProbeState& probe;
  std::function<void()> saveConfig;
};

// "Success" when the item read of `item` at slave `id` succeeded and item is 6.
QString ReadDeviceTimeProbe(ProbeContext& ctx, uint8_t item, uint8_t id);

// True when a device answered; the ID that answered becomes ModbusId and is saved.
bool ProbeDeviceLink(ProbeContext& ctx);

// The scan's progress bar (range 0..255) and trial-ID box as the scan drives them.
struct ScanProgress {
  int Min = 0;
  int Max = 255;
  int Value = 0;
  std::function<void(int trialId)> showTrialId;
  std::function<void()> changed;
  std::function<void()> processEvents;  // lets a click on the scan's Cancel run
};

// Advances the bar by one, starting again at 1 while no device answered.
void StepScanProgress(ScanProgress& bar, const LinkState& state);

// Tries IDs ScanTrialId+1 .. 247, one try each; the first that answers is
// announced, becomes ModbusId and is saved.
void ScanModbusId(ProbeContext& ctx, ScanProgress& bar);

// The buttons of the communication error dialog.
void CommErrorTryAgain(LinkState& s);
void CommErrorCancel(LinkState& s);
void CommErrorScanCancel(LinkState& s);
void CommErrorUnload(LinkState& s);
// Before the scan starts from the dialog.
void CommErrorScanStart(ProbeContext& ctx, ScanProgress& bar);

// The dialog's text, lines joined with CR LF.
QString CommErrorDialogText();

}  // namespace mirvane
