#pragma once
// A printer that also takes pictures: what the detailed print draws its
// pages on. Coordinates are twips, as on every print surface.

#include "printing/PrintSurface.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <functional>

class QImage;
class QPainter;

namespace mirvane {

class PicturePrintSurface : public PrintSurface {
 public:
  virtual void SetOrientation(PrintOrientation o) = 0;
  // The printable area of the page in the current orientation.
  virtual QSizeF PrintableTwips() const = 0;
  virtual void DrawPicture(const QImage& image, const QRectF& twips) = 0;
  // A drawing made in screen pixels over `size` (fonts sized as on the
  // screen), stretched into the rectangle as lines and text.
  virtual void DrawScaled(QSize size, const QRectF& twips, const std::function<void(QPainter&)>& paint) = 0;
};

}  // namespace mirvane
