#pragma once
// Comparing drawings made on different machines or in different processes.

#include <QImage>

#include <cstdlib>

namespace mirvane::testing {

// Share of pixels whose colour or coverage differs by more than a little: font
// hinting can move a glyph edge by a shade from one process to another, and a
// picture kept as a PNG loses a little of its faintest edges. Pictures of other
// sizes differ entirely.
inline double DifferingShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  qint64 differing = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      const int d = std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                    std::abs(qBlue(p[col]) - qBlue(q[col])) + std::abs(qAlpha(p[col]) - qAlpha(q[col]));
      if (d > 48) ++differing;
    }
  }
  return static_cast<double>(differing) / (static_cast<double>(x.width()) * x.height());
}

}  // namespace mirvane::testing
