/*
 * Reads a simulation image back over a copy of the given program and reports whether it differs
 * from that program, which itself stays untouched.
 */
#include "simulator/SimulatorReadBack.h"

#include "model/ProgramLock.h"
#include "platform/Paths.h"
#include "simulator/SimulationImageFile.h"
#include "transfer/ProgramImage.h"

namespace mirvane {

SimReadBack ReadBackSimulationImage(const QString& path, const ProgramData& current) {
  SimReadBack r;
  auto contents = ReadSimulationImageFile(path, ConfigRecordSize(current.DeviceModelIndex), &r.error);
  if (!contents) return r;
  r.ok = true;
  r.program = current;
  r.program.ExtModuleSelected = ModulesFromMask(contents->ModuleMask());
  UnpackProgramImage(contents->image, r.program, false);
  ProgramImage now{};
  const bool packs = PackImageTables(current, now, false).ok;
  // A current program that cannot be packed counts as changed. The modules are compared separately
  // because their mask comes from the header, not the image.
  r.changed = !packs || now != contents->image || r.program.ExtModuleSelected != current.ExtModuleSelected;
  return r;
}

QString SimulationImagePath(const ProgramData& p) { return LadFileName(p.ProgramPath, WritableAppFolder()); }

}  // namespace mirvane
