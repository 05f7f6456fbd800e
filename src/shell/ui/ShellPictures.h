#pragma once
// The shell's drawings, compiled in as SVG resources.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace mirvane {

QIcon ToolbarIcon(const QString& name);   // :/pictures/toolbar/<name>.svg
QIcon ShellIcon(const QString& name);     // :/pictures/shell/<name>.svg
QString ToolbarIconFile(const QString& name);
// The name an SVG's drawings are shipped under (see ShippedPictures.h): it holds
// a digest of the SVG, so an edited picture never finds a stale drawing.
QString ShippedSvgPictureName(const QString& file);
// The SVG drawn afresh, as large as fits `size`: what its icon shows when no
// drawing was shipped for the size.
QImage DrawSvgPicture(const QString& file, const QSize& size);
// The product logo drawn at `size` (logical pixels) for the device pixel ratio `dpr`,
// its two lines of words in the language at `languageOffset`.
QPixmap ProductLogo(const QSize& size, qreal dpr = 1.0, int languageOffset = 0);
// The same logo drawn afresh, not kept: what ProductLogo draws when it has none.
QImage DrawProductLogo(const QSize& size, qreal dpr, int languageOffset);

// Where a picture of the logo drawn ahead of time is shipped for this size and
// language (at pixel ratio 1). The name holds a digest of the logo's SVG with its
// words, so a changed drawing or translation never finds a stale picture.
QString ShippedLogoPath(const QSize& size, int languageOffset);
// Starts reading the shipped logo for this size, ratio and language on a worker
// thread, so the start-up builds the main window meanwhile; ProductLogo takes
// it when asked for the same logo. Main thread only.
void ReadProductLogoAhead(const QSize& size, qreal dpr, int languageOffset);

}  // namespace mirvane
