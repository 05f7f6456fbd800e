#pragma once
// The shell's drawings, compiled in as SVG resources.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <future>

namespace mirvane {

QIcon ToolbarIcon(const QString& name);   // :/pictures/toolbar/<name>.svg
QIcon ShellIcon(const QString& name);     // :/pictures/shell/<name>.svg
// The product logo drawn at `size` (logical pixels) for the device pixel ratio `dpr`,
// its two lines of words in the language at `languageOffset`.
QPixmap ProductLogo(const QSize& size, qreal dpr = 1.0, int languageOffset = 0);
// The same logo drawn afresh, not kept: what ProductLogo draws when it has none.
QImage DrawProductLogo(const QSize& size, qreal dpr, int languageOffset);

// Draws a product logo on a worker thread while the start-up goes on; ProductLogo
// takes it when asked for the same size, ratio and language, waiting for it if
// need be, and draws its own otherwise. Made and destroyed on the main thread,
// after the application object and before it goes: the destructor waits for the
// worker, so no thread is left behind on any way out of the start-up. One at a
// time: one made while another lives draws nothing.
class ProductLogoInAdvance {
 public:
  ProductLogoInAdvance(const QSize& size, qreal dpr, int languageOffset);
  ~ProductLogoInAdvance();
  ProductLogoInAdvance(const ProductLogoInAdvance&) = delete;
  ProductLogoInAdvance& operator=(const ProductLogoInAdvance&) = delete;

  // True once ProductLogo has used the drawing.
  bool Taken() const { return taken_; }

 private:
  friend QPixmap ProductLogo(const QSize&, qreal, int);

  QSize size_;
  qreal dpr_;
  int language_;
  bool taken_ = false;
  std::future<QImage> image_;
};

}  // namespace mirvane
