#pragma once
// The shell's drawings, compiled in as SVG resources.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace mirvane {

QIcon ToolbarIcon(const QString& name);   // :/pictures/toolbar/<name>.svg
QIcon ShellIcon(const QString& name);     // :/pictures/shell/<name>.svg
// The product logo drawn at `size` (logical pixels) for the device pixel ratio `dpr`,
// its two lines of words in the language at `languageOffset`.
QPixmap ProductLogo(const QSize& size, qreal dpr = 1.0, int languageOffset = 0);

}  // namespace mirvane
