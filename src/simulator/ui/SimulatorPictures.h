#pragma once
// The device simulator's pictures, drawn as SVG: the module bodies by
// picture key, the input switches ("I_ON", "I_OFF"), the output lamps
// ("Q_ON", "Q_OFF") and the supply switches ("AC_ON", "DC_ON").

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace mirvane {

// The SVG of a picture key; a body key gives the body in its model's colours
// (base bodies with their display window or LED panel, and `modelName` on
// their name plate). Unknown keys give an empty picture.
QByteArray SimulatorPictureSvg(const QString& key, const QString& modelName = {});

// Draws the picture of `key` into `rect` (rendered once per key, size and
// name, and kept).
void DrawSimulatorPicture(QPainter& p, const QString& key, const QRectF& rect, const QString& modelName = {});

}  // namespace mirvane
