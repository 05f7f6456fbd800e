#pragma once
// A print surface that keeps what was printed: text lines with their page,
// and the dots of the short print. Used by the tests and for counting pages
// without a printer.

#include "printing/PrintSurface.h"

#include <QStringList>

#include <vector>

namespace mirvane {

class RecordingSurface : public PrintSurface {
 public:
  struct Line {
    int page;      // 0-based
    int currentX;  // twips set before the line
    QString text;
  };
  struct Dot {
    int page;
    int x, y, diameter;
  };

  explicit RecordingSurface(bool actsAsPrinter = true) : printer_(actsAsPrinter) {}

  bool IsPrinter() const override { return printer_; }
  void PrintText(const QString& line) override {
    Touch();
    lines.push_back({page_, currentX_, line});
    currentX_ = 0;
  }
  void SetCurrentX(int twips) override { currentX_ = twips; }
  void SetTextTop(int yTwips, int linesBelow) override {
    textTop = yTwips;
    linesAnnounced = linesBelow;
  }
  void SetPoint(int x, int y, int d) override {
    Touch();
    dots.push_back({page_, x, y, d});
  }
  void NewPage() override {
    if (drawn_) ++page_;
    drawn_ = false;
    ++newPageCalls;
  }
  void EndDoc() override { ended = true; }

  // Pages that hold something (a trailing page break adds none).
  int PageCount() const { return page_ + (drawn_ ? 1 : 0); }
  QStringList Texts(int page = -1) const {
    QStringList out;
    for (const Line& l : lines)
      if (page < 0 || l.page == page) out << l.text;
    return out;
  }

  std::vector<Line> lines;
  std::vector<Dot> dots;
  int textTop = 0;
  int linesAnnounced = 0;
  int newPageCalls = 0;
  bool ended = false;

 private:
  void Touch() { drawn_ = true; }
  bool printer_;
  int page_ = 0;
  bool drawn_ = false;
  int currentX_ = 0;
};

}  // namespace mirvane
