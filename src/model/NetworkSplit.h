#pragma once
// Divides the ladder lines into networks (groups of lines joined by vertical
// links) before the device simulator opens, into the network tables of the
// compiled network.

#include "model/CompiledNetwork.h"
#include "model/ProgramData.h"

namespace mirvane {

// True when at least one network was found. With none the caller writes the
// compile dump (WriteNetworkDump). A network still open after line 249 is not
// counted; its first line stays recorded at index NetworkCount.
bool FindNumBlocksUsed(const ProgramData& p, CompiledNetwork& net);

}  // namespace mirvane
