#pragma once
// The two program transfers of the Transfer dialog: the program of the editor
// into the device (download) and the device's program into the editor
// (upload). Both run on the GUI thread; every device wait lets window events
// run, so the dialog's Stop can ask a running transfer to end through
// StopRequest. The dialog and the main window are reached through TransferHost.

#include "check/Compiler.h"
#include "check/ProgramErrorList.h"
#include "comm/DeviceCommands.h"
#include "comm/DeviceRecord.h"
#include "comm/DeviceRequests.h"
#include "comm/LinkProbe.h"
#include "model/CompiledNetwork.h"
#include "model/ProgramData.h"

#include <QString>
#include <QStringList>

#include <array>

namespace mirvane {

// What the transfers show and ask of the windows.
class TransferHost {
 public:
  virtual ~TransferHost() = default;
  // The dialog's busy (false) and idle (true) states.
  virtual void EnableControls(bool enable) = 0;
  virtual void SetStatusText(const QString& text) = 0;
  virtual void SetProgressVisible(bool visible) = 0;
  // The progress bar the block operations drive.
  virtual TransferProgress& Progress() = 0;
  virtual void SetBusyCursor(bool busy) { (void)busy; }
  // File > Save of the open program (the upload's save of unsaved changes); true when written.
  virtual bool SaveOpenProgram() { return false; }
  // Replaces the open program by an empty one titled "Untitled.kw6" of `model`
  // (new undo history, no path), then fills it from the image.
  virtual void ReplaceProgram(int model, const DeviceImageBytes& image, const std::array<int, 3>& modules) = 0;
  // The editor's selection: remembered before an upload, contact cell 0 after it.
  virtual void SaveSelection() {}
  virtual void SelectFirstContact() {}
  // The windows follow a model the device gave (during an upload nothing changes
  // before the program is replaced, so the default does nothing).
  virtual void ApplyModelSelection() {}
};

// What the transfers work on.
struct TransferContext {
  DeviceLink& link;
  ProbeContext& probe;
  ProgramData& program;
  CompiledNetwork& network;
  const ProgramErrorList& errors;
  CompileOptions compile;
  DeviceCommandHooks hooks;
  QString writableFolder;  // where an unsaved program's simulation image goes
};

enum class TransferOutcome {
  Done,        // the whole transfer succeeded
  Refused,     // ended before anything was changed (a gate, a check, the user)
  Failed,      // ended with its failure text
};

// The "&PC > Device" button.
TransferOutcome DownloadProgram(TransferContext& ctx, TransferHost& host);
// The "&Device > PC" button.
TransferOutcome UploadProgram(TransferContext& ctx, TransferHost& host);

struct FileContext;
// The open program becomes an empty "Untitled.kw6" of `model` (File > New with
// the model kept), then takes the image's tables and the modules; it is marked
// changed so that closing it asks to save.
void ReplaceWithDeviceProgram(FileContext& fc, int model, const DeviceImageBytes& image,
                              const std::array<int, 3>& modules, bool endianBig);

// The dialog's Stop: asks the running transfer (and a probe or scan) to end.
void RequestTransferStop(LinkState& state, bool& stopRequest);

// What of `image` did not survive decoding into `decoded`: the image is packed
// again from the decoded program and compared. Only what the program uses
// counts: a block record that no element of the ladder uses, and the reserved
// bytes, hold nothing of it. One entry per kind in the language, neighbours as
// ranges ("line 7", "lines 1-250", "timers T1-T3, T5"). Empty when everything
// came through.
QStringList UnpackLosses(const DeviceImageBytes& image, const ProgramData& decoded, bool endianBig,
                         int languageOffset = 0);

// Whether a decoded image holds nothing of a program: no element of its ladder
// names a kind and a number the device has, and so no block record is in use.
// A blank device decodes so (its zeros are contacts without numbers); so does
// an empty program, which the caller tells apart by its having lost nothing.
bool HoldsNoProgram(const ProgramData& decoded);

}  // namespace mirvane
