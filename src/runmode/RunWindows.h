#pragma once
// What other windows plug into a run. A block dialog or the Parameters window
// opened during a run adds itself to the run's window list: the run refreshes
// every entry after each displayed pass (in the entries' order) and closes
// them all when it ends. The device screen plugs in as a whole, since the run
// loads it, sets it up for the PC or the device, presses its keys and lets it
// draw as the last step of every scan.

#include <functional>
#include <vector>

namespace mirvane {

class SoftTextStep;

// Refresh order of the windows that follow a run.
enum RunRefreshOrder : int {
  kRefreshTimerDialog = 10,
  kRefreshCounterDialog = 20,
  kRefreshAnalogDialog = 30,
  kRefreshTimeSwitchDialog = 40,
  kRefreshCompareDialog = 50,
  kRefreshHourMeterDialog = 60,
  kRefreshParameters = 70,  // always last
};

// The device screen as a run drives it.
class DeviceScreenHost {
 public:
  virtual ~DeviceScreenHost() = default;
  // Preparation, on a model with a text display: loaded, not yet visible.
  virtual void LoadHidden() = 0;
  // Shown with its own key pad (PC run) or without it (device run).
  virtual void SetUpForPc() = 0;
  virtual void SetUpForDevice() = 0;
  virtual void Unload() = 0;
  // Keys 0..7: Z1, Z2, Z3, Z4, DEL, ALT, ESC, OK, as the device reports them.
  virtual void KeyDown(int key) = 0;
  virtual void KeyUp(int key) = 0;
  // The last step of every scan; null when the screen draws nothing.
  virtual SoftTextStep* ScanStep() = 0;
};

class RunWindowList {
 public:
  using Handle = int;

  // `refresh` runs after every displayed pass; false ends the run (the window
  // has shown why). `close` runs when the run ends. Returns a handle for Remove.
  Handle Add(int order, std::function<bool()> refresh, std::function<void()> close = {});
  // Safe for an unknown handle and from inside a refresh or close.
  void Remove(Handle handle);
  bool Contains(Handle handle) const;
  int Count() const { return static_cast<int>(entries_.size()); }

  // Every entry in order; stops at the first false. An exception is shown
  // as a run-time error and ends the run.
  bool RefreshAll();
  // Closes and forgets every entry.
  void CloseAll();

  // Null until the device screen window exists.
  DeviceScreenHost* DeviceScreen = nullptr;

 private:
  struct Entry {
    Handle handle;
    int order;
    std::function<bool()> refresh;
    std::function<void()> close;
  };
  const Entry* Find(Handle handle) const;

  std::vector<Entry> entries_;
  Handle next_ = 1;
};

}  // namespace mirvane
