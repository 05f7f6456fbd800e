#pragma once
// Opens a document with the program the desktop associates with it.

#include <QString>

namespace mirvane {

// True when the desktop accepted the document.
bool OpenHTMLProgram(const QString& path);

}  // namespace mirvane
