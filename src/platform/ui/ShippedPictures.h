#pragma once
// Pictures shipped drawn ahead of time. A picture with words loads a font for
// every size and weight it uses, and an SVG is parsed before it is drawn: the
// start-up paid both for each tool bar button. The pictures are today's
// drawings at pixel ratio 1 (the tests hold them to that); any other size or
// ratio is drawn as before.

#include <QImage>
#include <QSize>
#include <QString>

namespace mirvane {

// Where the picture `name` (letters, digits and '-') drawn for `size` is shipped.
QString ShippedPicturePath(const QString& name, const QSize& size);
// That picture, premultiplied as the live drawings are; null when none was
// shipped for this name and size.
QImage ShippedPicture(const QString& name, const QSize& size);

}  // namespace mirvane
