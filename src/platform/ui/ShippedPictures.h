#pragma once
// Pictures shipped drawn ahead of time. A picture with words loads a font for
// every size and weight it uses, and an SVG is parsed before it is drawn: the
// start-up paid both for each tool bar button. The pictures are today's
// drawings at pixel ratio 1 (the tests hold them to that); any other size or
// ratio is drawn as before.
//
// The pictures of one size are shipped as one sheet, side by side in the order
// of the sheet's list of names: one image to read at start-up, not thirty.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <utility>

namespace mirvane {

// The picture `name` (letters, digits and '-') drawn for `size`, premultiplied
// as the live drawings are; null when none was shipped for this name and size.
QImage ShippedPicture(const QString& name, const QSize& size);

// Starts reading every shipped sheet on a worker thread, so the start-up builds
// its windows meanwhile; ShippedPicture takes them when first asked. Main
// thread only; does nothing once the sheets have been read.
void ReadShippedPicturesAhead();

// Writes the sheet of `size` with `pictures` into `folder` under the names the
// program looks for (they ship in src/resources/pictures/drawn/).
bool WriteShippedPictureSheet(const QString& folder, const QSize& size,
                              const QList<std::pair<QString, QImage>>& pictures);

}  // namespace mirvane
