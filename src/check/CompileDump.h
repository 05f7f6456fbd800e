#pragma once
// The compile dump x.txt: the compiled tables as text, a debugging aid that
// the program itself never reads.

#include "model/CompiledNetwork.h"

#include <QByteArray>
#include <QString>

namespace mirvane {

inline const QString kCompileDumpFileName = QStringLiteral("x.txt");

// The whole dump, lines ended by CR LF.
QByteArray FormatNetworkDump(const CompiledNetwork& net);

// Rewrites `folder`/x.txt; a failure to write ends it silently. False when the write failed.
bool WriteNetworkDump(const CompiledNetwork& net, const QString& folder);

}  // namespace mirvane
